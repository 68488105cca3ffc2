// The binaries' menu actions of the object browser, done by this room: the shell installs
// one instance (TernBinaryActions::Install) from TernDesk's load to its unload.
#pragma once
#include "TernBinaryActions.h"

#include <string>

class TernDeskBinaryActions : public TernBinaryActions {
public:
    int32_t GetBinaryInfo(TernItem* binary) override;
    [[nodiscard]] bool EditBinary(TernItem* binary, bool askApplication) override;
    void BeginEditRun() override { mSharedApplication.clear(); }
    void CheckInBinary(TernItem* binary) override;
    void UndoCheckOutBinaries(TernItem* binary) override;
    void AssignEditFile(int32_t binaryId) override;
    void DeleteBinaries(const std::vector<TernItem*>& binaries) override;

private:
    std::wstring mSharedApplication; // "Check out and edit": the application of the run
};

// The digital-asset operations of the binaries' popup menu. The browser declares them;
// the digital-asset palette installs its implementation (none is installed yet, so a
// right click on binaries opens no menu); tests install a recording double. The items
// are binaries (kind 16), kept alive by the caller for the call. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class TernItem;

class TernBinaryActions {
public:
    virtual ~TernBinaryActions() = default;

    // The id of the user who has the binary checked out: 0 nobody, -1 when the server
    // call failed (shown to the user).
    virtual int32_t GetBinaryInfo(TernItem* binary) = 0;
    // Checks the binary out and opens it in the application of its file type (asking
    // for the application with `askApplication`); false when that did not happen.
    [[nodiscard]] virtual bool EditBinary(TernItem* binary, bool askApplication) = 0;
    // Called before a run of EditBinary over a selection: what a run shares (the
    // application chosen for the first binary) starts afresh.
    virtual void BeginEditRun() {}
    // Opens the import dialog in its check-in mode for a binary the user holds.
    virtual void CheckInBinary(TernItem* binary) = 0;
    virtual void UndoCheckOutBinaries(TernItem* binary) = 0;
    // Opens the "Assign edit file" dialog for the binary.
    virtual void AssignEditFile(int32_t binaryId) = 0;
    // Asks for confirmation and deletes the binaries on the server.
    virtual void DeleteBinaries(const std::vector<TernItem*>& binaries) = 0;

    // The installed operations; null while none is installed.
    static TernBinaryActions* Get();
    // Installs `actions` (not owned; null removes) and returns the one installed before.
    static TernBinaryActions* Install(TernBinaryActions* actions);
};

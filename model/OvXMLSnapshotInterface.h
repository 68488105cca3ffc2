// The story's undo-aware log of pending tag updates. Only the position is kept for undo
// (one int32); documents do not save it.
#pragma once
#include "IOvXMLSnapshotInterface.h"

#include <set>
#include <vector>

class OvXMLSnapshotInterface : public host::CPMUnknown<IOvXMLSnapshotInterface> {
public:
    using CPMUnknown::CPMUnknown;
    void Commit() override;
    void Add(const PendingTagUpdate& record) override;
    void Apply() override;
    void Reset() override;

    int32_t Position() const { return mPosition; }
    size_t CountSnapshots() const { return mSnapshots.size(); }
    // The undo snapshot: the position.
    static void SnapshotReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl);

private:
    std::vector<std::set<PendingTagUpdate>> mSnapshots;
    std::set<PendingTagUpdate> mCurrent;
    int32_t mPosition = 0;
    int32_t mApplied = 0;
};

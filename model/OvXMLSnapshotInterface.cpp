/*
 * Collects tag updates in batches and replays them to the installed sink when undo or redo moves
 * the position. Add fills the current batch, Commit turns it into a snapshot, and Apply sends the
 * snapshots between the applied and the current position.
 */
#include "OvXMLSnapshotInterface.h"

#include "TernImplementationFactory.h"

#include <algorithm>

namespace {
PendingTagSink& PendingTagSinkSlot()
{
    static PendingTagSink sink;
    return sink;
}
} // namespace

void SetPendingTagSink(PendingTagSink sink) { PendingTagSinkSlot() = std::move(sink); }
const PendingTagSink& GetPendingTagSink() { return PendingTagSinkSlot(); }

void OvXMLSnapshotInterface::Add(const PendingTagUpdate& record)
{
    // Equality ignores storyRef and insert keeps an equal element, so the old record must go first
    // for the newest reference to win.
    mCurrent.erase(record);
    mCurrent.insert(record);
}

void OvXMLSnapshotInterface::Commit()
{
    if (mCurrent.empty()) return;
    PreDirty(); // undo keeps the position before this commit
    // A commit after an undo cuts off the undone snapshots: with 5 held and position 3, 3 stay and
    // the new one makes the position 4.
    const size_t keep = std::min(mSnapshots.size(), static_cast<size_t>(std::max(mPosition, 0)));
    mSnapshots.resize(keep);
    mSnapshots.push_back(std::move(mCurrent));
    mCurrent.clear();
    mPosition = static_cast<int32_t>(mSnapshots.size());
}

void OvXMLSnapshotInterface::Apply()
{
    if (mApplied == mPosition) return;
    // The position comes back from undo data: never past the snapshots held.
    const int32_t count = static_cast<int32_t>(mSnapshots.size());
    // Undo and redo replay the same range: going from 4 to 2 or from 2 to 4 sends snapshots 2 and
    // 3.
    const int32_t from = std::clamp(std::min(mApplied, mPosition), 0, count);
    const int32_t to = std::clamp(std::max(mApplied, mPosition), 0, count);
    // Set before the sink runs, so an Apply called from inside it returns at once.
    mApplied = mPosition;
    const PendingTagSink& sink = GetPendingTagSink();
    if (!sink) return;
    for (int32_t i = from; i < to; ++i)
        for (const PendingTagUpdate& record : mSnapshots[static_cast<size_t>(i)]) sink(record);
}

void OvXMLSnapshotInterface::Reset()
{
    mPosition = 0;
    mApplied = 0;
    mSnapshots.clear();
    // Records added but not yet committed survive the reset: they become the first snapshot and go
    // out at once.
    Commit();
    Apply();
}

void OvXMLSnapshotInterface::SnapshotReadWrite(host::IPMUnknown* instance, host::HostStream& s,
                                               host::ImplementationID)
{
    auto* self = static_cast<OvXMLSnapshotInterface*>(static_cast<IOvXMLSnapshotInterface*>(instance));
    s.XferInt(self->mPosition);
}

namespace {
TernRegisteredImplementation<OvXMLSnapshotInterface, IOvXMLSnapshotInterface>
    gOvXMLSnapshotInterface(tern::kOvXMLSnapshotInterfaceImpl, nullptr, &OvXMLSnapshotInterface::SnapshotReadWrite);
} // namespace


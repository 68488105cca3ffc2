// The undo-aware log of pending tag updates on a story: records added since the last
// commit form one snapshot; undo and redo move the position, and Apply replays the
// snapshots between the last replayed position and the current one.
#pragma once
#include "PendingTagUpdate.h"
#include "TernIDs.h"
#include "core/ObjectModel.h"

class IOvXMLSnapshotInterface : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVXMLSNAPSHOTINTERFACE;

    // Closes the records added since the last commit into one snapshot, dropping the
    // snapshots undone before (the redo side); nothing when none were added.
    virtual void Commit() = 0;
    // Adds a record to the open snapshot, replacing an equal one.
    virtual void Add(const PendingTagUpdate& record) = 0;
    // Passes the records of the snapshots between the last replayed position and the
    // current one to the pending-tag sink, oldest first.
    virtual void Apply() = 0;
    // Drops every snapshot, then commits and applies the open records.
    virtual void Reset() = 0;
};

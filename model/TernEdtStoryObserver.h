// TernCore's observer of a story's text, on the story under IID_ITERNEDTSTORYOBSERVER:
// after each text change the story's pending-tag log commits what the edit recorded, and
// the lazy notification (after the change, an undo or a redo) replays it into the
// tagged-text update manager. Main thread only; no exception leaves it.
#pragma once

#include "model/Change.h"

class TernEdtStoryObserver : public host::CObserver {
public:
    explicit TernEdtStoryObserver(host::HostObject* boss);

    void Update(host::ClassID theChange, host::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    void LazyUpdate(host::Subject* subject, host::InterfaceID protocol,
                    const host::LazyNotificationData* data) override;
    void AutoAttach() override;
    void AutoDetach() override;
    bool IsAttached() const;
};

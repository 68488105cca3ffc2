// TernCore's observer of an open document, on the document under IID_ITERNDOCFLAGS. It
// keeps the system's records consistent while the host's own commands change the
// document: new boxes get a box id and the document's id, boxes from elsewhere lose their
// record, tags and insertion points, duplicated EI boxes make a new EI, threaded frames
// take over the EI of the first one, deletions report their tags, and page commands keep
// the autotag regions in step. Main thread only; no exception leaves it.
#pragma once

#include "TernAutotagCopyMaster.h"
#include "TernAutotagMovePage.h"

#include "model/Change.h"

class NewEiFromLibraryCmdData;

class LxDocObserver : public host::CObserver {
public:
    explicit LxDocObserver(host::HostObject* boss);
    ~LxDocObserver() override;

    void Update(host::ClassID theChange, host::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    void LazyUpdate(host::Subject* subject, host::InterfaceID protocol,
                    const host::LazyNotificationData* data) override;
    void AutoAttach() override;
    void AutoDetach() override;

private:
    void DocumentCommand(host::ClassID cls, host::ICommand& cmd);
    void ItemsCreated(host::ICommand& cmd);
    void NewItems();
    void DuplicatedItems(const host::UIDList& copies);
    void ThreadedFrames(const host::UIDList& items);
    void ItemsBeingDeleted(const host::UIDList& items);
    void PlacedIntoFrames(const host::UIDList& items);
    void AnchoredFrame(const host::UIDRef& frame);
    // The library-EI command's first notification, its undo and its redo
    // (LxDocObserverLibraryEi.cpp).
    void LibraryEiCommand(const host::LazyNotificationData* data);
    void LibraryEiPlaced(NewEiFromLibraryCmdData& data);
    void LibraryEiUndone(NewEiFromLibraryCmdData& data);
    void LibraryEiRedone(NewEiFromLibraryCmdData& data);
    bool IsServerDocument() const;
    host::UIDRef DocumentRef() const;

    TernAutotagMovePage mPageMover;
    TernAutotagCopyMaster mMasterCopier;
    bool mCollectNewItems = false;
    host::UIDList mPendingNewItems;
    int32_t mDeleteDepth = 0;
    bool mSavedObserversLocked = false;
    bool mInDelete = false;
};

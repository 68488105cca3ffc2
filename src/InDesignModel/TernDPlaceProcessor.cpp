/*
 * Carries an EI's id and type along a story's thread, refreshes the tagged text of new items and
 * fills an EI from a library EI. Callers leave a frame and a list of items in the one shared
 * instance; ProcessPending takes both out and works through them, the frame first. Each part
 * empties its member before it does any work, so records that arrive meanwhile wait for the next
 * run. The lists in mPending are apart from this path and stay until RemovePending. ApplyLibraryEi
 * uses none of these members.
 */
#include "TernDPlaceProcessor.h"

#include "ContentManager/LxXMLContent.h"
#include "document/ITernEIContentManager.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "NewEiFromLibraryCmdData.h"
#include "OvLxTextUpdateManager.h"
#include "TernIDs.h"
#include "model/Change.h"
#include "model/TextRange.h"
#include "document/TernDBObserverLocker.h"
#include "TernLog/TernLog.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"
#include "app/Session.h"
#include "model/Story.h"

#include <algorithm>

TernDPlaceProcessor& TernDPlaceProcessor::Instance()
{
    static TernDPlaceProcessor processor;
    return processor;
}

bool TernDPlaceProcessor::AddPending(const host::UIDRef& item, int32_t eiId)
{
    auto it = mPending.find(eiId);
    if (it == mPending.end()) {
        mPending.emplace(eiId, host::UIDList(item));
        return true;
    }
    // Just the uid is added; the database is that of the item that opened the list, so the items
    // of one EI have to come from the same document.
    it->second.push_back(item.uid);
    return false;
}

const host::UIDList& TernDPlaceProcessor::GetPending(int32_t eiId) const
{
    const auto it = mPending.find(eiId);
    // The reference survives entries for other EIs coming and going, since a map keeps its nodes
    // in place, but not RemovePending for this EI.
    return it == mPending.end() ? mEmpty : it->second;
}

int32_t TernDPlaceProcessor::RemovePending(int32_t eiId)
{
    return static_cast<int32_t>(mPending.erase(eiId));
}

void TernDPlaceProcessor::ProcessPending()
{
    ProcessThreadedFrame();
    ProcessNewItems();
}

void TernDPlaceProcessor::ProcessThreadedFrame()
{
    const host::UIDRef frame = mThreadedFrame;
    // Forgotten before the checks, so a frame that fails one of them is not tried again in the
    // next run.
    mThreadedFrame = host::UIDRef();
    if (!frame.db || frame.uid == host::kInvalidUID || !LxPageItem(frame).IsTextFrame())
        return;
    const host::UIDRef storyRef = TernGetStoryOfFrame(frame);
    const host::Story* story = storyRef.db ? storyRef.db->Get<host::Story>(storyRef.uid) : nullptr;
    if (!story)
        return;
    const std::vector<host::UID>& frames = story->Frames();
    const auto at = std::find(frames.begin(), frames.end(), frame.uid);
    if (at == frames.end() || at == frames.begin())
        return; // first of its story: nothing to take over
    LxPageItem previous(host::UIDRef(frame.db, *(at - 1)));
    LxPageItem threaded(frame);
    const int32_t previousEi = previous.GetEiId(), threadedEi = threaded.GetEiId();
    const int32_t previousType = previous.GetEiType(), threadedType = threaded.GetEiType();
    // An EI counts here with a type above 1. If the previous frame has EI 12 of type 3 and the
    // threaded one has EI 0, the threaded frame takes type 3 and the stored id; a frame that
    // already has EI 12 is just written again.
    if (previousEi != 0 && previousType > 1 &&
        (threadedEi == 0 || threadedType <= 1 || threadedEi == previousEi)) {
        threaded.SetEiType(previousType);
        threaded.SetEiId(previous.GetStoredEiId());
    } else if (previousEi != 0 && threadedEi != 0 && previousType > 1 && threadedType > 1) {
        // The thread would join two EIs.
        host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace());
        // Neither frame changes its EI in this case; the conflict is flagged, notified and logged.
        if (utils)
            utils->SetLinkErrorPending(true);
        LxDocument(host::UIDRef(frame.db, frame.db->GetRootUID())).NotifyLinkError(1);
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << "Threaded frame joins EI " << threadedEi << " to EI " << previousEi;
    } else if (threadedEi != 0 && threadedType > 1) {
        // Reached when the previous frame has no EI of a type above 1, so here the link is handed
        // backwards, from the threaded frame to the one before it.
        previous.SetEiType(threadedType);
        previous.SetEiId(threaded.GetStoredEiId());
    }
}

void TernDPlaceProcessor::ProcessNewItems()
{
    const std::vector<host::UIDRef> items = std::move(mNewItems);
    // A moved-from vector has no guaranteed content; clearing it makes sure that the next run
    // starts empty.
    mNewItems.clear();
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    for (const host::UIDRef& item : items) {
        const LxPageItem record(item);
        if (tags && record.GetTagIndex() != 0)
            tags->UpdateTaggedText(record.GetTagObjectType(), record.GetTagObjectId(), record.GetTagIndex(), item,
                                   host::RangeData{0, 1});
        // A new text frame: its whole story is queued for the update of its tagged text,
        // with the story's edit observer attached to replay later edits.
        if (record.IsTextFrame()) {
            const host::UIDRef storyRef = TernGetStoryOfFrame(item);
            const host::Story* story = storyRef.db ? storyRef.db->Get<host::Story>(storyRef.uid) : nullptr;
            if (!story)
                continue;
            if (host::InterfacePtr<host::IObserver> observer(storyRef, tern::IID_ITERNEDTSTORYOBSERVER); observer)
                observer->AutoAttach();
            OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(storyRef, 0, story->TextLength()));
            OvLxTextUpdateManager::CommitRecorded(storyRef);
        }
    }
}

void TernDPlaceProcessor::ApplyLibraryEi(int32_t libraryEiId, int32_t targetEiId, NewEiFromLibraryCmdData& data)
{
    TernDBObserverLocker locker;
    host::InterfacePtr<ITernEIContentManager> manager(host::Session::CurrentWorkspace());
    if (!manager)
        return;
    std::set<int32_t> newNodeIds;
    manager->CopyEiContent(libraryEiId, targetEiId, data.GetItems(), newNodeIds);
    // Fetched after the copy, so the stored content includes the copied nodes. The reference is
    // released below whether or not the data could store it.
    if (LxXMLContent* content = manager->GetEiContent(targetEiId)) {
        if (!data.StoreContent(*content))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Library EI: the content of EI " << targetEiId
                                                            << " was not kept";
        content->Release();
    }
    data.SetIdSet(newNodeIds);
}

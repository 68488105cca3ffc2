/*
 * Moves tags to another object in two places: the record of an item and the tagged text of the
 * story it shows. TernRetagItems decides for each item which of the two applies and passes the
 * same map to TernRetagItem and TernRetagFrameText. Both change the tag first and call
 * UpdateTaggedText afterwards.
 */
#include "document/TernRetag.h"

#include "content/COvLxTagIterator.h"
#include "document/OvKdItemData.h"
#include "TernIDs.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"
#include "document/TernTextRuns.h"

#include "model/Story.h"

namespace {
// With a map of 3 to 7, number 3 gives 7 and number 5 stays 5; a null map changes nothing.
int32_t Mapped(const TernTagIndexMap* map, int32_t number)
{
    if (!map)
        return number;
    auto found = map->find(number);
    return found == map->end() ? number : found->second;
}
} // namespace

bool TernRetagItems(const host::UIDList& items, int32_t objectId, int32_t objectType, const TernTagIndexMap* map)
{
    bool ok = true;
    for (size_t i = 0; i < items.size(); ++i) {
        host::UIDRef item = items.GetRef(i);
        // The record gets a block of its own so that it is closed before TernRetagItem opens
        // another one on the same item.
        bool boxTagged = false;
        {
            OvKdItemData record(item);
            boxTagged = record.GetTagObjectType() != 0 && record.GetTagObjectId() != 0;
        }
        if (boxTagged && !TernRetagItem(item, objectId, objectType, map))
            ok = false;
        // Tested apart from the box tag, since an item can have both a tagged box and tagged text,
        // and then both are changed.
        if (TernHasDataTag(item) && !TernRetagFrameText(item, objectId, objectType, map))
            ok = false;
    }
    return ok;
}

bool TernRetagItem(const host::UIDRef& item, int32_t objectId, int32_t objectType, const TernTagIndexMap* map)
{
    int32_t index = 0;
    {
        OvKdItemData record(item); // saved when it goes out of scope
        record.SetTagObjectId(objectId);
        record.SetTagObjectType(objectType);
        // The new index is kept outside the block because the call below needs it after the record
        // has been saved and closed.
        index = Mapped(map, record.GetTagIndex());
        record.SetTagIndex(index);
    }
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!utils)
        return false;
    utils->UpdateTaggedText(objectType, objectId, index, item, host::RangeData{0, 1, false});
    return true;
}

bool TernRetagFrameText(const host::UIDRef& frame, int32_t objectId, int32_t objectType, const TernTagIndexMap* map)
{
    host::UIDRef storyRef = TernGetStoryOfFrame(frame);
    host::Story* story = TernGetStory(storyRef);
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!story || !utils)
        return false;
    bool ok = true;
    // The range is the whole story, so tagged text shown by other frames of the same thread is
    // changed too.
    COvLxTagIterator it(host::TextRange(storyRef, 0, story->Length()));
    while (it.Next()) {
        if (!it.RetagCurrent(objectType, objectId, Mapped(map, it.GetNodeId())))
            ok = false;
        // Runs even when this tag could not be changed, with the ids the iterator then reports.
        utils->UpdateTaggedText(it.GetObjectType(), it.GetObjectId(), it.GetNodeId(), storyRef, it.GetRange());
    }
    return ok;
}

bool TernHasDataTag(const host::UIDRef& frame)
{
    host::Story* story = TernGetStory(TernGetStoryOfFrame(frame));
    if (!story)
        return false;
    for (const host::TextRun& run : story->CharStrand().Runs()) {
        if (run.length == 0)
            return false;
        if (run.attrs.count(tern::kOvLxDataTagTextAttrBoss))
            return true;
    }
    return false;
}

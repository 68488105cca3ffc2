/*
 * Steps through a text range run by run and, where a run carries the data-tag attribute, asks the
 * tag utilities for the tag's whole span. Next copies the tag's values and span into members and
 * puts the position at the span's end. Retagging and removal work on that stored span, so they
 * need a Next that returned true before them.
 */
#include "content/COvLxTagIterator.h"

#include "TernIDs.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernTextRuns.h"

#include "model/Story.h"

#include <algorithm>

// Position -1 records an invalid range; Next and ResizeCurrentTag test it before they do any work.
COvLxTagIterator::COvLxTagIterator(const host::TextRange& range)
    : mRange(range), mPosition(range.IsValid() ? range.Start() : -1)
{
    mTagRange.start = mTagRange.end = range.Start();
}

COvLxTagIterator::~COvLxTagIterator() = default;

bool COvLxTagIterator::Next()
{
    mTag.reset();
    if (mPosition < 0)
        return false;
    host::Story* story = TernGetStory(mRange.Story());
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!story || !utils)
        return false;
    // The range may reach past the story, so the smaller end counts. It is worked out anew in each
    // call because ResizeCurrentTag can move the range's end.
    const int32_t end = std::min(mRange.End(), story->Length());
    while (mPosition < end) {
        TernTextRun run;
        if (!TernRunAt(*story, mPosition, &run))
            return false;
        if (run.Has(tern::kOvLxDataTagTextAttrBoss)) {
            host::RangeData span;
            host::InterfacePtr<IOvLxDataTagTextAttr> tag = utils->FindTagRange(mRange.Story(), mPosition, &span);
            // A span that does not reach past the position would hold the walk in place.
            if (tag && tag->GetObjectType() != 0 && span.end > mPosition) {
                mTag = std::move(tag);
                // The span is kept as FindTagRange gives it and is not clipped to the walked
                // range.
                mTagRange = host::RangeData{span.start, span.end, false};
                mPosition = span.end;
                mObjectType = mTag->GetObjectType();
                mObjectId = mTag->GetObjectId();
                mNodeId = mTag->GetNodeId();
                mTagName = mTag->GetTagName();
                return true;
            }
        }
        mPosition += run.lengthFrom;
    }
    return false;
}

bool COvLxTagIterator::RetagCurrent(int32_t objectType, int32_t objectId, int32_t nodeId)
{
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!mTag || !utils)
        return false;
    // The new value keeps the current name. Members change only after the command has succeeded,
    // so a failure leaves the getters on the old numbers.
    host::PlugInAttr value = utils->CreateDataTagAttr(mTagName, nodeId, objectType, objectId);
    host::InterfacePtr<IOvLxDataTagTextAttr> tag = host::QueryAs<IOvLxDataTagTextAttr>(value.boss.get());
    if (!tag)
        return false;
    int32_t start = mTagRange.start;
    if (utils->ApplyTagAttr(mRange.Story(), start, mTagRange.Length(), value) != host::kSuccess)
        return false;
    mTag = std::move(tag);
    mObjectType = objectType;
    mObjectId = objectId;
    mNodeId = nodeId;
    return true;
}

bool COvLxTagIterator::RemoveTag() { return RemoveCurrentTagAndReport(); }

bool COvLxTagIterator::RemoveCurrentTag()
{
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!mTag || !utils)
        return false;
    int32_t start = mTagRange.start;
    return utils->RemoveTagAttr(mRange.Story(), start, mTagRange.Length()) == host::kSuccess;
}

bool COvLxTagIterator::RemoveCurrentTagAndReport()
{
    if (!RemoveCurrentTag())
        return false;
    // The node's numbers come from the copied members, and they are reported only after the tag is
    // gone from the text.
    if (host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils())
        utils->NodeChanged(mObjectType, mObjectId, mNodeId);
    return true;
}

void COvLxTagIterator::ResizeCurrentTag(int32_t newLength)
{
    if (mPosition < 0)
        return; // an invalid range walks nothing
    newLength = std::max(newLength, 0);
    // Worked in 64 bits so the sum cannot overflow. With a range of 10 to 50 and a span of 20 to
    // 25, a new length of 8 gives a range end of 53, a span of 20 to 28 and position 28.
    const int64_t end = int64_t(mRange.End()) + newLength - mTagRange.Length();
    const int32_t rangeEnd = static_cast<int32_t>(std::max<int64_t>(end, mRange.Start()));
    mRange = host::TextRange(mRange.Story(), mRange.Start(), rangeEnd);
    mTagRange = host::RangeData{mTagRange.start, mTagRange.start + newLength, false};
    mPosition = mTagRange.end;
}

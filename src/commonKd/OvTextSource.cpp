/*
 * Serves complete text styles by position and keeps the last one computed, so that neighbouring
 * requests in an unchanged story cost nothing more.
 */
#include "OvTextSource.h"

#include "model/Story.h"

#include <algorithm>

OvTextSource::OvTextSource(const host::UIDRef& story) : mStory(story) {}

host::Story* OvTextSource::GetStory() const
{
    return mStory.db ? mStory.db->Get<host::Story>(mStory.uid) : nullptr;
}

const host::AttributeSet* OvTextSource::StyleAt(int32_t index, int32_t* runLength)
{
    if (runLength) *runLength = 0;
    host::Story* story = GetStory();
    if (!story || index < 0 || index >= story->Length()) return nullptr;
    // The cached range begins at the index once asked for, so an earlier index is computed anew
    // even within the same run.
    if (!mHasStyle || mVersion != story->Version() || index < mRunStart || index >= mRunEnd) {
        int32_t run = 0;
        mStyle = story->StyleAt(index, &run);
        mHasStyle = true;
        mVersion = story->Version();
        mRunStart = index;
        // At least one position is covered even if the run comes back as 0. A run of 5 from index
        // 10 covers 10 to 14, and asking for 12 then reports 3.
        mRunEnd = index + std::max(run, 1);
        ++mComputeCount;
    }
    if (runLength) *runLength = mRunEnd - index;
    return &mStyle;
}

/*
 * Keeps the complete style of one stretch of a story, so that attributes asking about the same
 * position share one scanner query. StyleAt refills that cache when the story, a version or the
 * index no longer fits; RunAttributeAt goes through it and returns a copy, which outlives the
 * borrowed style.
 */
#include "attributes/OvTextSource.h"

#include "model/Story.h"
#include "model/TextModel.h"

#include <algorithm>

OvTextSource::OvTextSource(const host::UIDRef& story) : mStory(story) {}

host::Story* OvTextSource::GetStory() const
{
    return mStory.db ? mStory.db->Get<host::Story>(mStory.uid) : nullptr;
}

std::optional<host::ComposeScanner> OvTextSource::Scanner() const
{
    const host::Story* story = GetStory();
    if (!story) return std::nullopt;
    return host::ComposeScanner(story);
}

const host::CompleteTextStyle* OvTextSource::StyleAt(int32_t index, int32_t* runLength)
{
    if (runLength) *runLength = 0;
    const host::Story* story = GetStory();
    if (!story) return nullptr;
    // Story versions never repeat, so a story made where a removed one was never matches.
    const uint64_t styles = host::TextModel::StylesVersion();
    // A query at 10 with a run of 5 holds for [10, 15): 14 is answered from here with 1 left,
    // while 9 or 15 asks the scanner again.
    if (!mStyle || story != mStyleStory || story->Version() != mStoryVersion || styles != mStylesVersion ||
        index < mStart || index >= mEnd) {
        int32_t run = 0;
        std::shared_ptr<const host::CompleteTextStyle> style = host::ComposeScanner(story).QueryStyleAt(index, &run);
        if (!style) return nullptr;
        // The same style object met again moves the range but is not counted as a new computation.
        if (style != mStyle) {
            mStyle = std::move(style);
            ++mComputeCount;
        }
        mStyleStory = story;
        mStoryVersion = story->Version();
        mStylesVersion = styles;
        mStart = index;
        mEnd = index + std::max(run, 1);
    }
    if (runLength) *runLength = mEnd - index;
    return mStyle.get();
}

std::optional<host::AttrValue> OvTextSource::RunAttributeAt(int32_t index, host::ClassID cls)
{
    const host::CompleteTextStyle* style = StyleAt(index);
    const host::AttrValue* value = style ? style->Find(cls) : nullptr;
    return value ? std::optional<host::AttrValue>(*value) : std::nullopt;
}

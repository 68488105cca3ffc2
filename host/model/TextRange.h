// Ranges of a story's text as callers pass them around.
#pragma once

#include "core/ObjectModel.h"

#include <cstdint>

namespace host {

// [start, end) of a story's text; `lean` says which side a caret at an end belongs to.
struct RangeData {
    int32_t start = 0;
    int32_t end = 0;
    bool leanLeft = false;
    int32_t Length() const { return end - start; }
    bool operator==(const RangeData&) const = default;
};

// A range of one story: the story's reference and [start, end). Invalid when made
// without a story or with end before start.
class TextRange {
public:
    TextRange() = default;
    TextRange(const UIDRef& story, int32_t start, int32_t end) : mStory(story), mStart(start), mEnd(end) {}
    const UIDRef& Story() const { return mStory; }
    int32_t Start() const { return mStart; }
    int32_t End() const { return mEnd; }
    bool IsValid() const { return !mStory.IsNull() && mStart >= 0 && mEnd >= mStart; }

private:
    UIDRef mStory;
    int32_t mStart = 0;
    int32_t mEnd = 0;
};

} // namespace host

// The story that keyword attributes read and write: its reference and the complete style
// of one text position at a time, as the host's compose scanner gives it. One source is
// shared by every attribute of an aggregate, so they all borrow the one style the source
// holds. Host main thread only.
#pragma once

#include "core/HostIds.h"
#include "model/ComposeScanner.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace host {
class Story;
}

class OvTextSource {
public:
    explicit OvTextSource(const host::UIDRef& story);
    OvTextSource(const OvTextSource&) = delete;
    OvTextSource& operator=(const OvTextSource&) = delete;

    const host::UIDRef& GetRef() const { return mStory; }
    // The story; null when the reference names none (any more).
    host::Story* GetStory() const;
    // The compose scanner of the story; empty without a story.
    std::optional<host::ComposeScanner> Scanner() const;

    // The complete style at `index` (the scanner's QueryStyleAt). Borrowed: the source
    // holds it until the next call. `runLength`, when given, gets the length from `index`
    // over which the style holds (0 when null is returned). Null without a story or for an
    // index outside the story. The style held answers for the rest of its run while the
    // story and the styles are unchanged, without asking the scanner again.
    const host::CompleteTextStyle* StyleAt(int32_t index, int32_t* runLength = nullptr);
    // The value of `cls` in the style at `index`: over the style's whole run, the value
    // ComposeScanner::QueryAttributeAt gives there. Nothing when the style has no value.
    std::optional<host::AttrValue> RunAttributeAt(int32_t index, host::ClassID cls);

    // How many different complete styles the scanner gave this source so far: the number
    // of style computations its positions cost.
    int64_t ComputeCount() const { return mComputeCount; }

private:
    host::UIDRef mStory;
    std::shared_ptr<const host::CompleteTextStyle> mStyle;
    // What mStyle holds for: [mStart, mEnd) of this story at these versions.
    const host::Story* mStyleStory = nullptr;
    uint64_t mStoryVersion = 0, mStylesVersion = 0;
    int32_t mStart = 0, mEnd = 0;
    int64_t mComputeCount = 0;
};

// The counted reference an attribute holds to its source.
using OvAttributeSource = std::shared_ptr<OvTextSource>;

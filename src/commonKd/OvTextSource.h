// The story that keyword attributes read and write: its reference and the complete style
// of one text position at a time. One source is shared by every attribute of an
// aggregate, so a position's complete style is computed once for all of them.
// Host main thread only.
#pragma once

#include "core/HostIds.h"
#include "model/TextAttributes.h"

#include <cstdint>
#include <memory>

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

    // The complete attributes in force at `index`: the text workspace's defaults, the
    // paragraph style chain and overrides, the character style chain and overrides.
    // Borrowed: valid until the next call. One computation serves every index of its run
    // until the story changes. `runLength`, when given, gets the length from `index` over
    // which the style holds (0 when null is returned). Null without a story or for an
    // index outside the story.
    const host::AttributeSet* StyleAt(int32_t index, int32_t* runLength = nullptr);

    // How many complete styles were computed so far.
    int64_t ComputeCount() const { return mComputeCount; }

private:
    host::UIDRef mStory;
    host::AttributeSet mStyle;
    bool mHasStyle = false;
    uint64_t mVersion = 0;
    int32_t mRunStart = 0, mRunEnd = 0;
    int64_t mComputeCount = 0;
};

// The counted reference an attribute holds to its source.
using OvAttributeSource = std::shared_ptr<OvTextSource>;

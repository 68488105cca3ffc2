// Character attribute runs of a story, as the tag and insertion-point walks read them.
#pragma once
#include "core/HostIds.h"
#include "model/TextAttributes.h"

#include <cstdint>

namespace host {
class Story;
}

// The character run holding one position: its overrides, its start and its length from
// the position asked for (at least 1).
struct TernTextRun {
    const host::AttributeSet* attrs = nullptr;
    int32_t start = 0;
    int32_t lengthFrom = 0;
    bool Has(host::ClassID cls) const { return attrs && attrs->count(cls) != 0; }
};

// The story behind a reference; null when it names none.
host::Story* TernGetStory(const host::UIDRef& story);
// The run at `pos`; false when `pos` lies outside the story's text.
[[nodiscard]] bool TernRunAt(const host::Story& story, int32_t pos, TernTextRun* run);

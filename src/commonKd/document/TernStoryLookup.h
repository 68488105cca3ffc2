// Lookups over host references: a colour as text, the first frame of a story or of a
// thread, the story of a frame and the parent of an object. None of them fails: a missing
// object gives "#000000", the null reference or the frame itself, as each one states.
#pragma once

#include "core/HostIds.h"
#include "model/Swatch.h"

#include <string>

// "#RRGGBB" (upper-case) of a colour: RGB components as they are; CMYK, L*a*b* and gray
// converted to RGB by the host; each channel times 255, truncated. "#000000" for any other
// colour space. `ref` names an object of the colour's document.
std::wstring TernColorToHex(const host::Color& color, const host::UIDRef& ref);

// The colour of the swatch `swatch` in `ref`'s database as TernColorToHex gives it;
// "#000000" for UID 0 or a swatch without a colour (a gradient, no swatch).
std::wstring TernSwatchToHex(host::UID swatch, const host::UIDRef& ref);

// The frame that shows the start of the story; the null reference when none does.
host::UIDRef TernGetFirstFrameOfStory(const host::UIDRef& story);

// The first frame of the thread of a text frame; any other item is its own answer.
host::UIDRef TernGetFirstFrameOfThread(const host::UIDRef& frame);

// The story a text frame shows; the null reference otherwise.
host::UIDRef TernGetStoryOfFrame(const host::UIDRef& frame);

// The parent in the same database (UID 0 for a hierarchy root such as a spread); the null
// reference for an object outside the layout hierarchy.
host::UIDRef TernGetParent(const host::UIDRef& ref);

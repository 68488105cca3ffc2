// The work behind the content palette's insertion-point navigator
// (TernInsertionPointsMainComp): the label of the insertion point just before the text
// caret, and moving the caret to the previous or next insertion point of the front
// document, wrapping around its stories. Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <string>

class TernInsertionPointNavigator {
public:
    enum Direction : int32_t { kNext = 0, kPrevious = 1 };

    // "EI <id> <name>" (translated format "EI %d ") for the insertion point at index
    // `caret` - 1 of `story` when its EI is among the cached items; empty for a caret at 0,
    // a null story, no insertion point there, EI 0 or an EI not cached.
    static std::wstring LabelText(const host::UIDRef& story, int32_t caret);
    // LabelText of the front document's text caret; empty without a text selection.
    static std::wstring CurrentLabelText();

    // Moves the text caret just after the next (previous) insertion point, looking from
    // the caret through the rest of its story, then the following (preceding) stories in
    // document order, wrapping once around to the caret's story; the caret is scrolled into
    // view. False, the selection unchanged, without a text selection or when the document
    // holds no insertion point in that direction.
    [[nodiscard]] static bool GoTo(Direction direction);
};

// The trackers of the host's own tools in the layout view, installed in the tracker factory
// by the host's tracker register:
// - the selection tool's (class kSelectionTrackerBoss): a click selects the frontmost
//   top-level page item under the pointer, Shift+click adds it or takes it out, a drag
//   from empty space draws a marquee that selects the items it meets (Shift adds them), a
//   drag from a selected item moves the selection (one undo step "Move", the host's move
//   command) and a click on empty space deselects;
// - the text tool's (class kTextTrackerBoss): a click in a text frame places the caret, a
//   drag selects a range, a double click a word, a triple click a paragraph, Shift+click
//   extends the selection of the same story; a click outside any text frame deselects.
// Selections go through the selection manager (TextEditing.h for text). Main thread only.
#pragma once

#include "core/HostIds.h"

namespace host {

constexpr ClassID kSelectionTrackerBoss{0x1D307};
constexpr ClassID kTextTrackerBoss{0x1D308};
constexpr ClassID kHostTrackerRegisterBoss{0x1D309};
// Clicks closer than this in time (milliseconds) and distance (view pixels) to the click
// before count as one double or triple click.
constexpr int32_t kMultiClickMilliseconds = 500;
constexpr double kMultiClickDistance = 4;
// The name of the selection tool's move step.
inline constexpr const char* kMoveStepName = "Move";

// Registers the tracker classes and the register (once).
void RegisterHostTrackers();

} // namespace host

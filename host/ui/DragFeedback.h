// What a palette drag over the layout view shows on the screen: a drag image at the
// pointer, the page item under it outlined (blue when it takes the drop, red when not)
// and, where it refuses, its reason as a tip beside the pointer. After a refused drop the
// reason stays at the drop point until the next press or drag. Drawn over the view's
// content by its screen component (view snapshots show none of it). Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <string>

namespace juce {
class Graphics;
}

namespace host {

class LayoutView;

namespace DragFeedback {

// The drag is over `view` at window point `at`, on page item `target` (kInvalidUID: none),
// which takes it or refuses for `reason`.
void Over(LayoutView* view, PMPoint at, UID target, bool accepts, const std::wstring& reason);
// The drop at `at` was refused for `reason`: the reason stays shown there.
void Refused(LayoutView* view, PMPoint at, const std::wstring& reason);
// The drag left the view or ended, or the user pressed again: nothing more is shown.
void Clear();
// `view` goes: what it showed is forgotten.
void ViewGoes(LayoutView* view);
// The reason shown now (during a drag or after a refused drop); empty when none.
std::wstring ShownReason();

// Draws the feedback for `view` into `g`, whose origin is the view's top left.
void Paint(LayoutView& view, juce::Graphics& g);

} // namespace DragFeedback

} // namespace host

// Turns a real mouse drag, given as screen points, into the drag-drop controller's calls:
// a press on a palette view with a drag source, then a move past kThreshold starts the
// drag (StartDrag); moves over the layout view ask its target (DragOver); a release over
// the view drops there (Drop), anywhere else it aborts (Abort), as does Escape. With --ui
// the host feeds it from a global JUCE mouse listener. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/ObjRef.h"

#include <functional>

namespace host {

class DragDropController;
class HostObject;
class LayoutView;
class PaletteManager;

class PaletteDragRouter {
public:
    // Pixels the mouse moves with the button down before a drag starts.
    static constexpr double kThreshold = 4;

    // `layoutView` answers the layout view drops go to (null: none); all three must
    // outlive the router.
    PaletteDragRouter(PaletteManager& palettes, DragDropController& controller,
                      std::function<LayoutView*()> layoutView);

    void Press(PMPoint global, uint32_t modifiers = 0);
    void Move(PMPoint global);
    void Release(PMPoint global);
    void Escape();

private:
    // The layout view when `global` lies in it, with the point in its window coordinates.
    LayoutView* ViewAt(PMPoint global, PMPoint* window) const;

    PaletteManager& mPalettes;
    DragDropController& mController;
    std::function<LayoutView*()> mLayoutView;
    ObjRef<HostObject> mPressed; // the view pressed on, until the drag starts or is given up
    PMPoint mPressWhere, mPressGlobal;
    uint32_t mModifiers = 0;
    bool mDragging = false; // this router's drag runs
};

} // namespace host

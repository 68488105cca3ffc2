/*
 * Follows one gesture through two states: a view pressed but not yet dragged (mPressed), then a
 * running drag (mDragging). Press arms the first, Move turns it into the second, and Release and
 * Escape clear both. The controller has its own drag state, which can end before the button goes
 * up, so both ask IsDragging before they call Drop or Abort.
 */
#include "ui/PaletteDragRouter.h"

#include "core/Utf8.h"
#include "ui/DragDropController.h"
#include "ui/DragFeedback.h"
#include "ui/LayoutView.h"
#include "ui/PaletteManager.h"

#include <cmath>
#include <iostream>

namespace host {

PaletteDragRouter::PaletteDragRouter(PaletteManager& palettes, DragDropController& controller,
                                     std::function<LayoutView*()> layoutView)
    : mPalettes(palettes), mController(controller), mLayoutView(std::move(layoutView))
{
}

void PaletteDragRouter::Press(PMPoint global, uint32_t modifiers)
{
    // A press during a drag, such as a second button, must not replace the source.
    if (mDragging) return;
    DragFeedback::Clear();
    // Null when no drag source lies under the point; Move then does nothing until another press.
    mPressed = mPalettes.DragSourceAt(global, &mPressWhere);
    mPressGlobal = global;
    mModifiers = modifiers;
}

LayoutView* PaletteDragRouter::ViewAt(PMPoint global, PMPoint* window) const
{
    // Asked anew for each point, so no view pointer is held between events; `window` is written
    // only on success.
    LayoutView* view = mLayoutView ? mLayoutView() : nullptr;
    if (!view) return nullptr;
    const PMPoint w = view->GlobalToWindow(global);
    if (!view->GetBounds().Contains(w)) return nullptr;
    *window = w;
    return view;
}

void PaletteDragRouter::Move(PMPoint global)
{
    if (!mDragging) {
        if (!mPressed) return;
        // After a press at (100, 100), a move to (102, 103) is 3.6 away and ignored; (100, 104) is
        // 4 away and starts the drag.
        if (std::hypot(global.x - mPressGlobal.x, global.y - mPressGlobal.y) < kThreshold) return;
        DragMouseEvent event;
        // The event describes the press, not the current point, so the source learns where it was
        // grabbed.
        event.where = mPressWhere;
        event.global = mPressGlobal;
        event.modifiers = mModifiers;
        // Taking the reference out of mPressed means a refused StartDrag is not tried again by
        // later moves of this gesture.
        ObjRef<HostObject> source = std::move(mPressed);
        mDragging = mController.StartDrag(source.get(), event);
        if (!mDragging) return;
    }
    PMPoint window;
    if (LayoutView* view = ViewAt(global, &window)) {
        const IDragDropTarget target = IDragDropTarget::At(*view, window);
        const DragDrop::TargetResponse response = mController.DragOver(target);
        DragFeedback::Over(view, window, target.GetTargetRef().uid, response.Accepts(), response.reason);
    } else {
        DragFeedback::Clear();
    }
}

void PaletteDragRouter::Release(PMPoint global)
{
    mPressed = {};
    if (!mDragging) return;
    mDragging = false;
    if (!mController.IsDragging()) return; // ended elsewhere
    PMPoint window;
    // Cleared before Drop, so that a refusal shown below stays up.
    DragFeedback::Clear();
    if (LayoutView* view = ViewAt(global, &window)) {
        // The controller logs the drop's result; a refused drop has nothing more to undo,
        // but the user is told why it was refused.
        std::wstring refusal;
        if (mController.Drop(IDragDropTarget::At(*view, window), &refusal) != kSuccess && !refusal.empty()) {
            DragFeedback::Refused(view, window, refusal);
            std::cout << "ternhost: drop refused: " << ToUtf8(refusal) << std::endl;
        }
    } else {
        mController.Abort();
    }
}

void PaletteDragRouter::Escape()
{
    mPressed = {};
    if (!mDragging) return;
    mDragging = false;
    DragFeedback::Clear();
    if (mController.IsDragging()) mController.Abort();
}

} // namespace host

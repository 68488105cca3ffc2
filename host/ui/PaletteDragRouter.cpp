#include "ui/PaletteDragRouter.h"

#include "ui/DragDropController.h"
#include "ui/LayoutView.h"
#include "ui/PaletteManager.h"

#include <cmath>

namespace host {

PaletteDragRouter::PaletteDragRouter(PaletteManager& palettes, DragDropController& controller,
                                     std::function<LayoutView*()> layoutView)
    : mPalettes(palettes), mController(controller), mLayoutView(std::move(layoutView))
{
}

void PaletteDragRouter::Press(PMPoint global, uint32_t modifiers)
{
    if (mDragging) return;
    mPressed = mPalettes.DragSourceAt(global, &mPressWhere);
    mPressGlobal = global;
    mModifiers = modifiers;
}

LayoutView* PaletteDragRouter::ViewAt(PMPoint global, PMPoint* window) const
{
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
        if (std::hypot(global.x - mPressGlobal.x, global.y - mPressGlobal.y) < kThreshold) return;
        DragMouseEvent event;
        event.where = mPressWhere;
        event.global = mPressGlobal;
        event.modifiers = mModifiers;
        ObjRef<HostObject> source = std::move(mPressed);
        mDragging = mController.StartDrag(source.get(), event);
        if (!mDragging) return;
    }
    PMPoint window;
    if (LayoutView* view = ViewAt(global, &window)) static_cast<void>(mController.DragOver(IDragDropTarget::At(*view, window)));
}

void PaletteDragRouter::Release(PMPoint global)
{
    mPressed = {};
    if (!mDragging) return;
    mDragging = false;
    if (!mController.IsDragging()) return; // ended elsewhere
    PMPoint window;
    if (LayoutView* view = ViewAt(global, &window)) {
        // The controller logs the drop's result; a refused drop has nothing more to undo.
        static_cast<void>(mController.Drop(IDragDropTarget::At(*view, window)));
    } else {
        mController.Abort();
    }
}

void PaletteDragRouter::Escape()
{
    mPressed = {};
    if (!mDragging) return;
    mDragging = false;
    if (mController.IsDragging()) mController.Abort();
}

} // namespace host

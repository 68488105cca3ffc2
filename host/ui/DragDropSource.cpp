/*
 * Supplies the default drag outline; an object without a control view interface yields none.
 */
#include "ui/DragDropSource.h"

#include "ui/ControlView.h"

namespace host {

DragRegion CDragDropSource::DoMakeDragOutlineRegion() const
{
    InterfacePtr<IControlView> view = QueryAs<IControlView>(GetBoss());
    if (!view) return {};
    return {view->GetBBox()};
}

} // namespace host

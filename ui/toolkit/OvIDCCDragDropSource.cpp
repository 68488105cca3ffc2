/*
 * Forwards each of the host's drag questions to the attached panel; the short-circuit on a null
 * panel means no drag starts and no content is added.
 */
#include "OvIDCCDragDropSource.h"

#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

OV_REGISTER_IMPLEMENTATION(OvIDCCDragDropSource, host::IDragDropSource, tern::kOvIDCCDragDropSourceImpl);

bool OvIDCCDragDropSource::WillDrag(const host::DragMouseEvent& event) const
{
    return mPanel && mPanel->WillDrag(event);
}

host::DragRegion OvIDCCDragDropSource::DoMakeDragOutlineRegion() const
{
    host::DragRegion region;
    // A false answer drops whatever the panel put into the region, since the base builds its own.
    if (mPanel && mPanel->MakeDragOutline(region)) return region;
    return CDragDropSource::DoMakeDragOutlineRegion();
}

bool OvIDCCDragDropSource::DoAddDragContent(host::IDragDropController* controller)
{
    return mPanel && mPanel->AddDragContent(controller);
}

/*
 * Ties the key handler and the layer's selection to the tool's selected state, with mHandlerPushed
 * shared by both calls.
 */
#include "OvOverlaySelectTool.h"

#include "OvSelectToolHandler.h"

void OvOverlaySelectTool::Select()
{
    OvOverlayTool::Select();
    OvPushSelectToolHandler(GetBoss(), mHandler, mHandlerPushed);
}

void OvOverlaySelectTool::Deselect()
{
    OvOverlayTool::Deselect();
    OvRemoveSelectToolHandler(GetBoss(), mHandler, mHandlerPushed);
    ClearSelection();
}

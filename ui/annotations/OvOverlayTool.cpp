/*
 * Gives the tool its name and its button's fixed frame.
 */
#include "OvOverlayTool.h"

void OvOverlayTool::Init(host::ClassID slot, int32_t index)
{
    SetName(host::PMString(mNameKey));
    InitWidget(mButton, slot, index, {0, 0, 30, 24});
}

/*
 * Records a tool's slot and index; InitWidget also sets the button that Init leaves alone.
 */
#include "ui/Tool.h"

namespace host {

void CTool::Init(ClassID slot, int32_t index)
{
    mSlot = slot;
    mIndex = index;
}

void CTool::InitWidget(WidgetID widget, ClassID slot, int32_t index, const PMRect& button)
{
    mWidget = widget;
    mSlot = slot;
    mIndex = index;
    mButton = button;
}

} // namespace host

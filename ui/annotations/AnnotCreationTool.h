// A creation tool of annotations: selecting it asks for a local login. The sketch and the
// text tools are this with their own buttons and names.
#pragma once
#include "OvOverlayTool.h"

class AnnotCreationTool : public OvOverlayTool {
public:
    AnnotCreationTool(host::HostObject* boss, host::WidgetID button, const wchar_t* nameKey)
        : OvOverlayTool(boss, host::kToolCreationTool, button, nameKey)
    {
    }
    void Select() override;
};

// The base of the annotation and autotag tools: a host tool with its name key and its
// button in the tool box (30 x 24). The select tools are selection tools, the others
// creation tools.
#pragma once
#include "ui/Tool.h"

class OvOverlayTool : public host::CTool {
public:
    OvOverlayTool(host::HostObject* boss, int32_t flags, host::WidgetID button, const wchar_t* nameKey)
        : CTool(boss, flags), mButton(button), mNameKey(nameKey)
    {
    }
    // Names the tool and places its button.
    void Init(host::ClassID slot, int32_t index) override;

private:
    host::WidgetID mButton;
    const wchar_t* mNameKey;
};

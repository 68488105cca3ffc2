// The sketch tool of annotations (implementation 0x186255), a creation tool: selecting it asks for
// a local login.
#pragma once
#include "OvOverlayTool.h"

class AnnotSketchTool : public OvOverlayTool {
public:
    explicit AnnotSketchTool(host::HostObject* boss);
    void Select() override;
};

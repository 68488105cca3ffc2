// The text tool of annotations (implementation 0x186250), a creation tool: selecting it asks for
// a local login.
#pragma once
#include "OvOverlayTool.h"

class AnnotTextTool : public OvOverlayTool {
public:
    explicit AnnotTextTool(host::HostObject* boss);
    void Select() override;
};

// The autotag region tool (implementation 0x186277), a creation tool.
#pragma once
#include "OvOverlayTool.h"

class TernAutotagTool : public OvOverlayTool {
public:
    explicit TernAutotagTool(host::HostObject* boss);
};

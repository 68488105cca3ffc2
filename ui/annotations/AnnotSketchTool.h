// The sketch tool of annotations (implementation 0x186255), a creation tool (AnnotCreationTool).
#pragma once
#include "AnnotCreationTool.h"

class AnnotSketchTool : public AnnotCreationTool {
public:
    explicit AnnotSketchTool(host::HostObject* boss);
};

// The text tool of annotations (implementation 0x186250), a creation tool (AnnotCreationTool).
#pragma once
#include "AnnotCreationTool.h"

class AnnotTextTool : public AnnotCreationTool {
public:
    explicit AnnotTextTool(host::HostObject* boss);
};

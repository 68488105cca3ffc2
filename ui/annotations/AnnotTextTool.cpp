#include "AnnotTextTool.h"

#include "OvAnnotOwnership.h"
#include "TernLocalLoginHook.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotTextTool, host::ITool, tern::kAnnotTextToolImpl);

AnnotTextTool::AnnotTextTool(host::HostObject* boss)
    : OvOverlayTool(boss, host::kToolCreationTool, tern::kAnnotTextToolWidget, tern::kAnnotTextToolStringKey)
{
}

void AnnotTextTool::Select()
{
    OvOverlayTool::Select();
    TernRequestLocalLogin();
}

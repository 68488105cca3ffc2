#include "AnnotSketchTool.h"

#include "OvAnnotOwnership.h"
#include "TernLocalLoginHook.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotSketchTool, host::ITool, tern::kAnnotSketchToolImpl);

AnnotSketchTool::AnnotSketchTool(host::HostObject* boss)
    : OvOverlayTool(boss, host::kToolCreationTool, tern::kAnnotSketchToolWidget, tern::kAnnotSketchToolStringKey)
{
}

void AnnotSketchTool::Select()
{
    OvOverlayTool::Select();
    TernRequestLocalLogin();
}

/*
 * Registers the sketch tool and gives the shared creation tool its button and name.
 */
#include "AnnotSketchTool.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotSketchTool, host::ITool, tern::kAnnotSketchToolImpl);

AnnotSketchTool::AnnotSketchTool(host::HostObject* boss)
    : AnnotCreationTool(boss, tern::kAnnotSketchToolWidget, tern::kAnnotSketchToolStringKey)
{
}

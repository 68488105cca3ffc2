/*
 * Registers the annotation text tool and gives AnnotCreationTool its widget and name key.
 */
#include "AnnotTextTool.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotTextTool, host::ITool, tern::kAnnotTextToolImpl);

AnnotTextTool::AnnotTextTool(host::HostObject* boss)
    : AnnotCreationTool(boss, tern::kAnnotTextToolWidget, tern::kAnnotTextToolStringKey)
{
}

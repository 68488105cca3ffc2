/*
 * Registers the autotag tool and gives its base the creation-tool type, widget and string key.
 */
#include "TernAutotagTool.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagTool, host::ITool, tern::kTernAutotagToolImpl);

TernAutotagTool::TernAutotagTool(host::HostObject* boss)
    : OvOverlayTool(boss, host::kToolCreationTool, tern::kTernAutotagToolWidget, tern::kTernAutotagToolStringKey)
{
}

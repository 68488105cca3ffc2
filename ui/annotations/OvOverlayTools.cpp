/*
 * Works through the room's table twice: first it registers the classes of each tool and tracker,
 * and after them the room's one tracker register, then it registers the tools that refer to those
 * classes by ID. Only the second pass can add to the returned errors.
 */
#include "OvOverlayTools.h"

#include "ui/Sprite.h"
#include "ui/Tool.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"
#include "ui/UIRegistrations.h"

std::vector<std::string> RegisterOverlayTools(host::PlugInRegistrar& registrar,
                                              std::span<const OvOverlayToolClasses> tools,
                                              const OvOverlayToolKind& kind)
{
    std::vector<std::string> refused;
    for (const OvOverlayToolClasses& t : tools) {
        host::ClassDefinition tool{t.tool, host::ClassID(), {{host::IID_ITOOL, t.toolImpl}}};
        // A tool with an invalid handler ID gets no interface besides the tool's own.
        if (t.handler.IsValid())
            tool.interfaces.emplace_back(t.handler, t.handlerImpl);
        registrar.RegisterClass(tool);
        host::ClassDefinition tracker{t.tracker, host::ClassID(), {{host::IID_ITRACKER, t.trackerImpl}}};
        tracker.interfaces.emplace_back(host::IID_ISPRITE, kind.spriteImpl);
        tracker.interfaces.emplace_back(kind.shapeData, kind.shapeDataImpl);
        registrar.RegisterClass(tracker);
    }
    registrar.RegisterClass(
        {kind.trackerRegister, host::ClassID(), {{host::IID_ITRACKERREGISTER, kind.trackerRegisterImpl}}});
    // A refusal does not end the loop: if the second of three tools is refused, the third is still
    // registered.
    for (const OvOverlayToolClasses& t : tools)
        if (std::string error =
                host::RegisterTool(registrar.GetPluginID(), {t.tool, t.tool, host::PMString(t.nameKey)});
            !error.empty())
            refused.push_back(std::move(error));
    return refused;
}

/*
 * Declares the five overlay tools to the host from one table, a row per tool with its class, its
 * tracker's class and their implementations. The first pass over the table registers the classes
 * and the second offers the tools, so a tool is offered only after its class is registered. A
 * tracker's class carries the tracker, its sprite and a shape data interface together; for the
 * autotag trackers, that shared data is how feedback shapes reach the sprite.
 */
#include "OvOverlayTools.h"

#include "OvAnnotShapeData.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "TernAutotagShapeData.h"
#include "ui/Sprite.h"
#include "ui/Tool.h"
#include "ui/Tracker.h"
#include "ui/TrackerFactory.h"
#include "ui/UIRegistrations.h"

// The shape data implementations that the tracker classes below name by these IDs.
OV_REGISTER_IMPLEMENTATION(OvAnnotShapeData, IOvAnnotShapeData, tern::kOvAnnotShapeDataImpl);
OV_REGISTER_IMPLEMENTATION(TernAutotagShapeData, ITernAutotagShapeData, tern::kTernAutotagShapeDataImpl);

namespace {

// One row of the table; annotation picks which sprite and shape data the tracker's class gets.
struct ToolClasses {
    host::ClassID tool;
    host::ImplementationID toolImpl;
    const wchar_t* nameKey;
    host::ClassID tracker;
    host::ImplementationID trackerImpl;
    bool annotation;
    // The select tools' key handler: its interface and implementation (none: invalid).
    host::InterfaceID handler;
    host::ImplementationID handlerImpl;
};

} // namespace

std::vector<std::string> RegisterOverlayTools(host::PlugInRegistrar& registrar)
{
    using namespace tern;
    const ToolClasses tools[] = {
        {kAnnotSelectToolBoss, kAnnotSelectToolImpl, kAnnotSelectToolStringKey, kAnnotSelectTrackerBoss,
         kAnnotSelectTrackerImpl, true, IID_IOVANNOTSELECTKEYHANDLER, kOvAnnotSelectEventHandlerImpl},
        {kAnnotSketchToolBoss, kAnnotSketchToolImpl, kAnnotSketchToolStringKey, kAnnotSketchTrackerBoss,
         kAnnotSketchTrackerImpl, true, {}, {}},
        {kAnnotTextToolBoss, kAnnotTextToolImpl, kAnnotTextToolStringKey, kAnnotTextTrackerBoss, kAnnotTextTrackerImpl,
         true, {}, {}},
        {kTernAutotagSelectToolBoss, kTernAutotagSelectToolImpl, kTernAutotagSelectToolStringKey,
         kTernAutotagSelectTrackerBoss, kTernAutotagSelectTrackerImpl, false, IID_ITERNAUTOTAGSELECTKEYHANDLER,
         kTernAutotagSelectEventHandlerImpl},
        {kTernAutotagToolBoss, kTernAutotagToolImpl, kTernAutotagToolStringKey, kTernAutotagTrackerBoss,
         kTernAutotagShapeTrackerImpl, false, {}, {}},
    };
    std::vector<std::string> refused;
    for (const ToolClasses& t : tools) {
        host::ClassDefinition tool{t.tool, host::ClassID(), {{host::IID_ITOOL, t.toolImpl}}};
        // Only the two select rows carry a handler; the {} of the others gives an invalid ID, so
        // their classes hold IID_ITOOL alone.
        if (t.handler.IsValid())
            tool.interfaces.emplace_back(t.handler, t.handlerImpl);
        registrar.RegisterClass(tool);
        host::ClassDefinition tracker{t.tracker, host::ClassID(), {{host::IID_ITRACKER, t.trackerImpl}}};
        if (t.annotation) {
            tracker.interfaces.emplace_back(host::IID_ISPRITE, kAnnotSpriteImpl);
            tracker.interfaces.emplace_back(IID_IOVANNOTSHAPEDATA, kOvAnnotShapeDataImpl);
        } else {
            tracker.interfaces.emplace_back(host::IID_ISPRITE, kTernAutotagSpriteImpl);
            tracker.interfaces.emplace_back(IID_ITERNAUTOTAGSHAPEDATA, kTernAutotagShapeDataImpl);
        }
        registrar.RegisterClass(tracker);
    }
    registrar.RegisterClass(
        {kAnnotTrackerRegisterBoss, host::ClassID(), {{host::IID_ITRACKERREGISTER, kAnnotTrackerRegisterImpl}}});
    registrar.RegisterClass({kTernAutotagTrackerRegisterBoss, host::ClassID(),
                             {{host::IID_ITRACKERREGISTER, kTernAutotagTrackerRegisterImpl}}});
    // A refused tool adds its error text and the loop goes on: with one refusal among the five,
    // four tools are still registered and the result holds one text.
    for (const ToolClasses& t : tools)
        if (std::string error = host::RegisterTool(registrar.GetPluginID(), {t.tool, t.tool, host::PMString(t.nameKey)});
            !error.empty())
            refused.push_back(std::move(error));
    return refused;
}

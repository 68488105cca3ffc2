/*
 * Tells the host's tracker factory which tracker class to use for each overlay tool in the layout
 * widget. The annotation and autotag tools have a register each, and a null factory leaves both
 * without effect. The tool and tracker pairs repeat those of the table in RegisterOverlayTools, so
 * a change to one must be made in the other.
 */
#include "OvTrackerRegisters.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotTrackerRegister, host::ITrackerRegister, tern::kAnnotTrackerRegisterImpl);
OV_REGISTER_IMPLEMENTATION(TernAutotagTrackerRegister, host::ITrackerRegister, tern::kTernAutotagTrackerRegisterImpl);

void AnnotTrackerRegister::Register(host::TrackerFactory* factory)
{
    if (!factory)
        return;
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotSketchToolBoss, tern::kAnnotSketchTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotTextToolBoss, tern::kAnnotTextTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotSelectToolBoss, tern::kAnnotSelectTrackerBoss);
}

void TernAutotagTrackerRegister::Register(host::TrackerFactory* factory)
{
    if (!factory)
        return;
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kTernAutotagToolBoss, tern::kTernAutotagTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kTernAutotagSelectToolBoss,
                            tern::kTernAutotagSelectTrackerBoss);
}

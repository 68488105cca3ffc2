/*
 * Registers the class that pairs two autotag tools with their trackers for the layout widget, once
 * the host passes in its factory.
 */
#include "TernAutotagTrackerRegister.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagTrackerRegister, host::ITrackerRegister, tern::kTernAutotagTrackerRegisterImpl);

void TernAutotagTrackerRegister::Register(host::TrackerFactory* factory)
{
    // Without a factory nothing is installed.
    if (!factory)
        return;
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kTernAutotagToolBoss, tern::kTernAutotagTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kTernAutotagSelectToolBoss,
                            tern::kTernAutotagSelectTrackerBoss);
}

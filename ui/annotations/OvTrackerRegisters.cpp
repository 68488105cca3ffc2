/*
 * Ties each annotation tool to its tracker for the layout widget, in the factory that the host
 * passes in.
 */
#include "OvTrackerRegisters.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"

OV_REGISTER_IMPLEMENTATION(AnnotTrackerRegister, host::ITrackerRegister, tern::kAnnotTrackerRegisterImpl);

void AnnotTrackerRegister::Register(host::TrackerFactory* factory)
{
    if (!factory)
        return;
    // The arguments go widget, tool, tracker; a further tool needs an entry here.
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotSketchToolBoss, tern::kAnnotSketchTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotTextToolBoss, tern::kAnnotTextTrackerBoss);
    factory->InstallTracker(host::kLayoutWidgetBoss, tern::kAnnotSelectToolBoss, tern::kAnnotSelectTrackerBoss);
}

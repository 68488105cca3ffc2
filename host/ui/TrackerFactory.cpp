/*
 * Maps a widget class and a tool class to a tracker class and makes tracker objects from that. The
 * pairs come from the registers that Fill creates and calls, and lookups search the list linearly.
 * An unregister hook removes pairs whose tracker class has gone.
 */
#include "ui/TrackerFactory.h"

#include "app/PlugIn.h"

#include <algorithm>

namespace host {

namespace {
// A plug-in that goes (its classes are gone already) takes its pairs along.
void DropFactoryPairsOf(PluginID) { GetTrackerFactory().DropUnregistered(); }
// The comma expression yields a bool, which lets the hook be added during static initialization.
const bool gFactoryHookAdded = (AddPlugInUnregisterHook(&DropFactoryPairsOf), true);
} // namespace

void TrackerFactory::InstallTracker(ClassID widgetClass, ClassID toolClass, ClassID trackerClass)
{
    // Removing first keeps at most one entry per pair, so the first match in TrackerClass is the
    // only one.
    RemoveTracker(widgetClass, toolClass);
    mEntries.push_back({widgetClass, toolClass, trackerClass});
}

void TrackerFactory::RemoveTracker(ClassID widgetClass, ClassID toolClass)
{
    std::erase_if(mEntries, [&](const Entry& e) { return e.widget == widgetClass && e.tool == toolClass; });
}

void TrackerFactory::DropUnregistered()
{
    const ObjectModel& om = GetObjectModel();
    // Judged by the tracker class alone; the widget and tool classes are not checked.
    std::erase_if(mEntries, [&](const Entry& e) { return !om.IsClassRegistered(e.tracker); });
}

void TrackerFactory::Fill()
{
    mEntries.clear();
    ObjectModel& om = GetObjectModel();
    for (ClassID cls : om.ClassesWith(IID_ITRACKERREGISTER)) {
        ObjRef<HostObject> obj = om.CreateObject(cls);
        // The register object is held only for this pass of the loop.
        InterfacePtr<ITrackerRegister> reg(obj.get(), IID_ITRACKERREGISTER);
        if (reg) reg->Register(this);
    }
}

ClassID TrackerFactory::TrackerClass(ClassID widgetClass, ClassID toolClass) const
{
    for (const Entry& e : mEntries)
        if (e.widget == widgetClass && e.tool == toolClass) return e.tracker;
    return ClassID();
}

ObjRef<HostObject> TrackerFactory::NewTracker(ClassID widgetClass, ClassID toolClass) const
{
    ClassID cls = TrackerClass(widgetClass, toolClass);
    if (!cls.IsValid()) return {};
    return GetObjectModel().CreateObject(cls);
}

TrackerFactory& GetTrackerFactory()
{
    static TrackerFactory factory;
    return factory;
}

} // namespace host

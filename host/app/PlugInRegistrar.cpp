#include "app/PlugIn.h"

#include <vector>

namespace host {

void PlugInRegistrar::RegisterImplementation(ImplementationEntry entry)
{
    entry.owner = mId;
    if (auto e = GetObjectModel().RegisterImplementation(entry); !e.empty()) mErrors.push_back(e);
}

void PlugInRegistrar::RegisterClass(const ClassDefinition& def)
{
    if (auto e = GetObjectModel().RegisterClass(def, mId); !e.empty()) mErrors.push_back(e);
}

void PlugInRegistrar::RegisterAddIn(const AddInDefinition& def)
{
    if (auto e = GetObjectModel().RegisterAddIn(def, mId); !e.empty()) mErrors.push_back(e);
}

namespace {
std::vector<PlugInUnregisterHook>& Hooks()
{
    static std::vector<PlugInUnregisterHook> hooks;
    return hooks;
}
} // namespace

void AddPlugInUnregisterHook(PlugInUnregisterHook hook) { Hooks().push_back(hook); }

void UnregisterPlugInEverywhere(PluginID id)
{
    // The hooks release the plug-in's objects (they find them by their classes being
    // gone); the implementations those objects are destroyed through go last.
    ObjectModel& om = GetObjectModel();
    om.UnregisterClasses(id);
    for (PlugInUnregisterHook hook : Hooks()) hook(id);
    om.UnregisterImplementations(id);
}

void PlugInRegistrar::DeclareFormatVersion(FormatVersion version) { GetObjectModel().SetFormatVersion(mId, version); }

} // namespace host

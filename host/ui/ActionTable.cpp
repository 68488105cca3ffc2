/*
 * Keeps the registered actions and builds from them the table that menus and InvokeAction read.
 * RegisterAction and UnregisterActions only change the list and raise a generation counter;
 * ActionTable::Current() rebuilds the table when the counter or the list of filter classes differs
 * from the last build. Filters work on the table's copies, so the registrations stay as given and
 * each rebuild starts from them again.
 */
#include "ui/ActionTable.h"

#include "ui/ActionFilter.h"
#include "ui/HostActionComponent.h"
#include "ui/HostEditActions.h"
#include "ui/WindowMenu.h"

#include <algorithm>

namespace host {

namespace {

struct Registered {
    ActionDefinition def;
    PluginID owner;
};

std::vector<Registered>& Registrations()
{
    static std::vector<Registered> registrations;
    return registrations;
}

uint64_t gGeneration = 0;

// Made anew at each call, because the window menu's actions can change while the host runs; a kept
// copy would miss that.
std::vector<Registered> HostRegistrations()
{
    ActionDefinition over;
    over.action = kOverrideAllMasterItemsAction;
    over.menuPath = L"Main:&Layout:&Pages";
    over.text = L"Override All Master Page Items";
    over.component = kHostActionComponentBoss;
    std::vector<Registered> host;
    for (const ActionDefinition& def : HostEditActions()) host.push_back({def, PluginID()});
    host.push_back({over, PluginID()});
    for (const ActionDefinition& def : WindowMenuActions()) host.push_back({def, PluginID()});
    return host;
}

} // namespace

std::string RegisterAction(PluginID owner, const ActionDefinition& def)
{
    AssertMainThread();
    if (!def.action.IsValid()) return "action 0 cannot be registered";
    if (!def.component.IsValid()) return "action " + std::to_string(def.action.Get()) + " has no component class";
    auto taken = [&](const Registered& r) { return r.def.action == def.action; };
    auto host = HostRegistrations();
    // The host's actions count as taken too: Find returns the first match, so a second entry with
    // the same ID would not be reached.
    if (std::any_of(host.begin(), host.end(), taken) || std::any_of(Registrations().begin(), Registrations().end(), taken))
        return "action " + std::to_string(def.action.Get()) + " is registered already";
    Registrations().push_back({def, owner});
    ++gGeneration;
    return {};
}

void UnregisterActions(PluginID owner)
{
    AssertMainThread();
    if (std::erase_if(Registrations(), [&](const Registered& r) { return r.owner == owner; }) != 0) ++gGeneration;
}

void NoteHostActionsChanged()
{
    AssertMainThread();
    ++gGeneration;
}

const ActionTable& ActionTable::Current()
{
    static ActionTable table;
    RegisterHostActionComponent();
    RegisterHostEditActionComponent();
    RegisterWindowMenuComponent();
    std::vector<ClassID> filters = GetObjectModel().ClassesWith(IID_IACTIONFILTER);
    // A filter class that comes or goes does not raise the counter, so the class list is compared
    // too. mGeneration starts at the largest value, which makes the first call build.
    if (table.mGeneration == gGeneration && table.mFilters == filters) return table;

    table.mEntries.clear();
    for (const Registered& r : HostRegistrations()) table.mEntries.push_back({r.def, r.owner, r.def.component});
    for (const Registered& r : Registrations()) table.mEntries.push_back({r.def, r.owner, r.def.component});
    for (ClassID cls : filters) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IActionFilter> filter(obj.get());
        if (!filter) continue;
        // The action goes by value: a filter can reroute an entry but not change the ID that Find
        // looks for.
        for (Entry& e : table.mEntries) filter->FilterAction(&e.def.component, e.def.action, &e.def.text, &e.def.menuPath);
    }
    table.mFilters = std::move(filters);
    table.mGeneration = gGeneration;
    return table;
}

const ActionTable::Entry* ActionTable::Find(ActionID action) const
{
    for (const Entry& e : mEntries)
        if (e.def.action == action) return &e;
    return nullptr;
}

} // namespace host

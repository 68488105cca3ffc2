/*
 * Keeps the palettes and tools that plug-ins register, each with its owner's ID, in two lists
 * guarded by one mutex. Readers get copies, and UnregisterUI, also run as an unregister hook,
 * removes what an owner added.
 */
#include "ui/UIRegistrations.h"

#include "app/PlugIn.h"
#include "ui/ActionTable.h"
#include "ui/StringTables.h"

#include <algorithm>
#include <mutex>

namespace host {

namespace {

template <class Def>
struct Owned {
    PluginID owner;
    Def def;
};

std::mutex gUiMutex;
std::vector<Owned<PaletteDefinition>> gPalettes;
std::vector<Owned<ToolDefinition>> gTools;

template <class Def, class Same>
std::string Add(std::vector<Owned<Def>>& list, PluginID owner, const Def& def, Same same, const char* what)
{
    // Held over both the search and the insertion, so two threads cannot both add the same
    // definition.
    std::lock_guard<std::mutex> lock(gUiMutex);
    for (const auto& e : list)
        if (same(e.def, def)) return std::string(what) + " already registered";
    list.push_back({owner, def});
    return {};
}

template <class Def>
std::vector<Def> Defs(const std::vector<Owned<Def>>& list)
{
    // Copying under the lock lets callers walk the result while registrations change.
    std::lock_guard<std::mutex> lock(gUiMutex);
    std::vector<Def> out;
    for (const auto& e : list) out.push_back(e.def);
    return out;
}

const bool gHookAdded = (AddPlugInUnregisterHook(&UnregisterUI), true);

} // namespace

std::string RegisterPalette(PluginID owner, const PaletteDefinition& def)
{
    {
        std::lock_guard<std::mutex> lock(gUiMutex);
        if (!def.id.IsValid()) return "palette without an ID";
        for (const auto& e : gPalettes)
            if (e.def.id == def.id) return "palette already registered";
        gPalettes.push_back({owner, def});
    }
    // Called after the inner block has released the mutex: std::mutex is not recursive, so reading
    // the palettes from within this call would otherwise deadlock.
    NoteHostActionsChanged(); // the Window menu lists it
    return {};
}

std::string RegisterTool(PluginID owner, const ToolDefinition& def)
{
    // Only the tool class must be unique; several tools may share a tool type.
    return Add(gTools, owner, def, [](const auto& a, const auto& b) { return a.toolClass == b.toolClass; }, "tool");
}

void UnregisterUI(PluginID owner)
{
    size_t palettesGone = 0;
    {
        std::lock_guard<std::mutex> lock(gUiMutex);
        palettesGone = std::erase_if(gPalettes, [&](const auto& e) { return e.owner == owner; });
        std::erase_if(gTools, [&](const auto& e) { return e.owner == owner; });
    }
    // Tools alone do not trigger this; it is called only when a palette was removed, and again
    // outside the lock.
    if (palettesGone != 0) NoteHostActionsChanged();
    UnregisterStringTables(owner);
    UnregisterActions(owner);
}

std::vector<PaletteDefinition> RegisteredPalettes() { return Defs(gPalettes); }

std::optional<PaletteDefinition> FindPalette(WidgetID id)
{
    // The result is a copy, so it stays valid after the palette is unregistered.
    std::lock_guard<std::mutex> lock(gUiMutex);
    for (const auto& e : gPalettes)
        if (e.def.id == id) return e.def;
    return std::nullopt;
}

std::vector<ToolDefinition> RegisteredTools() { return Defs(gTools); }

} // namespace host

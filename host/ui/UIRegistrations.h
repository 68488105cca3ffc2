// What plug-ins register for the UI, besides implementations and classes: palettes and
// tools (menu items are actions: ActionTable.h; string tables: StringTables.h). Plug-ins register while the
// host collects their registrations (IPlugIn::RegisterImplementations), with their
// plug-in ID; a plug-in's registrations go when it is unloaded or refused.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"
#include "ui/PMString.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

// A palette: a panel (an object of `panelClass`, derived from kPalettePanelBoss) holding
// the views of `views` in order, shown in a window of its own.
struct PaletteDefinition {
    WidgetID id;          // the palette's ID, also the panel's widget ID
    PMString title;       // translatable: a string-table key
    ClassID panelClass;   // kPalettePanelBoss or a class derived from it
    struct View {
        ClassID viewClass; // derived from kControlViewBoss
        WidgetID widget;
    };
    std::vector<View> views;
    PMPoint size{240, 200}; // the panel's size at first show
    bool shownAtStart = false;
};

// A tool: its class (a tool object), the tool-box slot (tool type) and its name.
struct ToolDefinition {
    ClassID toolClass;
    ClassID toolType;
    PMString name; // translatable
};

// Each returns an error text, empty on success; an ID already registered is refused.
[[nodiscard]] std::string RegisterPalette(PluginID owner, const PaletteDefinition& def);
[[nodiscard]] std::string RegisterTool(PluginID owner, const ToolDefinition& def);
// Drops every palette, action, tool and string table of `owner`.
void UnregisterUI(PluginID owner);

// In registration order.
std::vector<PaletteDefinition> RegisteredPalettes();
std::optional<PaletteDefinition> FindPalette(WidgetID id);
std::vector<ToolDefinition> RegisteredTools();

} // namespace host

/*
 * Builds the Window menu from the registered palettes and answers its entries. An action ID
 * carries its palette's widget ID, so no table links the two: WindowMenuAction adds the base,
 * PaletteOf subtracts it and looks the palette up again on each update or choice. The component
 * keeps no state of its own; whether an entry is checked comes from the palette manager.
 */
#include "ui/WindowMenu.h"

#include "ui/ActionComponent.h"
#include "ui/PaletteManager.h"
#include "ui/UIRegistrations.h"

#include <iostream>
#include <optional>

namespace host {

namespace {

constexpr ImplementationID kWindowMenuComponentImpl{0x7C20};

// Widget IDs stay below this, so the largest entry is 0x7F000000 + 0x00FFFFFF = 0x7FFFFFFF.
constexpr uint32_t kWidgetLimit = 0x01000000;

std::optional<PaletteDefinition> PaletteOf(ActionID action)
{
    const uint32_t id = action.Get();
    // The lower bound is tested first because the subtraction is unsigned and would wrap for
    // smaller IDs. Action 0x7F001234 gives widget 0x1234.
    if (id < kWindowMenuActionBase || id - kWindowMenuActionBase >= kWidgetLimit) return std::nullopt;
    return FindPalette(WidgetID(id - kWindowMenuActionBase));
}

class WindowMenuComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        PaletteManager* palettes = PaletteManager::Get();
        for (int32_t i = 0; i < list->Length(); ++i) {
            std::optional<PaletteDefinition> def = PaletteOf(list->GetNthAction(i));
            // Actions that are no palette's entry keep the state they already have in the list.
            if (!def) continue;
            // This stays the answer when there is no palette manager to ask.
            int32_t state = kActionDisabled;
            if (palettes) state = palettes->IsShown(def->id) ? kActionEnabledChecked : kActionEnabled;
            list->SetNthActionState(i, state);
        }
    }
    void DoAction(const ActionContext&, ActionID action, PMPoint, IPMUnknown*) override
    {
        PaletteManager* palettes = PaletteManager::Get();
        std::optional<PaletteDefinition> def = PaletteOf(action);
        if (!palettes || !def) return;
        // The state is asked anew here, not taken from the last menu update, so the choice acts on
        // what is shown now.
        if (palettes->IsShown(def->id)) {
            palettes->Hide(def->id);
            return;
        }
        // The entry stays unchecked: the menu shows the failure.
        if (!palettes->Show(def->id))
            std::cerr << "ternhost: palette 0x" << std::hex << def->id.Get() << std::dec << " cannot be shown" << std::endl;
    }
};

} // namespace

ActionID WindowMenuAction(WidgetID palette)
{
    if (!palette.IsValid() || palette.Get() >= kWidgetLimit) return ActionID();
    return ActionID(kWindowMenuActionBase + palette.Get());
}

std::vector<ActionDefinition> WindowMenuActions()
{
    std::vector<ActionDefinition> entries;
    for (const PaletteDefinition& palette : RegisteredPalettes()) {
        ActionDefinition def;
        def.action = WindowMenuAction(palette.id);
        // A palette whose ID is invalid or too large gets no entry; the others keep their order.
        if (!def.action.IsValid()) continue;
        def.menuPath = L"Main:&Window";
        def.text = palette.title;
        def.component = kWindowMenuComponentBoss;
        entries.push_back(def);
    }
    return entries;
}

void RegisterWindowMenuComponent()
{
    // The initialiser of a function-local static runs once, on the first call, which is what makes
    // later calls do nothing.
    static const bool registered = [] {
        ObjectModel& om = GetObjectModel();
        (void)om.RegisterImplementation(
            {kWindowMenuComponentImpl,
             [](HostObject* boss) -> IPMUnknown* { return static_cast<IActionComponent*>(new WindowMenuComponent(boss)); },
             [](IPMUnknown* p) { delete static_cast<WindowMenuComponent*>(static_cast<IActionComponent*>(p)); },
             []() -> int32_t { return sizeof(WindowMenuComponent); }, nullptr, PluginID()});
        om.RegisterBuiltinClass(kWindowMenuComponentBoss, ClassID(), [](ClassID c) { return new HostObject(c); },
                                {{IID_IACTIONCOMPONENT, kWindowMenuComponentImpl}});
        return true;
    }();
    // Uses the variable so that compilers do not warn about it.
    static_cast<void>(registered);
}

} // namespace host

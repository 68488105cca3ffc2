// Host actions: one menu update of 60 actions over two components, without suppressed-UI
// services and with two (each asked about every action and menu path).
#include "ui/ActionManager.h"
#include "ui/ActionTable.h"
#include "ui/SuppressedUI.h"

#include <benchmark/benchmark.h>

namespace hostuiactionsbench {

using namespace host;

// Times ActionManager::UpdateActionStates over a fixed set of 60 actions. Setup registers the
// component and suppressed-UI classes with the object model, then the actions that refer to those
// components by class ID, and removes them again by plug-in ID. During the update, Component
// supplies enabled and checked states, while Suppress answers whether actions or menu paths are
// disabled or hidden.
constexpr PluginID kPlugIn{0xBE00};
constexpr int kActions = 60;

class Component : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        // The low bit of the ID decides: 0xBE103 is odd and gets the checked state, 0xBE102 does
        // not.
        for (int32_t i = 0; i < list->Length(); ++i)
            list->SetNthActionState(i, (list->GetNthAction(i).Get() & 1) ? kActionEnabledChecked : kActionEnabled);
    }
};

class Suppress : public CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;
    // Of the 60 IDs from 0xBE100 on, this hits nine, the first being 0xBE102.
    bool IsActionDisabled(ActionID a) override { return a.Get() % 7 == 0; }
    bool IsActionHidden(ActionID a) override { return a.Get() % 11 == 0; }
    bool IsMenuPathDisabled(const std::wstring& p) override { return p == L"Main:&Type:&Font"; }
    bool IsMenuPathHidden(const std::wstring& p) override { return p.find(L"CharPanelPopup") != std::wstring::npos; }
};

template <class T, class I>
ImplementationEntry Entry(uint32_t id)
{
    return {ImplementationID(id), [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, kPlugIn};
}

// Registers two components with 30 actions each over six menus, and `services`
// suppressed-UI services; unregisters everything when it goes.
struct Setup {
    std::vector<ActionID> actions;
    explicit Setup(int services)
    {
        ObjectModel& om = GetObjectModel();
        static_cast<void>(om.RegisterImplementation(Entry<Component, IActionComponent>(0xBE01)));
        static_cast<void>(om.RegisterImplementation(Entry<Suppress, ISuppressedUI>(0xBE02)));
        for (uint32_t c = 0; c < 2; ++c)
            static_cast<void>(om.RegisterClass({ClassID(0xBE10 + c), ClassID(), {{IID_IACTIONCOMPONENT, ImplementationID(0xBE01)}}}, kPlugIn));
        for (int s = 0; s < services; ++s)
            static_cast<void>(om.RegisterClass({ClassID(0xBE20 + static_cast<uint32_t>(s)), ClassID(), {{IID_ISUPPRESSEDUI, ImplementationID(0xBE02)}}}, kPlugIn));
        const wchar_t* menus[] = {L"Main:&Tern", L"Main:&Tern:Check In", L"Main:&Type:&Font", L"Main:&Edit",
                                  L"Main:&Layout", L"Main:&Window:Tern"};
        for (int i = 0; i < kActions; ++i) {
            ActionID id(0xBE100 + static_cast<uint32_t>(i));
            // Ten actions go to each menu, and since 6 is even each menu draws on one component: i
            // = 8 gives the third menu and class 0xBE10.
            ActionDefinition def{id, menus[i % 6], L"Entry", ClassID(0xBE10 + static_cast<uint32_t>(i % 2)), double(i)};
            static_cast<void>(RegisterAction(kPlugIn, def));
            actions.push_back(id);
        }
    }
    ~Setup()
    {
        // Everything was registered under kPlugIn, so these two calls clear it and the next run
        // can use the same IDs again.
        UnregisterActions(kPlugIn);
        GetObjectModel().UnregisterPlugin(kPlugIn);
    }
};

void BM_HostUiMenuUpdate(benchmark::State& state)
{
    Setup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ActionManager::UpdateActionStates(setup.actions));
    state.SetLabel(std::to_string(state.range(0)) + " suppressed-UI services");
}
BENCHMARK(BM_HostUiMenuUpdate)->Arg(0)->Arg(2);

} // namespace hostuiactionsbench

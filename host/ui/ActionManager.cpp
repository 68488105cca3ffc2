/*
 * Works out the state each asked action shows, and runs an action only when that state allows it.
 * An update has two passes: it groups the actions by component class and lets each component write
 * its own list, then lays the suppressed-UI answers over the results. Suppression comes last, so a
 * component cannot switch a suppressed action back on. Menu updates, single states and
 * InvokeAction all go through UpdateActionStates, so they follow the same rules.
 */
#include "ui/ActionManager.h"

#include "app/ActiveContext.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"
#include "ui/ActionTable.h"
#include "ui/StringTables.h"
#include "ui/SuppressedUIServices.h"

#include <algorithm>
#include <map>
#include <optional>

namespace host {

ActionContext ActionContext::Current()
{
    return ActionContext(ActiveContext::ContextDocument(), ActiveContext::ContextWorkspace());
}

SelectionManager* ActionContext::GetContextSelection() const
{
    SelectionManager* manager = SelectionManager::Get();
    // Databases are compared, not UIDs. The test of mDocument.db keeps an empty context from
    // matching a manager that has no document either, where null would equal null.
    return manager && mDocument.db && manager->GetContextDocument().db == mDocument.db ? manager : nullptr;
}

LayoutView* ActionContext::GetContextView() const
{
    LayoutView* view = LayoutView::Front();
    return view && mDocument.db && view->GetDataBase() == mDocument.db ? view : nullptr;
}

std::vector<ActionStatus> ActionManager::UpdateActionStates(const std::vector<ActionID>& actions, PMPoint mousePoint,
                                                            IPMUnknown* widget, const SuppressedUIServices* services)
{
    const ActionTable& table = ActionTable::Current();
    const ActionContext context = ActionContext::Current();
    std::vector<ActionStatus> out(actions.size());

    // One state list per component class, in the order the classes first come.
    struct ComponentRound {
        ClassID component;
        ActionStateList list;
        std::vector<size_t> slots; // indexes into `out`
    };
    // Copies: a component may change the registrations (and so the table) while it runs.
    std::vector<ComponentRound> rounds;
    std::vector<PMString> texts(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        out[i].action = actions[i];
        const ActionTable::Entry* e = table.Find(actions[i]);
        // An unknown action keeps the defaults of ActionStatus (not known, state 0) and joins no
        // round, so no component is asked about it.
        if (!e) continue;
        texts[i] = e->def.text;
        out[i].known = true;
        out[i].menuPath = e->def.menuPath;
        // Components X, Y, X for actions 0, 1, 2 give two rounds: X with slots 0 and 2, Y with
        // slot 1. Add and push_back go in pairs, so entry k of a round's list belongs to
        // out[slots[k]].
        auto r = std::find_if(rounds.begin(), rounds.end(), [&](const ComponentRound& x) { return x.component == e->def.component; });
        if (r == rounds.end()) r = rounds.insert(rounds.end(), ComponentRound{e->def.component, {}, {}});
        r->list.Add(actions[i], e->def.defaultState);
        r->slots.push_back(i);
    }
    for (ComponentRound& r : rounds) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(r.component);
        InterfacePtr<IActionComponent> component(obj.get());
        if (component) component->UpdateActionStates(context, &r.list, mousePoint, widget);
        for (int32_t k = 0; k < r.list.Length(); ++k) {
            const size_t slot = r.slots[static_cast<size_t>(k)];
            ActionStatus& s = out[slot];
            s.state = component ? r.list.GetNthActionState(k) : kActionDisabled;
            s.text = ShownText(r.list.HasNthActionName(k) ? r.list.GetNthActionName(k) : texts[slot]);
        }
    }

    std::optional<SuppressedUIServices> own;
    if (!services) services = &own.emplace();
    if (services->empty()) return out;
    struct PathAnswer {
        bool disabled, hidden;
    };
    // Answers by menu path, so entries that share a menu ask the services once.
    std::map<std::wstring, PathAnswer> paths;
    for (ActionStatus& s : out) {
        if (!s.known) continue;
        if (services->IsActionHidden(s.action)) s.hidden = true;
        // Writes the whole state, so a check mark goes too: 3 becomes 0. Hiding leaves the state
        // alone, and IsEnabled tests the hidden flag itself.
        if (services->IsActionDisabled(s.action)) s.state = kActionDisabled;
        if (s.menuPath.empty()) continue;
        auto p = paths.find(s.menuPath);
        if (p == paths.end())
            p = paths.emplace(s.menuPath, PathAnswer{services->IsMenuPathDisabled(s.menuPath), services->IsMenuPathHidden(s.menuPath)})
                    .first;
        if (p->second.hidden) s.hidden = true;
        if (p->second.disabled) s.state = kActionDisabled;
    }
    return out;
}

std::vector<ActionStatus> ActionManager::UpdateMenuStates()
{
    std::vector<ActionID> actions;
    for (const ActionTable::Entry& e : ActionTable::Current().Entries())
        if (!e.def.menuPath.empty()) actions.push_back(e.def.action);
    return UpdateActionStates(actions);
}

ActionStatus ActionManager::ActionState(ActionID action) { return UpdateActionStates({action}).front(); }

bool ActionManager::InvokeAction(ActionID action, PMPoint mousePoint, IPMUnknown* widget)
{
    if (!UpdateActionStates({action}, mousePoint, widget).front().IsEnabled()) return false;
    // Looked up after the update, since a component may have changed the registrations while it
    // ran and Current() then rebuilds the table.
    const ActionTable::Entry* e = ActionTable::Current().Find(action);
    if (!e) return false;
    ObjRef<HostObject> obj = GetObjectModel().CreateObject(e->def.component);
    InterfacePtr<IActionComponent> component(obj.get());
    if (!component) return false;
    component->DoAction(ActionContext::Current(), action, mousePoint, widget);
    return true;
}

} // namespace host

/*
 * Fetches the logged-in user's privileges from the server and answers whether one is granted. Load
 * runs the command and passes its two lists to Append, which turns the records into groups in two
 * tables, one searched by group key and one by scope key. HasPrivilege and HasStagePrivilege only
 * read those tables; both ask the scope's group first and fall back to the plain group when the
 * scope has no say. While the tables are empty, both answer false.
 */
#include "TernPrivilegesModel.h"

#include "SCCoreCommands.h"
#include "SoapData.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernImplementationFactory.h"

namespace {

// Fields of the server's privilege records.
constexpr size_t kGroupKey = 1, kGroupPrivileges = 2;
constexpr size_t kPrivilegeId = 0, kPrivilegeValue = 3, kPrivilegeHasStages = 6, kPrivilegeStages = 7;
constexpr size_t kStageId = 0, kStageValue = 1;

// Copies plain integers out of the records, so the groups hold no pointer into the command's
// answer. A null list adds nothing.
void AppendGroups(ovs__array* list, std::vector<std::unique_ptr<TernPrivilegeGroup>>& into)
{
    if (!list) return;
    for (int i = 0; i < list->__size; ++i) {
        ovs__array* groupArray = list->GetArrayAt(i);
        if (!groupArray) continue; // not a record
        SoapData group(groupArray);
        auto g = std::make_unique<TernPrivilegeGroup>();
        g->key = group.GetInt(kGroupKey);
        for (int p = 0, n = group.GetListCount(kGroupPrivileges); p < n; ++p) {
            SoapData privilege(0);
            if (!group.GetListItem(kGroupPrivileges, p, privilege)) continue;
            auto e = std::make_unique<TernPrivilegeEntry>();
            e->privilegeId = privilege.GetInt(kPrivilegeId);
            e->value = privilege.GetInt(kPrivilegeValue);
            e->hasStages = privilege.GetInt(kPrivilegeHasStages);
            for (int s = 0, m = privilege.GetListCount(kPrivilegeStages); s < m; ++s) {
                SoapData stage(0);
                if (!privilege.GetListItem(kPrivilegeStages, s, stage)) continue;
                auto etapa = std::make_unique<Etapa>();
                etapa->stageId = stage.GetInt(kStageId);
                etapa->value = stage.GetInt(kStageValue);
                e->stages[etapa->stageId] = std::move(etapa); // a later record replaces
            }
            g->entries.push_back(std::move(e));
        }
        into.push_back(std::move(g));
    }
}

// The first group with the key wins; a second one with the same key, as after two Append calls, is
// not consulted.
const TernPrivilegeGroup* FindGroup(const std::vector<std::unique_ptr<TernPrivilegeGroup>>& list, int key)
{
    for (const auto& g : list)
        if (g->key == key) return g.get();
    return nullptr;
}

// 1 granted, 0 denied, -1 the group has no entry that decides.
int FirstEntryDecides(const TernPrivilegeGroup* group, int privilegeId)
{
    if (!group) return -1;
    for (const auto& e : group->entries)
        if (e->privilegeId == privilegeId) return e->value == 1 ? 1 : 0;
    return -1;
}

// Skips entries whose value is not 1, and the first granting one is final. Without stages it
// grants at once; with stages, a stage missing from its map gives 0, not -1, so the caller does
// not fall back to the plain group.
int GrantingEntryDecides(const TernPrivilegeGroup* group, int privilegeId, int stageId)
{
    if (!group) return -1;
    for (const auto& e : group->entries) {
        if (e->privilegeId != privilegeId || e->value != 1) continue;
        if (!e->hasStages) return 1;
        auto it = e->stages.find(stageId);
        return it != e->stages.end() && it->second->value == 1 ? 1 : 0;
    }
    return -1;
}

} // namespace

void TernPrivilegeTable::Load()
{
    SCGetUserPrivileges command;
    command.SetPrivilegesUserId(TernLoginData::Instance().GetUserId());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) return; // reported; the table stays as it was
    ovs__array* data = command.GetData();
    if (!data) return;
    // The answer is the whole set: a withdrawn privilege must not stay granted.
    mByGroup.clear();
    mByScope.clear();
    Append(data->GetArrayAt(0), data->GetArrayAt(1));
}

void TernPrivilegeTable::Append(ovs__array* groupList, ovs__array* scopeList)
{
    AppendGroups(groupList, mByGroup);
    AppendGroups(scopeList, mByScope);
}

// Example: scope 5 has the privilege with value 0 and group 2 has it with value 1. With groupKey
// 2, scopeKey 5 gives false, while scopeKey 0, or a scope without that entry, gives true.
bool TernPrivilegeTable::HasPrivilege(int privilegeId, int groupKey, int scopeKey) const
{
    if (scopeKey != 0) {
        int d = FirstEntryDecides(FindGroup(mByScope, scopeKey), privilegeId);
        if (d >= 0) return d == 1;
    }
    return FirstEntryDecides(FindGroup(mByGroup, groupKey), privilegeId) == 1;
}

// A scope group with only denying entries for the privilege yields -1, so here, unlike in
// HasPrivilege, the plain group can still grant it.
bool TernPrivilegeTable::HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const
{
    if (scopeKey != 0) {
        int d = GrantingEntryDecides(FindGroup(mByScope, scopeKey), privilegeId, stageId);
        if (d >= 0) return d == 1;
    }
    return GrantingEntryDecides(FindGroup(mByGroup, groupKey), privilegeId, stageId) == 1;
}

TERN_REGISTER_IMPLEMENTATION(TernPrivilegesModelImpl, ITernPrivileges, tern::kTernPrivilegesModelImpl);

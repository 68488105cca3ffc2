// The user's privileges: groups of granted rights, by group and by scope.
#pragma once
#include "ITernPrivileges.h"
#include "soapH.h"

#include <map>
#include <memory>
#include <vector>

struct Etapa {
    int stageId = 0;
    int value = 0; // 1 = granted
};

struct TernPrivilegeEntry {
    int privilegeId = 0;
    int value = 0;     // 1 = granted
    int hasStages = 0; // not 0: the grant depends on the workflow stage
    std::map<int, std::unique_ptr<Etapa>> stages;
};

struct TernPrivilegeGroup {
    int key = 0;
    std::vector<std::unique_ptr<TernPrivilegeEntry>> entries;
};

class TernPrivilegeTable {
public:
    // Runs the user-privileges command for the logged-in user and replaces the table with
    // its groups; a failed command leaves the table as it was.
    void Load();
    // Appends the groups of the command's two result lists (group list, scope list).
    void Append(ovs__array* groupList, ovs__array* scopeList);

    // The first entry with the privilege decides, in the scope group (when a scope is
    // given) and else in the group.
    bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const;
    // Looks past denying entries for one that grants, at the given stage when the grant
    // depends on it.
    bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const;

private:
    std::vector<std::unique_ptr<TernPrivilegeGroup>> mByGroup;
    std::vector<std::unique_ptr<TernPrivilegeGroup>> mByScope;
};

class TernPrivilegesModelImpl : public host::CPMUnknown<ITernPrivileges> {
public:
    using CPMUnknown::CPMUnknown;
    void Load() override { mTable.Load(); }
    bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const override
    {
        return mTable.HasStagePrivilege(privilegeId, stageId, groupKey, scopeKey);
    }
    bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const override
    {
        return mTable.HasPrivilege(privilegeId, groupKey, scopeKey);
    }

private:
    TernPrivilegeTable mTable;
};

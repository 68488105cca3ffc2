// The user's privileges, implemented by TernCore on the session's workspace.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

class ITernPrivileges : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNPRIVILEGES;

    // Runs the user-privileges command and rebuilds the privilege groups.
    virtual void Load() = 0;
    virtual bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const = 0;
    virtual bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const = 0;
};

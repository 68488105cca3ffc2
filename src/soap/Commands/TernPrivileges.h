// Process-wide facade over TernCore's privileges; unbound, nothing is granted.
#pragma once
#include <memory>

class TernPrivileges {
public:
    class Impl;

    static TernPrivileges& Instance();
    ~TernPrivileges();
    TernPrivileges(const TernPrivileges&) = delete;
    TernPrivileges& operator=(const TernPrivileges&) = delete;

    // Binds the privileges of the session's workspace; done when the facade is made.
    void Open();
    void Close();
    void Load();
    bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const;
    bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const;

private:
    TernPrivileges();
    std::unique_ptr<Impl> mImpl;
};

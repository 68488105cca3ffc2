/*
 * Puts in-memory login data and privileges on the host's workspace boss, so tests can run without
 * the real ones. RegisterFakeTernCore gives the object model a create and a delete function per
 * class and adds both to the boss under their interface ids. WorkspaceFake then reaches the
 * concrete object behind an interface, where a test sets values or grants and calls Reset between
 * tests.
 */
#pragma once
// Test implementations of TernCore's workspace interfaces, added to the
// host's session workspace.
#include "ITernLoginData.h"
#include "ITernPrivileges.h"
#include "app/Session.h"

#include <map>
#include <tuple>

namespace terntest {

class FakeLoginData : public host::CPMUnknown<ITernLoginData> {
public:
    using CPMUnknown::CPMUnknown;
// Each entry of the pair list expands to a setter, a getter and a value-initialised member; Reset
// walks the same list, so a new pair is stored and cleared without edits here.
#define FAKE_PAIR(T, Name)                                                                      \
    void Set##Name(const T& value) override { m##Name = value; }                                \
    T Get##Name() const override { return m##Name; }                                            \
    T m##Name{};
    TERN_LOGIN_DATA_PAIRS(FAKE_PAIR)
#undef FAKE_PAIR
    // Every value back to its default, for the next test.
    void Reset()
    {
#define FAKE_RESET(T, Name) m##Name = T{};
        TERN_LOGIN_DATA_PAIRS(FAKE_RESET)
#undef FAKE_RESET
    }
};

// Grants what `granted` lists: (privilege, group, scope) and (privilege, stage, group, scope).
class FakePrivileges : public host::CPMUnknown<ITernPrivileges> {
public:
    using CPMUnknown::CPMUnknown;
    void Load() override { ++loads; }
    bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const override
    {
        return staged.count({privilegeId, stageId, groupKey, scopeKey}) != 0;
    }
    bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const override
    {
        // Only the key's presence counts, not the mapped bool: an entry stored as false still
        // grants, and revoking means erasing it.
        return granted.count({privilegeId, groupKey, scopeKey}) != 0;
    }
    int loads = 0;
    std::map<std::tuple<int, int, int>, bool> granted;
    std::map<std::tuple<int, int, int, int>, bool> staged;
    void Reset()
    {
        loads = 0;
        granted.clear();
        staged.clear();
    }
};

// Registers both once per process.
inline void RegisterFakeTernCore()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID loginImpl(tern::kTernCorePrefix + 0xF01), privImpl(tern::kTernCorePrefix + 0xF02);
    auto& om = GetObjectModel();
    // The delete function undoes the casts of the create function in reverse, through the same
    // interface, so it ends at the address that new returned.
    om.RegisterImplementation(
        {loginImpl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernLoginData*>(new FakeLoginData(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeLoginData*>(static_cast<ITernLoginData*>(p)); }, nullptr, nullptr,
         PluginID()});
    om.RegisterImplementation(
        {privImpl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernPrivileges*>(new FakePrivileges(b)); },
         [](IPMUnknown* p) { delete static_cast<FakePrivileges*>(static_cast<ITernPrivileges*>(p)); }, nullptr,
         nullptr, PluginID()});
    om.RegisterAddIn({kWorkspaceBoss, {{tern::IID_ITERNLOGINDATA, loginImpl}, {tern::IID_ITERNPRIVILEGES, privImpl}}});
}

// The fake behind the session's workspace (no reference kept).
template <class Fake, class I>
Fake* WorkspaceFake(host::Session& session)
{
    host::InterfacePtr<I> ptr(session.GetWorkspace(), I::kDefaultIID);
    // The downcast is unchecked: it holds only if Fake is the class registered for I.
    return static_cast<Fake*>(ptr.get());
}

} // namespace terntest

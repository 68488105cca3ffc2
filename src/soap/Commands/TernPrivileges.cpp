/*
 * Answers privilege questions by passing them through an Impl to the ITernPrivileges bound from
 * the workspace. The first Instance() call makes the facade and tries to bind at once; if that
 * finds nothing, it stays unbound until Open() is called again.
 */
#include "TernPrivileges.h"

#include "ITernPrivileges.h"
#include "TernWorkspaceBinding.h"

class TernPrivileges::Impl {
public:
    virtual ~Impl() = default;
    virtual void Load() = 0;
    virtual bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const = 0;
    virtual bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const = 0;
    virtual void Close() = 0;
    virtual void Open() = 0;
};

namespace {

using tern_facade::Binding;
using tern_facade::QueryWorkspace;

class TernPrivilegesImpl final : public TernPrivileges::Impl {
public:
    // The member binding is already constructed when this body runs, and the class is final, so
    // the virtual call reaches the Open() below.
    TernPrivilegesImpl() { Open(); }
    void Load() override
    {
        // Without a binding this does nothing, and the caller gets no sign of it.
        if (ITernPrivileges* p = mPrivileges.Get())
            p->Load();
    }
    bool HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const override
    {
        ITernPrivileges* p = mPrivileges.Get();
        // The null test comes first, so a missing binding reads as a refusal; callers cannot tell
        // it from a privilege that was really denied.
        return p && p->HasStagePrivilege(privilegeId, stageId, groupKey, scopeKey);
    }
    bool HasPrivilege(int privilegeId, int groupKey, int scopeKey) const override
    {
        ITernPrivileges* p = mPrivileges.Get();
        return p && p->HasPrivilege(privilegeId, groupKey, scopeKey);
    }
    void Close() override { mPrivileges.Reset(nullptr); }
    void Open() override
    {
        mPrivileges.Reset(static_cast<ITernPrivileges*>(QueryWorkspace(tern::IID_ITERNPRIVILEGES)));
    }

private:
    Binding<ITernPrivileges> mPrivileges;
};

} // namespace

TernPrivileges& TernPrivileges::Instance()
{
    static TernPrivileges instance;
    return instance;
}

TernPrivileges::TernPrivileges() : mImpl(std::make_unique<TernPrivilegesImpl>()) {}
TernPrivileges::~TernPrivileges() = default;

void TernPrivileges::Open() { mImpl->Open(); }
void TernPrivileges::Close() { mImpl->Close(); }
void TernPrivileges::Load() { mImpl->Load(); }

bool TernPrivileges::HasPrivilege(int privilegeId, int groupKey, int scopeKey) const
{
    return mImpl->HasPrivilege(privilegeId, groupKey, scopeKey);
}

bool TernPrivileges::HasStagePrivilege(int privilegeId, int stageId, int groupKey, int scopeKey) const
{
    return mImpl->HasStagePrivilege(privilegeId, stageId, groupKey, scopeKey);
}

/*
 * Keeps the user's name as a persistent add-in of the session workspace. Reading looks the add-in
 * up and copies the name out, while setting also opens a transaction on the session database
 * around the change. The add-in's stream function serves both directions, behind a version number.
 */
#include "app/WorkspaceUser.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/HostStream.h"
#include "core/InterfacePtr.h"

namespace host {

namespace {

constexpr ImplementationID kUserSettingsImpl{0xA42A};
constexpr uint32_t kStateVersion = 1;

class UserSettings : public CPMUnknown<IUserSettings> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring GetUserName() const override { return mName; }
    void SetUserName(const std::wstring& name) override
    {
        // The same name again ends here, without a PreDirty.
        if (name == mName) return;
        PreDirty();
        mName = name;
    }
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* self = static_cast<UserSettings*>(static_cast<IUserSettings*>(p));
        uint32_t version = kStateVersion;
        s.XferInt(version);
        // Thrown before the name is touched. During WorkspaceFile::Load this happens in the
        // scratch pass, so the whole file is then ignored, not just this state.
        if (s.IsReading() && version > kStateVersion) throw StreamError("user settings of a newer format");
        s.XferWString(self->mName);
    }

private:
    std::wstring mName;
};

} // namespace

std::wstring WorkspaceUser::GetUserName()
{
    InterfacePtr<IUserSettings> settings(Session::CurrentWorkspace());
    return settings ? settings->GetUserName() : std::wstring();
}

ErrorCode WorkspaceUser::SetUserName(const std::wstring& name)
{
    Session* session = Session::Get();
    InterfacePtr<IUserSettings> settings(Session::CurrentWorkspace());
    if (!settings) return kFailure;
    // Opened only once the add-in is found, and held until the function returns, so that
    // SetUserName runs inside it.
    DatabaseTransaction txn(session->GetSessionDatabase());
    settings->SetUserName(name);
    return kSuccess;
}

void RegisterWorkspaceUserClasses(ObjectModel& om)
{
    om.RegisterImplementation(
        {kUserSettingsImpl, [](HostObject* b) -> IPMUnknown* { return static_cast<IUserSettings*>(new UserSettings(b)); },
         [](IPMUnknown* p) { delete static_cast<UserSettings*>(static_cast<IUserSettings*>(p)); }, nullptr,
         &UserSettings::ReadWrite, PluginID()});
    // Puts the interface on the workspace's class, which is also what lets WorkspaceFile::Load
    // match a saved name to it.
    om.RegisterAddIn({kWorkspaceBoss, {{IID_IUSERSETTINGS, kUserSettingsImpl}}});
}

} // namespace host

// The session workspace's user settings (interface IID_IUSERSETTINGS): the user name the
// host knows its user by. Kept in the workspace file; empty until set.
#pragma once

#include "core/ObjectModel.h"

#include <string>

namespace host {

constexpr InterfaceID IID_IUSERSETTINGS{0xA429};

class IUserSettings : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IUSERSETTINGS;
    virtual std::wstring GetUserName() const = 0;
    // A persistent change: call it inside a transaction of the workspace's database.
    virtual void SetUserName(const std::wstring& name) = 0;
};

namespace WorkspaceUser {
// The session workspace's user name; empty without a session.
std::wstring GetUserName();
// Sets it inside one transaction of the session database; kFailure without a session.
[[nodiscard]] ErrorCode SetUserName(const std::wstring& name);
} // namespace WorkspaceUser

void RegisterWorkspaceUserClasses(ObjectModel& om);

} // namespace host

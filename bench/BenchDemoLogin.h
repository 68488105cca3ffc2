// Logs the demo user ("demo") in on the server of the process's client configuration
// (TernCore's login data opened first) and keeps the session in `session`'s workspace
// login data: false when the workspace has none or the server refused.
#pragma once
#include "ITernLoginData.h"
#include "SCCoreCommands.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

[[nodiscard]] inline bool BenchDemoLogin(host::Session& session)
{
    TernLoginData::Instance().Open();
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    SCLogin login;
    login.SetClientKind(2);
    login.SetUserName(L"demo");
    login.SetPassword(L"demo");
    login.SetClientVersionNumbers();
    TernServerCall call;
    if (!data || !call.Execute(login, nullptr, ShowErrors::No))
        return false;
    data->SetSessionId(login.GetSessionId());
    data->SetUserId(login.GetLoggedUserId());
    data->SetUserName(L"demo");
    return true;
}

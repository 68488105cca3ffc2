/*
 * Keeps the one offline login and the table of known users, and links both to documents and to the
 * idle task. A login fills the state through OvLocalLoginDialog; a document whose entry
 * contradicts it ends the login and raises mLoginRequested. The dialog is not opened at that
 * point: CheckLogin, called by the idle task, takes up the request and shows it.
 */
#include "OvLocalLoginUtils.h"

#include "OvLocalLoginDialog.h"
#include "OvMessageBoxes.h"
#include "OvPasswordVerifier.h"
#include "TernErrorManager.h"
#include "TernLocalLoginHook.h"
#include "OvTranslate.h"
#include "TernLoginData.h"

#include "ui/ToolBox.h"

OvLocalLoginUtils::OvLocalLoginUtils()
{
    // The lambdas fetch the instance when they are called. They must not run inside this
    // constructor, where GetInstance() would re-enter the initialisation of its own static.
    TernSetLocalLoginProvider([](TernLocalLogin& login) {
        const OvLocalLoginUtils& self = GetInstance();
        if (!self.IsLoggedIn())
            return false;
        login.userName = TernLoginData::Instance().GetUserName();
        login.password = self.mPassword;
        return true;
    });
    TernSetLocalLoginRequester([] { GetInstance().RequestLogin(); });
}

OvLocalLoginUtils& OvLocalLoginUtils::GetInstance()
{
    static OvLocalLoginUtils instance;
    return instance;
}

bool OvLocalLoginUtils::IsOfflineMode() const
{
    return TernLoginData::Instance().IsOffline();
}

bool OvLocalLoginUtils::IsLoggedIn() const
{
    // mActive survives a change to online mode, so the same login counts again once the session is
    // offline.
    return mActive && IsOfflineMode();
}

bool OvLocalLoginUtils::Login()
{
    OvLocalLoginDialog dialog;
    const int32_t result = RunModalDialog(dialog, Translate(L"Login"), false);
    // A window closed otherwise also ends with 0: only the login button logs in.
    return result == 0 && dialog.LoggedIn();
}

bool OvLocalLoginUtils::CheckUserPassword(const std::wstring& name, const std::wstring& password)
{
    const auto known = mUsers.find(name);
    if (known != mUsers.end())
        return OvPasswordVerifier::Matches(known->second, password);
    std::wstring verifier = OvPasswordVerifier::Make(password);
    // Without a verifier nothing is learned and the login is refused.
    if (verifier.empty())
        return false;
    mUsers.emplace(name, std::move(verifier));
    return true;
}

void OvLocalLoginUtils::Merge(const OvLocalUsers& users)
{
    for (const auto& [name, verifier] : users)
        mUsers[name] = verifier;
}

void OvLocalLoginUtils::LoadDocumentUsers(const host::UIDRef& document)
{
    OvLocalLoginDocData data(document);
    Merge(data.Users());
}

void OvLocalLoginUtils::SaveDocumentUsers(const host::UIDRef& document)
{
    OvLocalLoginDocData data(document);
    // Only memory changes here; the destructor of `data` writes the record on return.
    data.SetUsers(mUsers);
}

void OvLocalLoginUtils::CheckDocumentUser(const host::UIDRef& document)
{
    if (!IsOfflineMode())
        return;
    OvLocalUsers users;
    {
        OvLocalLoginDocData data(document);
        users = data.Users();
    }
    const auto ours = users.find(TernLoginData::Instance().GetUserName());
    // Only a logged-in user is logged out, so the message comes once per login.
    if (mActive && ours != users.end() && !OvPasswordVerifier::Matches(ours->second, mPassword)) {
        TernErrorManager::Instance().ShowWarning(
            Translate(L"Indications Layer"), Translate(L"Tern will do logout because this document uses your user name "
                                                       L"but different password.\n Please login again with correct "
                                                       L"password."));
        mActive = false;
        mLoginRequested = true;
    }
    // Comes after the check, because the document's verifier replaces the known one under the same
    // name; the next login is then tested against the document's password.
    Merge(users);
}

void OvLocalLoginUtils::CheckLogin()
{
    if (!mLoginRequested)
        return;
    // Cleared before the dialog opens: its modal loop can run the idle task again, and a request
    // still set would open a second dialog inside the first.
    mLoginRequested = false;
    if (!IsOfflineMode() || IsLoggedIn())
        return;
    if (Login())
        return;
    host::ToolBox& tools = host::GetToolBox();
    if (host::ITool* tool = tools.QueryTool(host::kTextSelectionSlot))
        (void)tools.SetActiveTool(tool, host::kTextSelectionSlot);
}

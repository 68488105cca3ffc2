// Local login of the annotation user while the session is offline. The users known on
// this machine (name -> password verifier) grow with logins and with the documents
// checked; they are kept in memory and in documents only. The logged-in user's password
// stays in memory, for the check of documents that carry the same name. Main thread only.
#pragma once
#include "OvLocalLoginDocData.h"
#include "core/HostIds.h"

#include <string>

class OvLocalLoginUtils {
public:
    static OvLocalLoginUtils& GetInstance();
    OvLocalLoginUtils(const OvLocalLoginUtils&) = delete;
    OvLocalLoginUtils& operator=(const OvLocalLoginUtils&) = delete;

    // The session works without the server.
    bool IsOfflineMode() const;
    // A local user is logged in and the session is offline.
    bool IsLoggedIn() const;
    void SetLoggedIn(bool loggedIn) { mActive = loggedIn; }
    // Ends the local login; the user name and the password in memory stay.
    void Logout() { mActive = false; }
    // Shows the login dialog; true when a user logged in through it.
    bool Login();

    // A known name: true when `password` is its password. An unknown name is learned with
    // `password` and accepted.
    bool CheckUserPassword(const std::wstring& name, const std::wstring& password);
    // The password of the user who logged in last.
    void SetLoginPassword(const std::wstring& password) { mPassword = password; }
    const std::wstring& CurrentPassword() const { return mPassword; }

    // Merges the document's users into the known users (a document's entry wins).
    void LoadDocumentUsers(const host::UIDRef& document);
    // Replaces the document's users by the known users.
    void SaveDocumentUsers(const host::UIDRef& document);
    // Offline, when the document becomes the front one: a document that holds the
    // logged-in user's name with another password logs that user out (with a message)
    // and asks for a login; the document's users are merged in any case.
    void CheckDocumentUser(const host::UIDRef& document);

    // The login-request flag, raised by a forced logout and read by the idle task.
    bool IsLoginRequested() const { return mLoginRequested; }
    void RequestLogin() { mLoginRequested = true; }
    void ClearLoginRequest() { mLoginRequested = false; }
    // When a login was requested: clears the request and, offline with nobody logged in,
    // shows the dialog; cancelled, the host's text tool becomes the active tool.
    void CheckLogin();

    const OvLocalUsers& KnownUsers() const { return mUsers; }

private:
    // Reports the local login to the annotations' ownership test (TernLocalLoginHook.h).
    OvLocalLoginUtils();
    void Merge(const OvLocalUsers& users);

    OvLocalUsers mUsers;
    std::wstring mPassword;
    bool mActive = false;
    bool mLoginRequested = false;
};

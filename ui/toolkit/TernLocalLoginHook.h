// The local login as the rooms see it: the shell's local login installs a provider, which
// reports the login in force, and a requester, which asks for the login dialog. Without
// them no local login is in force and a request does nothing. Main thread only.
#pragma once
#include <functional>
#include <string>

// A local login: the name and the password it was given.
struct TernLocalLogin {
    std::wstring userName;
    std::wstring password;
};

// Installs (or, with an empty function, removes) the provider: true and the login when one
// is in force.
void TernSetLocalLoginProvider(std::function<bool(TernLocalLogin&)> provider);
// The login in force; false (and `login` untouched) when none is.
bool TernCurrentLocalLogin(TernLocalLogin& login);

// Installs (or, with an empty function, removes) the requester.
void TernSetLocalLoginRequester(std::function<void()> requester);
// Asks for a local login: the shell's idle task then shows the login dialog when the
// session is offline and nobody is logged in locally.
void TernRequestLocalLogin();

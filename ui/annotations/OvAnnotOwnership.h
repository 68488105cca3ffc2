// Whether the current user may change an annotation. Under a server login: the login's
// user id equals the shape's owner id. Under a local login: the shape's created-by name
// equals the login name and the shape's local-login field matches the login's password:
// a verifier is checked once per distinct verifier and login (the answer is remembered,
// as PBKDF2 is slow on purpose); a clear value of an older record is compared in constant
// time. Main thread only.
#pragma once
#include <cstdint>
#include <string>

class OvAnnotShape;

// The login a shape is judged against.
struct OvAnnotLogin {
    bool local = false;          // a local login of the annotation user (the session is offline)
    uint32_t userId = 0;         // the server login's user id
    std::wstring userName;       // the local login's name
    std::wstring password;       // the local login's password
};

bool CanUserModify(const OvAnnotShape& shape, const OvAnnotLogin& login);
// The same against the current login (OvCurrentAnnotLogin).
bool CanUserModify(const OvAnnotShape& shape);

// The current login: the local login in force (TernLocalLoginHook.h), else the server
// login's user id from the login data.
OvAnnotLogin OvCurrentAnnotLogin();

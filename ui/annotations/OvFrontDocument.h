// The front document of the session, for the overlay tools.
#pragma once
#include "app/Session.h"

// The front document's reference; null without a session or a front document.
inline host::UIDRef OvFrontDocument()
{
    host::Session* session = host::Session::Get();
    return session ? session->GetFrontDocument() : host::UIDRef();
}

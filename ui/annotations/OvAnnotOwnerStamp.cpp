/*
 * Writes the current login into a shape as its owner, then touches the shape. The local branch
 * adds a verifier, which is kept in a static and shared by later stamps.
 */
#include "OvAnnotOwnerStamp.h"

#include "OvAnnotOwnership.h"
#include "OvPasswordVerifier.h"
#include "TernLoginData.h"
#include "annotations/OvAnnotShape.h"

#include <string>

namespace {

// The verifier of the local login it was made under.
struct LoginVerifier {
    std::wstring name;
    std::wstring password;
    std::wstring verifier;
};

const std::wstring& VerifierOf(const OvAnnotLogin& login)
{
    static LoginVerifier made;
    // Remade when the name or password differs from the last call, or when no verifier is held
    // yet. Three shapes stamped under one local login thus share one verifier, provided Make
    // returned a non-empty one.
    if (made.verifier.empty() || made.name != login.userName || made.password != login.password) {
        made.name = login.userName;
        made.password = login.password;
        made.verifier = OvPasswordVerifier::Make(login.password);
    }
    return made.verifier;
}

} // namespace

void OvStampAnnotOwner(OvAnnotShape& shape)
{
    TernLoginData& data = TernLoginData::Instance();
    const uint32_t userId = static_cast<uint32_t>(data.GetUserId());
    const OvAnnotLogin login = OvCurrentAnnotLogin();
    if (login.local)
        shape.SetOwner(userId, login.userName, VerifierOf(login));
    else
        shape.SetOwner(userId, data.GetLoginText14(), std::wstring());
    shape.Touch();
}

bool OvCanCreateAnnotations() { return !TernLoginData::Instance().IsOffline() || OvCurrentAnnotLogin().local; }

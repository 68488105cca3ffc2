/*
 * Judges a shape against a login that is passed in or read fresh. Local logins go through a
 * function static that remembers answers for one name and password at a time, so a run over many
 * shapes hashes once per stored verifier. The static has no lock and relies on single-threaded
 * use.
 */
#include "OvAnnotOwnership.h"

#include "OvPasswordVerifier.h"
#include "TernLocalLoginHook.h"
#include "TernLoginData.h"
#include "annotations/OvAnnotShape.h"

#include <openssl/crypto.h>

#include <map>
#include <utility>

namespace {

// The verifiers checked under one local login, with their answers.
struct VerifierAnswers {
    std::wstring name;
    std::wstring password;
    std::map<std::wstring, bool> answers;
};

VerifierAnswers& Answers()
{
    static VerifierAnswers answers;
    return answers;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    // CRYPTO_memcmp needs equal lengths, and its time does not depend on where the bytes differ,
    // so only a length mismatch returns early.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size() * sizeof(wchar_t)) == 0;
}

bool MatchesLocalPassword(const std::wstring& stored, const OvAnnotLogin& login)
{
    if (!OvPasswordVerifier::IsVerifier(stored))
        return SameText(stored, login.password); // a clear value of an older record
    VerifierAnswers& cache = Answers();
    // The answers are keyed by verifier alone, so they must go when the login changes; otherwise
    // one password's result would be given for another.
    if (cache.name != login.userName || cache.password != login.password) {
        cache.answers.clear();
        cache.name = login.userName;
        cache.password = login.password;
    }
    auto it = cache.answers.find(stored);
    if (it == cache.answers.end())
        it = cache.answers.emplace(stored, OvPasswordVerifier::Matches(stored, login.password)).first;
    return it->second;
}

} // namespace

bool CanUserModify(const OvAnnotShape& shape, const OvAnnotLogin& login)
{
    if (!login.local)
        return login.userId == shape.GetOwnerId();
    // The name test comes first, so shapes of other users never cost a slow verifier check.
    if (shape.GetCreatedBy() != login.userName)
        return false;
    return MatchesLocalPassword(shape.GetLocalPassword(), login);
}

bool CanUserModify(const OvAnnotShape& shape) { return CanUserModify(shape, OvCurrentAnnotLogin()); }

OvAnnotLogin OvCurrentAnnotLogin()
{
    OvAnnotLogin login;
    if (TernLocalLogin local; TernCurrentLocalLogin(local)) {
        login.local = true;
        login.userName = std::move(local.userName);
        login.password = std::move(local.password);
        return login;
    }
    login.userId = static_cast<uint32_t>(TernLoginData::Instance().GetUserId());
    return login;
}

// Salted password verifiers: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", made
// with PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, a 16-byte random salt and
// 100,000 iterations. Thread-safe.
#pragma once
#include <string>

namespace OvPasswordVerifier {

constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// A new verifier of `password` with a fresh salt; empty when no random salt could be had.
[[nodiscard]] std::wstring Make(const std::wstring& password);
// True when `text` has the verifier form (prefix, a positive iteration count, even-length
// hex salt, a hash of kHashBytes).
bool IsVerifier(const std::wstring& text);
// True when `verifier` is a verifier made from `password` (compared in constant time).
bool Matches(const std::wstring& verifier, const std::wstring& password);

} // namespace OvPasswordVerifier

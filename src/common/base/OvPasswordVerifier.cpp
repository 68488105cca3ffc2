/*
 * Makes and checks text records that hold an iteration count, a salt and a derived hash. Make
 * draws a salt, derives the hash and joins the parts as text. Matches parses such a record,
 * derives again with the stored salt and count, and compares the hashes. IsVerifier runs the same
 * parser, so both accept exactly the same form.
 */
#include "OvPasswordVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <boost/locale/encoding_utf.hpp>

#include <cstdint>
#include <vector>

namespace {

constexpr wchar_t kPrefix[] = L"pbkdf2-sha256$";
// An upper bound on the iterations a stored verifier may ask for, so that a crafted record
// cannot stall the main thread.
constexpr long kMaxIterations = 10000000;

std::wstring Hex(const std::vector<unsigned char>& bytes)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Decodes pairs of digits in either case: "af" gives 10 * 16 + 15 = 175. Empty or odd-length text
// is refused, so a record without a salt does not parse.
bool FromHex(const std::wstring& text, std::vector<unsigned char>& bytes)
{
    if (text.empty() || text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// After a successful Parse the salt has at least one byte and the hash exactly kHashBytes.
struct Parsed {
    long iterations = 0;
    std::vector<unsigned char> salt, hash;
};

// Splits at the "$" signs. In a record written by Make, the prefix takes 14 characters, so a = 14,
// b = 20 after "100000", and c = 53 after the 32 salt digits. On failure, out may be partly
// filled.
bool Parse(const std::wstring& text, Parsed& out)
{
    const std::wstring prefix(kPrefix);
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t a = prefix.size();
    const size_t b = text.find(L'$', a);
    if (b == std::wstring::npos) return false;
    const size_t c = text.find(L'$', b + 1);
    if (c == std::wstring::npos) return false;
    const std::wstring count = text.substr(a, b - a);
    // Nine digits at most keep n below 1,000,000,000, so the sum cannot overflow even a 32-bit
    // long.
    if (count.empty() || count.size() > 9) return false;
    long n = 0;
    for (wchar_t ch : count) {
        if (ch < L'0' || ch > L'9') return false;
        n = n * 10 + (ch - L'0');
    }
    if (n <= 0 || n > kMaxIterations) return false;
    out.iterations = n;
    // The hash part runs to the end of the text, so a further "$" or trailing characters fail as
    // non-hex digits.
    return FromHex(text.substr(b + 1, c - b - 1), out.salt) && FromHex(text.substr(c + 1), out.hash) &&
           out.hash.size() == static_cast<size_t>(OvPasswordVerifier::kHashBytes);
}

bool Derive(const std::wstring& password, const std::vector<unsigned char>& salt, long iterations,
            std::vector<unsigned char>& hash)
{
    const std::string utf8 = boost::locale::conv::utf_to_utf<char>(password);
    // The vector's size is also the number of bytes requested from PBKDF2.
    hash.assign(OvPasswordVerifier::kHashBytes, 0);
    const int ok = PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt.data(),
                                     static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                     static_cast<int>(hash.size()), hash.data());
    return ok == 1;
}

} // namespace

std::wstring OvPasswordVerifier::Make(const std::wstring& password)
{
    std::vector<unsigned char> salt(kSaltBytes), hash;
    // Without a full random salt no record is made; the caller must check for the empty result.
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !Derive(password, salt, kIterations, hash))
        return {};
    return kPrefix + std::to_wstring(kIterations) + L"$" + Hex(salt) + L"$" + Hex(hash);
}

bool OvPasswordVerifier::IsVerifier(const std::wstring& text)
{
    Parsed parsed;
    return Parse(text, parsed);
}

bool OvPasswordVerifier::Matches(const std::wstring& verifier, const std::wstring& password)
{
    Parsed parsed;
    std::vector<unsigned char> hash;
    // The stored count is used instead of kIterations, so existing records still match if that
    // constant changes.
    if (!Parse(verifier, parsed) || !Derive(password, parsed.salt, parsed.iterations, hash))
        return false;
    // Both buffers are kHashBytes long here: Derive sizes one and Parse checks the other.
    return CRYPTO_memcmp(hash.data(), parsed.hash.data(), hash.size()) == 0;
}

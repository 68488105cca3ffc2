/*
 * Loads a document's local users when the object is built and stores them when it is destroyed, so
 * its scope decides when the record is written. Only SetUsers marks the data as changed; an object
 * used just for reading writes nothing. OvUtf16Less fixes the order of the map, and with it the
 * order of the stored users, whatever the width of wchar_t.
 */
#include "OvLocalLoginDocData.h"

#include "document/OvDocBlackBoxSerializer.h"
#include "OvPasswordVerifier.h"
#include "TernIDs.h"

namespace {

constexpr int32_t kMarker = 1;

// The UTF-16 code unit sequence of one character.
int Utf16Units(wchar_t c, char16_t units[2])
{
    const uint32_t v = static_cast<uint32_t>(c);
    if (v < 0x10000) {
        units[0] = static_cast<char16_t>(v);
        return 1;
    }
    // For U+1F600, taking off 0x10000 leaves 0xF600: the upper bits 0x3D give 0xD83D and the lower
    // ten bits 0x200 give 0xDE00.
    units[0] = static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
    return 2;
}

} // namespace

// Walks both names unit by unit and refills ua or ub when its units are used up. A surrogate pair
// sorts by its units: U+1F600 starts with 0xD83D and comes before U+FF5E, although its code point
// is higher.
bool OvUtf16Less::operator()(const std::wstring& a, const std::wstring& b) const
{
    size_t i = 0, j = 0;
    char16_t ua[2], ub[2];
    int na = 0, nb = 0, ia = 0, ib = 0;
    for (;;) {
        if (ia == na) {
            // `a` has run out: it is less only when `b` still has units, so equal names give
            // false, as std::map requires of its ordering.
            if (i == a.size()) return !(j == b.size() && ib == nb);
            na = Utf16Units(a[i++], ua);
            ia = 0;
        }
        if (ib == nb) {
            if (j == b.size()) return false;
            nb = Utf16Units(b[j++], ub);
            ib = 0;
        }
        if (ua[ia] != ub[ib]) return ua[ia] < ub[ib];
        ++ia;
        ++ib;
    }
}

OvLocalLoginDocData::OvLocalLoginDocData(const host::UIDRef& document) : mDocument(document)
{
    OvDocBlackBoxSerializer in(document, false, kMarker, tern::kOvLocalLoginBlackBoxKey);
    if (in.IsValid())
        (void)Read(in); // a damaged record keeps the users read so far
}

OvLocalLoginDocData::~OvLocalLoginDocData()
{
    if (mErased || !mDirty)
        return;
    OvDocBlackBoxSerializer out(mDocument, true, kMarker, tern::kOvLocalLoginBlackBoxKey);
    (void)Write(out); // memory writes; the block is stored when `out` goes
}

void OvLocalLoginDocData::SetUsers(const OvLocalUsers& users)
{
    mUsers = users;
    mDirty = true;
}

bool OvLocalLoginDocData::Write(OvSerializer& out)
{
    if (!out.WriteInt32(static_cast<int32_t>(mUsers.size())))
        return false;
    for (const auto& [name, verifier] : mUsers)
        if (!(out.WriteWString(name) && out.WriteWString(verifier)))
            return false;
    return true;
}

bool OvLocalLoginDocData::Read(OvSerializer& in)
{
    int32_t count = 0;
    if (!in.ReadInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        std::wstring name, text;
        if (!(in.ReadWString(name) && in.ReadWString(text)))
            break;
        if (!OvPasswordVerifier::IsVerifier(text))
            text = OvPasswordVerifier::Make(text);
        // An empty text here means that no verifier was made; such a user is left out.
        if (!text.empty())
            mUsers[name] = text;
    }
    return true;
}

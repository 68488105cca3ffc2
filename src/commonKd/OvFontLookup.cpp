/*
 * Answers font questions from two sources: the font families stored in a document database and the
 * faces installed in the host's font manager. Names read from a style can be passed on to the
 * style bits or the installed-face lookup, which still cope with a missing font. Failures come
 * back as false, null or the invalid UID.
 */
#include "OvFontLookup.h"

#include "OvAttrClassIDs.h"
#include "OvAttrValues.h"

#include "model/Compose.h"
#include "model/FontFamily.h"
#include "model/TextCmds.h"

#include <sstream>

bool OvFontNamesOf(host::Database* db, const host::AttributeSet* style, std::wstring* family, std::wstring* face)
{
    const std::optional<host::UID> uid = OvGetUID(style, ovattr::kFontUID);
    // The class is checked before the object is fetched as a font family, since a valid UID may
    // belong to another kind of object. On any failure the output names stay untouched.
    if (!db || !uid || !db->IsValidUID(*uid) || db->GetClass(*uid) != host::kFontFamilyBoss) return false;
    const host::FontFamily* font = db->Get<host::FontFamily>(*uid);
    if (!font) return false;
    *family = font->GetName();
    *face = OvGetText(style, ovattr::kFontStyle).value_or(std::wstring());
    return true;
}

int32_t OvFontStyleBits(const std::wstring& family, const std::wstring& face)
{
    const host::FontFace* installed = OvFindInstalledFace(family, face);
    std::wistringstream words(installed ? installed->style : face);
    int32_t bits = 0;
    for (std::wstring word; words >> word;) {
        // Whole words are compared, so "Bold Italic" gives 2 | 1 = 3, while "Semibold" gives 0.
        if (host::EqualNoCase(word, L"Bold")) bits |= 2;
        if (host::EqualNoCase(word, L"Italic") || host::EqualNoCase(word, L"Oblique")) bits |= 1;
    }
    return bits;
}

const host::FontFace* OvFindInstalledFace(const std::wstring& family, const std::wstring& face)
{
    const host::FontFace* found = host::FontManager::Get().Find(family, face);
    // The style name is compared again, so a face that Find returns under another style counts as
    // not installed.
    return found && host::EqualNoCase(found->style, face) ? found : nullptr;
}

namespace {
// The PostScript name an installed face is known by: the family without blanks, and for
// other faces than the regular one "-" and the face name without blanks.
std::wstring PostScriptNameOf(const host::FontFace& f)
{
    auto squeeze = [](const std::wstring& s) {
        std::wstring out;
        for (wchar_t c : s)
            if (c != L' ') out += c;
        return out;
    };
    std::wstring name = squeeze(f.family);
    // "Times New Roman" with style "Bold Italic" becomes "TimesNewRoman-BoldItalic"; with
    // "Regular" it stays "TimesNewRoman".
    if (!host::EqualNoCase(f.style, L"Book") && !host::EqualNoCase(f.style, L"Regular") && !f.style.empty())
        name += L"-" + squeeze(f.style);
    return name;
}
} // namespace

const host::FontFace* OvFindFaceByPostScriptName(const std::wstring& postScriptName)
{
    if (postScriptName.empty()) return nullptr;
    // The name is built anew for each face and compared with case; the first match wins.
    for (const host::FontFace& f : host::FontManager::Get().Faces())
        if (PostScriptNameOf(f) == postScriptName) return &f;
    return nullptr;
}

host::UID OvFindOrAddDocumentFont(host::Database* db, const std::wstring& family)
{
    if (!db || family.empty()) return host::kInvalidUID;
    host::UID uid = host::kInvalidUID;
    if (host::TextCmds::AddFontFamily(db, family, &uid) != host::kSuccess) return host::kInvalidUID;
    return uid;
}

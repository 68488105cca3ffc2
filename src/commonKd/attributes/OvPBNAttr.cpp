/*
 * Turns a paragraph's bullet or numbering settings into one ":"-separated text and turns such a
 * text back into host attributes. Write picks the field builder by list type; the builders take
 * the settings from the complete style and other values from the run, and resolve names in the
 * source database. Apply splits the text, lets the matching reader add its attributes to the list
 * and adds the list type last. Builders and readers share fixed field positions, so a field added
 * or removed on one side must be matched on the other.
 */
#include "attributes/OvPBNAttr.h"


#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"
#include "document/TernHostLookup.h"
#include "attributes/TernListStyleCodes.h"
#include "TernLoginData.h"

#include "model/Compose.h"
#include "model/FontFamily.h"
#include "model/Numbering.h"
#include "model/Style.h"
#include "model/TextWorkspace.h"

namespace pbnattr {

// Split at ":" keeping empty fields; an empty text is one empty field.
const std::wstring& Field(const std::vector<std::wstring>& fields, size_t i)
{
    // Static, so the returned reference stays valid after the call. A field past the end reads as
    // empty, which lets the readers index short values freely.
    static const std::wstring kNone;
    return i < fields.size() ? fields[i] : kNone;
}

// The last field of a layout: the rest of the value, with the ":" it contained.
std::wstring Rest(const std::vector<std::wstring>& fields, size_t i)
{
    std::wstring out;
    // The separator goes only between fields: "a" and "b" left at the end give back "a:b".
    for (size_t k = i; k < fields.size(); ++k) out += (k > i ? L":" : L"") + fields[k];
    return out;
}

const wchar_t* AlignmentLetter(int32_t alignment)
{
    switch (alignment) {
    case 0: return L"L";
    case 1: return L"C";
    case 2: return L"R";
    // The caller adds the ":" in any case, so an unknown alignment leaves an empty field and the
    // later positions hold.
    default: return L"";
    }
}

bool IsKindLetter(const std::wstring& f) { return f == L"U" || f == L"F" || f == L"G"; }

template <class T>
std::optional<T> RunValue(const std::optional<host::AttrValue>& v)
{
    // A missing attribute and one holding another type both end as no value.
    const T* value = v ? std::get_if<T>(&*v) : nullptr;
    return value ? std::optional<T>(*value) : std::nullopt;
}

// "UID:name:" of a style or family, "-1::" for none; false when the UID names no such object.
template <class T>
bool AppendNamed(host::Database* db, host::UID uid, std::wstring& out)
{
    if (uid == host::kInvalidUID) {
        // Two fields, as for a found object, so that the following positions do not move.
        out += L"-1::";
        return true;
    }
    const T* object = db ? db->Get<T>(uid) : nullptr;
    if (!object) return false;
    out += FormatInteger(static_cast<int32_t>(uid)) + L":" + object->GetName() + L":";
    return true;
}

// The UID of a written UID field when it names an object of `cls` in `db`, else the object of
// the written name; 0 for -1, an empty field or nothing found.
host::UID ResolveUID(host::Database* db, const std::wstring& uidField, const std::wstring& name, host::ClassID cls)
{
    // An empty UID field ends here even when a name was written; the name is a fallback only for a
    // UID that was given but does not fit.
    if (uidField.empty()) return host::kInvalidUID;
    const int32_t uid = ParseIntStrict(uidField, "C");
    if (uid == -1 || !db) return host::kInvalidUID;
    const host::UID asUid = static_cast<host::UID>(uid);
    // The same number can belong to a different kind of object in another document, so the class
    // must match too before the UID is taken.
    if (asUid != host::kInvalidUID && db->IsValidUID(asUid) && db->GetClass(asUid) == cls) return asUid;
    if (name.empty()) return host::kInvalidUID;
    return cls == host::kFontFamilyBoss ? host::TextModel::FindFontFamily(db, name)
                                        : host::TextModel::FindStyleByName(db, name, cls == host::kParaStyleBoss);
}

// Ignorable in a number text: format controls, separators, variation selectors, the object
// and replacement characters.
bool IsIgnorable(char32_t c)
{
    switch (c) {
    case 0x0003: case 0x0004: case 0x0005: case 0x0007: case 0x000A: case 0x000D: case 0x0016:
    case 0x0017: case 0x0018: case 0x0019: case 0x001A: case 0x00AD: case 0x2063: case 0xFEFF:
        return true;
    default:
        return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0xFE00 && c <= 0xFE0F) ||
               (c >= 0xFFFC && c <= 0xFFFF);
    }
}

} // namespace pbnattr

using namespace pbnattr;

host::Database* OvPBNAttr::SourceDatabase() const
{
    const OvAttributeSource& source = GetAttributeSourceRef();
    return source ? source->GetRef().db : nullptr;
}

host::Database* OvPBNAttr::TargetDatabase() const
{
    // With a workspace its database is returned even if null; the source is asked only when there
    // is no workspace.
    if (host::TextWorkspace* ws = GetWorkspace()) return ws->GetDataBase();
    return SourceDatabase();
}

bool OvPBNAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::NumberingSettings> settings = host::Numbering::SettingsOf(QueryStyleAt(index))) {
        std::wstring fields;
        switch (settings->listType) {
        case 0: SetValueText(L"none"); break;
        // The builder runs first and fills the fields. If it stops halfway, its partial text is
        // dropped and the bare "B:" still tells Apply the list type; numbering does the same with
        // "N:".
        case 1: SetValueText(WriteBulletFields(index, fields) ? L"B:" + fields : L"B:"); break;
        case 2: SetValueText(WriteNumberingFields(index, fields) ? L"N:" + fields : L"N:"); break;
        default: break;
        }
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvPBNAttr::WriteBulletFields(int32_t index, std::wstring& out) const
{
    const std::optional<host::NumberingSettings> s = host::Numbering::SettingsOf(QueryStyleAt(index));
    if (!s || !QueryComposeScanner()) return false;
    host::Database* db = SourceDatabase();
    // A complete value looks like "B:L:U:8226:-1::Regular:12:Sans:" plus the text after the
    // bullet: ten fields, with the kind at 2, the code at 3 and that text at 9.
    out = std::wstring(AlignmentLetter(s->bulletAlignment)) + L":";
    switch (s->bulletKind) {
    case 0: out += L"U:" + FormatInteger(s->bulletValue) + L":"; break;
    case 1: out += L"F:" + FormatInteger(s->bulletValue) + L":"; break;
    case 2: {
        // A glyph number has meaning only inside its own face, so it is written as a character
        // that another font can map again. Without a family, face or character the code field
        // stays empty.
        const host::FontFamily* family = db ? db->Get<host::FontFamily>(s->bulletFont) : nullptr;
        host::FontManager& fonts = host::FontManager::Get();
        const host::FontFace* face = family ? fonts.FindFace(family->GetName(), s->bulletFontStyle) : nullptr;
        const char32_t c = face ? fonts.CharOfGlyph(face, s->bulletValue) : 0;
        out += L"G:" + (c ? FormatInteger(c) : std::wstring()) + L":";
        break;
    }
    // Empty kind and empty code, which keep the layout at its full length; Apply recognizes this
    // case by the field count.
    default: out += L"::"; break;
    }
    if (!AppendNamed<host::Style>(db, s->bulletCharStyle, out)) return false;
    out += s->bulletFontStyle + L":";
    if (!AppendNamed<host::FontFamily>(db, s->bulletFont, out)) return false;
    const std::optional<std::wstring> after = RunValue<std::wstring>(QueryRunAttribute(index, host::kTextAttrBulletTextAfterBoss));
    // Only a missing attribute stops here; an empty text is a valid last field.
    if (!after) return false;
    out += *after;
    return true;
}

bool OvPBNAttr::WriteNumberingFields(int32_t index, std::wstring& out) const
{
    const std::optional<host::NumberingSettings> s = host::Numbering::SettingsOf(QueryStyleAt(index));
    if (!s || !QueryComposeScanner()) return false;
    host::Database* db = SourceDatabase();
    const std::optional<int32_t> level = RunValue<int32_t>(QueryRunAttribute(index, host::kTextAttrListLevelBoss));
    if (!level) return false;
    out = FormatInteger(*level) + L":";
    // The class ID is written as a signed number and may appear negative; Apply casts it back to
    // unsigned, which restores the same bits.
    out += FormatInteger(static_cast<int32_t>(s->numberingFormat.value)) + L":" +
           TernNumberingFormatCode(s->numberingFormat.value) + L":";
    const std::optional<std::wstring> expression =
        RunValue<std::wstring>(QueryRunAttribute(index, host::kTextAttrNumberExpressionBoss));
    if (!expression) return false;
    out += *expression + L":";
    out += std::wstring(AlignmentLetter(s->numberingAlignment)) + L":";
    if (!AppendNamed<host::Style>(db, s->numberingCharStyle, out)) return false;
    const std::optional<bool> carryOn = RunValue<bool>(QueryRunAttribute(index, host::kTextAttrNumberContinueBoss));
    if (!carryOn) return false;
    out += std::wstring(*carryOn ? L"ON" : L"OFF") + L":" + FormatInteger(s->startAt) + L":";
    const std::optional<bool> restart = RunValue<bool>(QueryRunAttribute(index, host::kTextAttrNumberRestartBoss));
    if (!restart) return false;
    out += std::wstring(*restart ? L"ON" : L"OFF") + L":";
    // Only the presence of the restart policy counts: without it the fields stop, but its value is
    // not written.
    if (!QueryRunAttribute(index, host::kTextAttrNumberRestartPolicyBoss)) return false;
    const OvAttributeSource& source = GetAttributeSourceRef();
    const host::Story* story = source ? source->GetStory() : nullptr;
    const host::Style* paraStyle = story && db ? db->Get<host::Style>(story->ParaStyleAt(index)) : nullptr;
    if (!paraStyle) return false;
    out += TernListStyleMarker(paraStyle->GetName()) + L":";
    int32_t shown = 0;
    // This call also fills the count of shown characters, so it must finish before the count is
    // passed on below.
    const std::wstring number = host::Numbering::NumberText(*story, index, &shown);
    out += NumberTextField(number, shown, *story, index) + L":";
    return true;
}

std::wstring OvPBNAttr::NumberTextField(const std::wstring& number, int32_t shown, const host::Story& story,
                                        int32_t index)
{
    if (shown > 0)
        for (const auto& [at, c] : story.CodePoints(index, shown)) {
            (void)at;
            if (IsIgnorable(c) && shown > 0) --shown;
        }
    if (shown < 0) shown = 0;
    // Without this test the subtraction would wrap around and substr would return the whole number
    // instead of nothing.
    if (static_cast<size_t>(shown) > number.size()) return std::wstring();
    return number.substr(0, number.size() - shown);
}

bool OvPBNAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    // Even an empty text yields one field, so reading the first one below is valid.
    const std::vector<std::wstring> fields = OvSplitKeepingEmpty(GetLastValue(), L':');
    int32_t type = 0;
    if (fields[0] == L"B") {
        ApplyBulletFields(*list, fields);
        type = 1;
    } else if (fields[0] == L"N") {
        ApplyNumberingFields(*list, fields);
        type = 2;
    }
    // Comes after the readers, so an exception from a bad integer leaves before the type is added.
    // A bare "B:" adds just this attribute, with type 1.
    OvAddAttr(*list, host::kTextAttrListTypeBoss, host::IID_ITEXTATTRLISTTYPE, type);
    return IsPending();
}

void OvPBNAttr::ApplyBulletFields(host::AttributeBossList& list, const std::vector<std::wstring>& f) const
{
    // Field positions of the written layout, and of the short one without alignment and names.
    const bool written = IsKindLetter(Field(f, 2)) || (Field(f, 2).empty() && f.size() >= 10);
    // The written layout has the alignment before the kind and a name after each UID, so positions
    // shift by one at the kind, two at the face and three at the text.
    const size_t kind = written ? 2 : 1, code = kind + 1, style = code + 1;
    const size_t face = written ? 6 : 4, font = face + 1, after = written ? 9 : 6;
    host::Database* db = TargetDatabase();

    // Every integer field is read before anything is added: a bad one adds nothing.
    const bool hasNumber = !Field(f, code).empty();
    const int32_t number = hasNumber ? ParseIntStrict(Field(f, code), "C") : 0;
    const host::UID charStyle =
        ResolveUID(db, Field(f, style), written ? Field(f, style + 1) : std::wstring(), host::kCharStyleBoss);
    const host::UID family =
        ResolveUID(db, Field(f, font), written ? Field(f, font + 1) : std::wstring(), host::kFontFamilyBoss);
    const std::wstring& faceName = Field(f, face);

    // Kind and code form one host value, so a bullet with either of them missing is not added.
    if (!Field(f, kind).empty() && hasNumber) {
        host::BulletChar bullet;
        bullet.type = Field(f, kind) == L"U" ? 0 : Field(f, kind) == L"F" ? 1 : 2;
        bullet.code = static_cast<uint32_t>(number);
        if (bullet.type == 2) {
            // Written as the character the glyph shows: back to the glyph of the bullet face.
            const host::FontFamily* fam = db ? db->Get<host::FontFamily>(family) : nullptr;
            host::FontManager& fonts = host::FontManager::Get();
            const host::FontFace* ff = fam ? fonts.FindFace(fam->GetName(), faceName) : nullptr;
            // Glyph 0 counts as not found. The code then remains the character number and the type
            // falls back to 1, a character with its font.
            const uint32_t glyph = ff ? fonts.GlyphOfChar(ff, static_cast<char32_t>(number)) : 0;
            if (glyph)
                bullet.code = glyph;
            else
                bullet.type = 1;
        }
        OvAddAttr(list, host::kTextAttrBulletCharBoss, host::IID_ITEXTATTRBULLETCHAR, bullet);
    }
    if (charStyle) OvAddAttr(list, host::kTextAttrBulletCharStyleBoss, host::IID_ITEXTATTRUID, host::UIDValue{charStyle});
    if (!faceName.empty())
        OvAddAttr(list, host::kTextAttrBulletFontStyleBoss, host::IID_ITEXTATTRFONTSTYLE, faceName);
    if (family) OvAddAttr(list, host::kTextAttrBulletFontBoss, host::IID_ITEXTATTRUID, host::UIDValue{family});
    // The text is the last field, so its own ":" can be restored by joining the remainder: the
    // short "B:U:8226:-1::-1:a:b" gives "a:b".
    const std::wstring text = f.size() > after ? Rest(f, after) : std::wstring();
    if (!text.empty()) OvAddAttr(list, host::kTextAttrBulletTextAfterBoss, host::IID_ITEXTATTRWIDESTRING, text);
}

void OvPBNAttr::ApplyNumberingFields(host::AttributeBossList& list, const std::vector<std::wstring>& f) const
{
    // The written layout has the character style's name after its UID and the number text
    // last; the short one has neither.
    const bool written = f.size() >= 12;
    const size_t level = 1, format = 2, expression = 4, style = 6;
    // Only the style's name lies between the two layouts here, so everything after the style UID
    // moves by one: the marker is field 11 when written and field 10 in the short form.
    const size_t carryOn = written ? 8 : 7, startAt = carryOn + 1, restart = carryOn + 2, marker = carryOn + 3;
    host::Database* db = TargetDatabase();
    auto number = [&f](size_t i) {
        // Keeps an empty field apart from a written 0: the first adds nothing, the second is
        // applied.
        return Field(f, i).empty() ? std::nullopt : std::optional<int32_t>(ParseIntStrict(Field(f, i), "C"));
    };
    auto add = [&list](host::ClassID cls, host::InterfaceID iid, const host::AttrValue& v) {
        OvAddAttr(list, cls, iid, v);
    };

    const std::optional<int32_t> levelValue = number(level);
    if (levelValue) add(host::kTextAttrListLevelBoss, host::IID_ITEXTATTRINT32, *levelValue);
    if (const std::optional<int32_t> cls = number(format))
        add(host::kTextAttrNumberingFormatBoss, host::IID_ITEXTATTRNUMBERINGFORMAT,
            host::ClassID(static_cast<uint32_t>(*cls)));
    if (!Field(f, expression).empty())
        add(host::kTextAttrNumberExpressionBoss, host::IID_ITEXTATTRWIDESTRING, Field(f, expression));
    if (const host::UID charStyle =
            ResolveUID(db, Field(f, style), written ? Field(f, style + 1) : std::wstring(), host::kCharStyleBoss))
        add(host::kTextAttrNumberCharStyleBoss, host::IID_ITEXTATTRUID, host::UIDValue{charStyle});
    // Only the exact text "ON" switches it on; any other text that is not empty, "on" included,
    // applies false.
    if (!Field(f, carryOn).empty())
        add(host::kTextAttrNumberContinueBoss, host::IID_ITEXTATTRBOOLEAN, Field(f, carryOn) == L"ON");
    if (const std::optional<int32_t> start = number(startAt))
        add(host::kTextAttrNumberStartAtBoss, host::IID_ITEXTATTRINT32, *start);
    if (!Field(f, restart).empty())
        add(host::kTextAttrNumberRestartBoss, host::IID_ITEXTATTRBOOLEAN, Field(f, restart) == L"ON");

    // The configured list paragraph style of the level.
    const std::wstring& mark = Field(f, marker);
    std::wstring name;
    if (mark == L"N")
        name = TernLoginData::Instance().GetPrefText60();
    else if (mark == L"B")
        name = TernLoginData::Instance().GetPrefText62();
    if (name.empty()) return;
    // The lookup takes the level as well as the name; a value without a level field counts as
    // level 1.
    const host::UID uid = TernFindStyleUIDByName(GetWorkspace(), name, levelValue.value_or(1));
    const host::Style* listStyle = uid && db ? db->Get<host::Style>(uid) : nullptr;
    // Runs after the explicit fields have been added, and only when the style was found.
    if (listStyle) list.ApplyStyleAttributes(*listStyle);
}

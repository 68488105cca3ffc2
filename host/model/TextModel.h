// The text model's classes, special characters and lookups over a database's text model.
#pragma once

#include "model/Layout.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

// Classes of the text model.
constexpr ClassID kTextStoryBoss{0x0201};
constexpr ClassID kTextWorkspaceBoss{0x7A01};
constexpr ClassID kParaStyleBoss{0x7A02};
constexpr ClassID kCharStyleBoss{0x7A03};
constexpr ClassID kStyleGroupBoss{0x7A04};
constexpr ClassID kFontFamilyBoss{0x7A05};
constexpr ClassID kLanguageBoss{0x7A06};
constexpr ClassID kColorSwatchBoss{0x1F05};
constexpr ClassID kGradientSwatchBoss{0x1F07};

// Attribute classes the host itself reads (composition and lookups).
constexpr ClassID kTextAttrFontStyleBoss{0x1B02}; // text: face name ("Bold")
constexpr ClassID kTextAttrPointSizeBoss{0x1B03}; // real, points
constexpr ClassID kTextAttrLanguageBoss{0x1B1D};  // UID of a language
constexpr ClassID kTextAttrFontUIDBoss{0x1B2B};   // UID of a font family
constexpr ClassID kTextAttrLeadingBoss{0x1B05};   // real, points; absent: 120% of the size
constexpr ClassID kTextAttrColorBoss{0x1B0F};     // UID of the fill swatch
constexpr ClassID kTextAttrStyleKindBoss{0x1A418}; // int32: the kind of a style (absent: kind 1)

// Protocol of text changes, on the document's subject and the story's.
constexpr InterfaceID IID_ITEXTMODEL{0x0202};

// Special characters of the text.
constexpr char16_t kTextChar_CR = 0x000D;            // paragraph end; also ends every story
constexpr char16_t kTextChar_LineSeparator = 0x2028; // forced line break
constexpr char16_t kTextChar_ObjectReplacement = 0xFFFC; // anchor of an inline item
constexpr char16_t kTextChar_Table = 0x0016;          // anchor of a table
constexpr char16_t kTextChar_CellEnd = 0x001B;        // ends the text of one table cell

class Story;
class TextWorkspace;
struct Color;

// Lookups over a database's text model.
namespace TextModel {
// The database's text workspace, made (with the root styles and standard swatches) on
// first use; null without a database.
TextWorkspace* GetWorkspace(Database* db);
std::vector<UID> Stories(Database* db);
Story* GetStory(Database* db, UID uid);
// The story a text frame shows; 0 when none.
UID StoryOfFrame(Database* db, UID frame);
// Style lookup by name in the groups (depth first, case ignored); 0 when none.
UID FindStyleByName(Database* db, const std::wstring& name, bool paragraph);
// A style by its path of group names and name ("Heads/Title"); case ignored.
UID FindStyleByPath(Database* db, const std::wstring& path, bool paragraph);
// Every style under a group, depth first.
std::vector<UID> AllStyles(Database* db, bool paragraph);
UID FindSwatchByName(Database* db, const std::wstring& name);
// The first colour swatch whose colour renders as the same "#RRGGBB".
UID FindSwatchByColor(Database* db, const Color& c);
// The RGB rendering of a swatch UID ("#000000" when it is not a colour).
std::wstring SwatchToHex(Database* db, UID swatch);
UID FindFontFamily(Database* db, const std::wstring& name);
UID FindLanguage(Database* db, int16_t id);
UID FindLanguageByName(Database* db, const std::wstring& name);
// The application's languages (id, name).
const std::vector<std::pair<int16_t, std::wstring>>& ApplicationLanguages();
} // namespace TextModel

// UTF conversions at the text model's boundary.
std::u16string ToUTF16(const std::wstring& s);
std::wstring FromUTF16(const std::u16string& s);
// Case-insensitive comparison of names: simple Unicode case mapping, the same whatever
// the process locale.
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

void RegisterTextClasses(ObjectModel& om);

} // namespace host

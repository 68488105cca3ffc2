// The text model's classes, special characters and lookups over a database's text model.
#pragma once

#include "model/Layout.h"
#include "model/TextAttrClasses.h"
#include "model/TextAttributes.h"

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

// Protocol of text changes, on the document's subject and the story's.
constexpr InterfaceID IID_ITEXTMODEL{0x0202};

// Special characters of the text.
constexpr char16_t kTextChar_CR = 0x000D;            // paragraph end; also ends every story
constexpr char16_t kTextChar_LineSeparator = 0x000A; // forced line break (U+2028 in format 3 and older)
constexpr char16_t kTextChar_ObjectReplacement = 0xFFFC; // anchor of an inline item
constexpr char16_t kTextChar_Table = 0x0016;          // anchor of a table
constexpr char16_t kTextChar_CellEnd = 0x001B;        // ends the text of one table cell
constexpr char16_t kTextChar_DiscretionaryHyphen = 0x00AD; // a line may break after it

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

// Changes with every change of a style's attributes or based-on style, of a text workspace's
// default attributes and of a font family's name, undo and redo included; never repeats in
// the process. Caches of resolved attributes compare it.
uint64_t StylesVersion();
void StylesChanged();
// The same for swatch lists and swatch colours, undo and redo included: caches of swatches
// by colour compare it.
uint64_t SwatchesVersion();
void SwatchesChanged();

// Kinds of the nodes of the style hierarchies.
constexpr int32_t kStyleNodeStyle = 1;
constexpr int32_t kStyleNodeRootGroup = 2; // the root group of paragraph or character styles
constexpr int32_t kStyleNodeGroup = 3;     // a group nested in the root group
// The kind of a style or style group; 0 for anything else.
int32_t StyleNodeKind(Database* db, UID node);
// The group a style or group lies in; 0 for a root group or anything else.
UID StyleParentGroup(Database* db, UID node);

// The attributes "[No Paragraph Style]" defines in a new document. `dejaVuSans` is the
// document's font family of that name.
AttributeSet RootParagraphDefaults(UID dejaVuSans);
// Adds to "[No Paragraph Style]" the defaults it lacks (documents of format 2 and older).
void CompleteRootParagraphStyle(Database* db);
} // namespace TextModel

// UTF conversions at the text model's boundary.
std::u16string ToUTF16(const std::wstring& s);
std::wstring FromUTF16(const std::u16string& s);
// Case-insensitive comparison of names: simple Unicode case mapping, the same whatever
// the process locale.
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

void RegisterTextClasses(ObjectModel& om);

} // namespace host

// The text model: stories with UTF-16 text and attribute runs, styles in groups,
// swatches, and the document's text workspace that lists them.
#pragma once

#include "Layout.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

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

// Protocol of text changes, on the document's subject and the story's.
constexpr InterfaceID IID_ITEXTMODEL{0x0202};

// Special characters of the text.
constexpr char16_t kTextChar_CR = 0x000D;            // paragraph end; also ends every story
constexpr char16_t kTextChar_LineSeparator = 0x2028; // forced line break
constexpr char16_t kTextChar_ObjectReplacement = 0xFFFC; // anchor of an inline item
constexpr char16_t kTextChar_Table = 0x0016;          // anchor of a table
constexpr char16_t kTextChar_CellEnd = 0x001B;        // ends the text of one table cell

// ---- Attribute values

struct UIDValue {
    UID uid = kInvalidUID;
    bool operator==(const UIDValue&) const = default;
};
struct TabStop {
    double position = 0;
    int32_t alignment = 0; // 0 left, 1 centre, 2 right, 3 on a character
    std::wstring alignChar;
    std::wstring leader;
    bool operator==(const TabStop&) const = default;
};
using TabStopTable = std::vector<TabStop>;
struct OpenTypeFeature {
    std::string tag;
    int32_t value = 1;
    bool operator==(const OpenTypeFeature&) const = default;
};
using OpenTypeFeatureList = std::vector<OpenTypeFeature>;
struct BulletChar {
    int32_t type = 0;   // 0 Unicode, 1 glyph
    uint32_t code = 0;  // code point or glyph ID
    UID fontFamily = kInvalidUID;
    std::wstring fontStyle;
    bool operator==(const BulletChar&) const = default;
};
struct GradientGeometry {
    double angle = 0, length = 0;
    PMPoint center;
    double hiliteAngle = 0, hiliteLength = 0;
    bool operator==(const GradientGeometry&) const = default;
};
using IntPair = std::pair<int32_t, int32_t>;

// An attribute of a class that a plug-in defines: a free-standing object of that class,
// saved and compared through its persistent implementations.
struct PlugInAttr {
    ObjRef<HostObject> boss;
    bool operator==(const PlugInAttr& o) const;
};

// The value of one attribute. int32 also carries enumerations.
using AttrValue = std::variant<bool, int16_t, int32_t, double, UIDValue, ClassID, std::wstring, IntPair, TabStopTable,
                               OpenTypeFeatureList, BulletChar, GradientGeometry, PlugInAttr>;

// Attributes by class ID.
using AttributeSet = std::map<ClassID, AttrValue>;

// A plug-in attribute object of `cls` (null for an unknown class).
PlugInAttr MakePlugInAttr(ClassID cls);

void XferAttrValue(HostStream& s, AttrValue& v);
void XferAttributeSet(HostStream& s, AttributeSet& set);

// ---- Runs

// One run of a strand: its length in UTF-16 units, the style applied and the local overrides.
struct TextRun {
    int32_t length = 0;
    UID style = kInvalidUID;
    AttributeSet attrs;
    bool SameFormat(const TextRun& o) const { return style == o.style && attrs == o.attrs; }
};

// Runs covering the whole text; neighbours of the same format are merged.
class Strand {
public:
    int32_t Total() const;
    const std::vector<TextRun>& Runs() const { return mRuns; }
    // The run at `pos` with the run's start.
    const TextRun* RunAt(int32_t pos, int32_t* runStart = nullptr) const;
    // Grows the run that holds `pos` (or the one before it, at a run end) by `len`.
    void Insert(int32_t pos, int32_t len);
    // Inserts runs of their own format (copied text).
    void InsertRuns(int32_t pos, const std::vector<TextRun>& runs);
    void Erase(int32_t pos, int32_t len);
    // The runs over [pos, pos + len), cut at the ends.
    std::vector<TextRun> Slice(int32_t pos, int32_t len) const;
    // Calls `edit` on every run of [pos, pos + len) (split at the ends), then merges neighbours.
    template <class F>
    void Edit(int32_t pos, int32_t len, F edit)
    {
        if (len <= 0) return;
        size_t first = SplitAt(pos), last = SplitAt(pos + len);
        for (size_t k = first; k < last; ++k) edit(mRuns[k]);
        Coalesce(first, last);
    }
    void Reset(int32_t total, const TextRun& format);
    void Xfer(HostStream& s);

private:
    size_t SplitAt(int32_t pos);
    // Drops empty runs and merges neighbours of one format around runs [first, last).
    void Coalesce(size_t first, size_t last);
    std::vector<TextRun> mRuns;
};

// ---- Stories

// An item owned by the text: anchored at the index of its anchor character.
struct OwnedItem {
    UID uid = kInvalidUID;
    ClassID cls; // the class of its entry (inline, table, footnote, a plug-in's)
    bool operator==(const OwnedItem&) const = default;
};

// A story thread besides the primary one: text kept in the story (saved, copied with its
// owner, undone) but never composed, owned by the object `dict` (e.g. hidden text).
struct StoryThread {
    UID dict = kInvalidUID;
    int32_t length = 0; // with its own end character
    bool operator==(const StoryThread&) const = default;
};

class Story : public ModelObject {
public:
    explicit Story(ClassID cls);
    Subject* GetSubject() override { return &mSubject; }

    // Total length in UTF-16 units of every thread, each with its end character. The
    // primary thread comes first; further threads follow it.
    int32_t Length() const { return static_cast<int32_t>(mText.size()); }
    // The primary thread with its end-of-story character.
    int32_t PrimaryLength() const;
    // The primary thread's text without the end-of-story character.
    int32_t TextLength() const { return PrimaryLength() - 1; }
    const std::vector<StoryThread>& Threads() const { return mThreads; }
    // The text of the thread that `dict` owns: [start, start + length) without its end character.
    bool ThreadRange(UID dict, int32_t* start, int32_t* length) const;
    // True when [pos, pos + len) lies in the text of one thread (end characters excluded).
    bool IsEditableRange(int32_t pos, int32_t len) const;
    const std::u16string& Units() const { return mText; }
    std::u16string Text(int32_t pos, int32_t len) const;
    std::wstring WideText(int32_t pos, int32_t len) const;
    std::wstring WideText() const { return WideText(0, TextLength()); }
    // The code point at `pos` with the number of units it takes (surrogate pairs decoded).
    char32_t CodePointAt(int32_t pos, int32_t* units = nullptr) const;
    // Every code point of [pos, pos + len) with its index.
    std::vector<std::pair<int32_t, char32_t>> CodePoints(int32_t pos, int32_t len) const;
    // The first index at or after `from` where `what` occurs; -1 when none.
    int32_t Find(const std::wstring& what, int32_t from = 0, bool ignoreCase = false) const;
    // Paragraph bounds around `pos`: [start, end) with end after its CR.
    void ParagraphRange(int32_t pos, int32_t* start, int32_t* end) const;

    const Strand& CharStrand() const { return mChars; }
    const Strand& ParaStrand() const { return mParas; }
    // Character and paragraph styles in force at `pos`, with the run's start and length.
    UID CharStyleAt(int32_t pos, int32_t* runStart = nullptr, int32_t* runLength = nullptr) const;
    UID ParaStyleAt(int32_t pos, int32_t* runStart = nullptr, int32_t* runLength = nullptr) const;
    // The complete attributes in force at `pos`: the text workspace's defaults, the paragraph
    // style chain, paragraph overrides, the character style chain and character overrides.
    // `runLength` gets the length from `pos` over which all of this stays the same.
    AttributeSet StyleAt(int32_t pos, int32_t* runLength = nullptr) const;
    // One attribute at `pos`, from the complete style.
    std::optional<AttrValue> AttributeAt(int32_t pos, ClassID cls) const;
    // The value of one attribute over [pos, pos + len): set when it is the same all over.
    std::optional<AttrValue> AttributeOver(int32_t pos, int32_t len, ClassID cls) const;

    const std::vector<UID>& Frames() const { return mFrames; }
    UID FirstFrame() const { return mFrames.empty() ? kInvalidUID : mFrames.front(); }
    const std::map<int32_t, OwnedItem>& OwnedItems() const { return mOwned; }
    // Owned items anchored in [pos, pos + len).
    std::vector<std::pair<int32_t, OwnedItem>> OwnedItemsIn(int32_t pos, int32_t len) const;
    int32_t AnchorOf(UID owned) const;
    // Changes with every change; unique among all stories of the process (composition
    // caches compare it).
    uint64_t Version() const { return mVersion; }

    // Editing: commands call these (they record the change for undo).
    // New text takes the format of the character before (or at) `pos`.
    void InsertUnits(int32_t pos, const std::u16string& text);
    void InsertFormatted(int32_t pos, const std::u16string& text, const std::vector<TextRun>& chars,
                         const std::vector<TextRun>& paras);
    // Removes [pos, pos + len); never the end-of-story character. Returns the owned items removed.
    std::vector<OwnedItem> EraseUnits(int32_t pos, int32_t len);
    void ApplyAttributes(int32_t pos, int32_t len, const AttributeSet& attrs, bool paragraph);
    void ClearAttributes(int32_t pos, int32_t len, const std::vector<ClassID>& classes, bool paragraph);
    void ApplyStyle(int32_t pos, int32_t len, UID style, bool paragraph, bool clearOverrides);
    void SetFrames(const std::vector<UID>& frames);
    void SetOwnedItem(int32_t pos, const OwnedItem& item);
    void RemoveOwnedItem(int32_t pos);
    // Adds an empty thread owned by `dict` at the end; returns its start.
    int32_t AddThread(UID dict);
    // Removes the thread with its text; false when `dict` owns none.
    bool RemoveThread(UID dict);
    // Widens [pos, pos + len) to whole paragraphs.
    void ParagraphSpan(int32_t pos, int32_t len, int32_t* start, int32_t* end) const;

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override { mVersion = NextVersion(); }

private:
    void Changed();
    static uint64_t NextVersion();
    Subject mSubject;
    std::u16string mText;
    Strand mChars, mParas;
    std::vector<UID> mFrames;
    std::map<int32_t, OwnedItem> mOwned;
    std::vector<StoryThread> mThreads;
    uint64_t mVersion = 0;
};

// ---- Styles

class Style : public ModelObject {
public:
    using ModelObject::ModelObject;
    bool IsParagraphStyle() const { return GetClass() == kParaStyleBoss; }
    const std::wstring& GetName() const { return mName; }
    UID BasedOn() const { return mBasedOn; }
    UID NextStyle() const { return mNext; }
    UID Group() const { return mGroup; }
    UID Parent() const override { return mGroup; }
    const AttributeSet& Attributes() const { return mAttrs; }
    // Own attributes over those of the parents (own win).
    AttributeSet Resolved() const;

    void Set(const std::wstring& name, UID basedOn, const AttributeSet& attrs);
    void SetAttributes(const AttributeSet& attrs);
    void SetNextStyle(UID next);
    void SetGroup(UID group);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    UID mBasedOn = kInvalidUID, mNext = kInvalidUID, mGroup = kInvalidUID;
    AttributeSet mAttrs;
};

// A style group: styles and nested groups, in order.
class StyleGroup : public ModelObject {
public:
    using ModelObject::ModelObject;
    const std::wstring& GetName() const { return mName; }
    UID Parent() const override { return mParent; }
    const std::vector<UID>& Children() const override { return mChildren; }
    bool IsParagraphGroup() const { return mParagraph; }

    void Init(const std::wstring& name, UID parent, bool paragraph);
    void InsertChild(UID child, int32_t index);
    void RemoveChild(UID child);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    UID mParent = kInvalidUID;
    bool mParagraph = true;
    std::vector<UID> mChildren;
};

// ---- Swatches, fonts, languages

// Colour-space codes as stored and as callers test them; RGB is the one the others convert to.
enum class ColorSpace : int32_t { kNone = 0, kRGB = 5, kCMYK = 6, kLAB = 7, kGray = 9 };

struct Color {
    ColorSpace space = ColorSpace::kRGB;
    std::vector<double> components; // 0 to 1 (LAB: L 0..100, a and b -128..127)
    bool operator==(const Color&) const = default;
    static Color RGB(double r, double g, double b) { return {ColorSpace::kRGB, {r, g, b}}; }
    static Color CMYK(double c, double m, double y, double k) { return {ColorSpace::kCMYK, {c, m, y, k}}; }
    // Red, green and blue from 0 to 1; false for no colour.
    bool ToRGB(double rgb[3]) const;
};

struct GradientStop {
    UID swatch = kInvalidUID;
    double location = 0, midpoint = 0.5;
    bool operator==(const GradientStop&) const = default;
};

class Swatch : public ModelObject {
public:
    using ModelObject::ModelObject;
    bool IsGradient() const { return GetClass() == kGradientSwatchBoss; }
    const std::wstring& GetName() const { return mName; }
    const Color& GetColor() const { return mColor; }
    bool IsStandard() const { return mStandard; }
    int32_t GradientType() const { return mGradientType; } // 0 linear, 1 radial
    const std::vector<GradientStop>& Stops() const { return mStops; }
    // "#RRGGBB" of the colour (components times 255, truncated); "#000000" for none.
    std::wstring Hex() const;

    void SetColor(const std::wstring& name, const Color& c, bool standard);
    void SetGradient(const std::wstring& name, int32_t type, const std::vector<GradientStop>& stops);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    Color mColor;
    bool mStandard = false;
    int32_t mGradientType = 0;
    std::vector<GradientStop> mStops;
};

// A font family the document uses (by name; installed or missing).
class FontFamily : public ModelObject {
public:
    using ModelObject::ModelObject;
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& n);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
};

class Language : public ModelObject {
public:
    using ModelObject::ModelObject;
    int16_t GetLanguageID() const { return mId; }
    const std::wstring& GetName() const { return mName; }
    void Set(int16_t id, const std::wstring& name);

protected:
    void XferOwn(HostStream& s) override;

private:
    int16_t mId = 0;
    std::wstring mName;
};

// ---- The text workspace of a database

class TextWorkspace : public ModelObject {
public:
    using ModelObject::ModelObject;
    const std::vector<UID>& Stories() const { return mStories; }
    UID ParaStyleRoot() const { return mParaRoot; }   // the root group of paragraph styles
    UID CharStyleRoot() const { return mCharRoot; }   // the root group of character styles
    UID RootParaStyle() const { return mRootPara; }   // "[No Paragraph Style]"
    UID RootCharStyle() const { return mRootChar; }   // "[None]"
    UID DefaultParaStyle() const { return mDefaultPara; }
    UID DefaultCharStyle() const { return mDefaultChar; }
    const std::vector<UID>& Swatches() const { return mSwatches; }
    const std::vector<UID>& Languages() const { return mLanguages; }
    const std::vector<UID>& FontFamilies() const { return mFonts; }
    // The attributes every text starts with (font, size, leading, language, colour).
    const AttributeSet& Defaults() const { return mDefaults; }

    void AddStory(UID story, int32_t index = -1);
    void RemoveStory(UID story);
    void AddSwatch(UID swatch);
    void RemoveSwatch(UID swatch);
    void AddLanguage(UID lang);
    void AddFontFamily(UID family);
    void SetDefaultStyles(UID para, UID chr);
    void SetDefaults(const AttributeSet& d);
    void Init(UID paraRoot, UID charRoot, UID rootPara, UID rootChar);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::vector<UID> mStories, mSwatches, mLanguages, mFonts;
    UID mParaRoot = kInvalidUID, mCharRoot = kInvalidUID, mRootPara = kInvalidUID, mRootChar = kInvalidUID;
    UID mDefaultPara = kInvalidUID, mDefaultChar = kInvalidUID;
    AttributeSet mDefaults;
};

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
// Case-insensitive comparison of names (simple case mapping).
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

void RegisterTextClasses(ObjectModel& om);

} // namespace host

// Installed fonts (FreeType) and a simple line composer that lays a story into its frames.
#pragma once

#include "model/Story.h"

#include <filesystem>
#include <memory>

namespace host {

// A face of an installed font.
struct FontFace {
    std::wstring family, style;
    std::filesystem::path file;
    int32_t index = 0;
    std::wstring postScriptName; // empty when the font has none
    int32_t styleBits = 0;       // kFontStyleBold | kFontStyleItalic, from the font's style flags
};

constexpr int32_t kFontStyleItalic = 1;
constexpr int32_t kFontStyleBold = 2;

class FontManager {
public:
    static FontManager& Get();
    // The faces of the fonts under the system font folders, read once: by the first
    // call, or by Preload's thread, which the first call then waits for. Safe to call
    // from several threads; the list never changes afterwards.
    const std::vector<FontFace>& Faces();
    // Starts reading the font list on a thread of its own (the host does at start-up),
    // so that the first text laid out or exported does not pay for it. Does nothing
    // once the list is read or being read.
    void Preload();
    std::vector<std::wstring> Families();
    // The face of a family and style (case ignored); null when not installed.
    const FontFace* Find(const std::wstring& family, const std::wstring& style);
    bool IsInstalled(const std::wstring& family) { return Find(family, L"") != nullptr; }
    // The face of a family with exactly that face (style) name, case ignored; null when that
    // face is not installed (no stand-in, unlike Find).
    const FontFace* FindFace(const std::wstring& family, const std::wstring& face);
    // The face of a family (case ignored) whose style bits are exactly `styleBits`
    // (kFontStyleBold | kFontStyleItalic), the one with the shortest style name when several
    // match ("Bold" before "Condensed Bold"); null when the family has none.
    const FontFace* FindFaceForStyleBits(const std::wstring& family, int32_t styleBits);
    // The face with that PostScript name (exact); null when none is installed.
    const FontFace* FindByPostScriptName(const std::wstring& postScriptName);
    // The PostScript names of the installed faces, in scan order.
    std::vector<std::wstring> PostScriptNames();
    // The character a glyph of the face shows (by the face's character map); 0 when none.
    char32_t CharOfGlyph(const FontFace* face, uint32_t glyph);
    // The glyph of character `c` in `face`; 0 (the missing glyph) when the face has none.
    uint32_t GlyphOfChar(const FontFace* face, char32_t c);
    // Style bits from the words of a face name: "Bold" gives kFontStyleBold, "Italic" or
    // "Oblique" kFontStyleItalic (case ignored).
    static int32_t StyleBitsOfName(const std::wstring& faceName);
    // The family used when a text's font is missing.
    static const wchar_t* FallbackFamily() { return L"DejaVu Sans"; }
    // Metrics in points at `size`: advance of a code point, ascent and descent (positive).
    double Advance(const FontFace* face, char32_t c, double size);
    void Extents(const FontFace* face, double size, double* ascent, double* descent);
    ~FontManager();

private:
    FontManager();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The face and point size a run with these attributes is set in; the fallback
// family stands in for a font that is not installed.
struct RunFont {
    const FontFace* face = nullptr;
    double size = 12;
};
RunFont FontOfRun(Database* db, const AttributeSet& attributes);
// The leading of a run set in `size` points: its leading attribute, or for auto leading (-1 or
// none) the size times the auto-leading factor (1.2 when none).
double LeadingOfRun(const AttributeSet& attributes, double size);

// Fonts a document's text uses: installed and missing family names.
namespace DocumentFonts {
std::vector<std::wstring> Used(Database* db);
std::vector<std::wstring> Missing(Database* db);
// The family and face name of each font the text uses, once each, in story order; a run
// without a face name uses the family's regular face ("Regular").
struct UsedFace {
    std::wstring family, face;
    bool operator==(const UsedFace&) const = default;
};
std::vector<UsedFace> UsedFaces(Database* db);
} // namespace DocumentFonts

enum class LineBreak : int32_t {
    kWrap = 0,       // the line was full
    kParagraph = 1,  // a paragraph end
    kForced = 2,     // a forced line break
    kEndOfStory = 3,
    kTable = 4, // a table's block: its anchor and cell texts, drawn as a grid
};

struct ComposedLine {
    int32_t start = 0, length = 0;
    LineBreak kind = LineBreak::kWrap;
    UID frame = kInvalidUID;
    double top = 0, baseline = 0, width = 0; // in the frame's inner coordinates, from its top left
    double left = 0; // where the line starts, in the same coordinates (cell lines: in the table's)
    // A line that ends a paragraph: the paragraph's start-paragraph setting (the kind of
    // break it asks for: 0 anywhere, 1 column, 2 page, 3 and 4 frame, 5 even page).
    int32_t breakKind = 0;
    bool hyphenated = false; // the line ends at a discretionary hyphen
};

// One cell of a composed table: its box in the table's coordinates (origin at the table's top
// left) and its text's lines in the same coordinates.
struct ComposedCell {
    int32_t row = 0, col = 0;
    PMRect box;
    std::vector<ComposedLine> lines;
};

// A table, or the piece of it one frame shows, laid as a block of that frame: as wide as the
// table's first frame, its columns of equal width, each row as tall as its tallest cell text.
// Rows that do not fit go on to the next frame of the thread; rows joined by a merged cell stay
// together.
struct ComposedTable {
    UID table = kInvalidUID;
    UID frame = kInvalidUID;
    int32_t anchor = 0;    // the table's anchor
    int32_t textStart = 0; // where the piece's line starts: the anchor, or its first cell's text
    int32_t firstRow = 0;  // the grid row of the piece's first row
    double top = 0; // in the frame's inner coordinates, from its top left
    std::vector<double> columns, rows; // widths, and the heights of the piece's rows
    std::vector<ComposedCell> cells;   // the cells anchored in the piece's rows, in its coordinates
    double Width() const;
    double Height() const;
};

struct Composition {
    std::vector<ComposedLine> lines;
    std::vector<ComposedTable> tables;
    // The first index that no frame shows; -1 when all text is shown.
    int32_t oversetStart = -1;
    bool IsOverset() const { return oversetStart >= 0; }
};

namespace Composer {
// Lays the story into its frames (cached until the text, a style or a frame changes). The
// result stays valid until the next call.
const Composition& Compose(Database* db, UID story);
// Drops the story's kept composition (called as the story is destroyed).
void Forget(const Story* story);
bool IsOverset(Database* db, UID story);
// The frame that shows the index; 0 when it is overset or the index is out of range.
UID FrameOfIndex(Database* db, UID story, int32_t index);
// Lines shown in one frame.
std::vector<ComposedLine> LinesOfFrame(Database* db, UID frame);
// The block of a table (its first piece), null when it is overset or not in a story with
// frames. Valid until the next composition.
const ComposedTable* TableBlock(Database* db, UID table);
// Every piece of a table, in thread order (empty when none is laid). Valid likewise.
std::vector<const ComposedTable*> TableBlocks(Database* db, UID table);
// The text range [start, start + length) a frame shows.
bool FrameRange(Database* db, UID frame, int32_t* start, int32_t* length);
} // namespace Composer

} // namespace host

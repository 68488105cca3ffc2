/*
 * Finds the installed fonts and measures their characters with FreeType, lists the fonts a
 * document's text uses, and breaks stories into lines and table pieces placed in their text
 * frames. Composer::Compose gathers a story's frames, and a Layer walks the text from frame to
 * frame, asking FontManager for advances and extents. The result is kept per story and laid again
 * only when the story's version, its frames or the styles fingerprint differ. The other Composer
 * queries read that kept result, so a pointer into it holds only until the story is laid again or
 * forgotten.
 */
#include "model/Compose.h"
#include "model/FontFamily.h"
#include "model/Style.h"
#include "model/Tables.h"
#include "model/TextWorkspace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace host {

namespace {
// Each byte becomes one character of the same value; the cast to unsigned char keeps bytes above
// 127 from turning negative. A null pointer gives an empty string, which covers faces without a
// style or PostScript name.
std::wstring Widen(const char* s)
{
    std::wstring out;
    for (; s && *s; ++s) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*s)));
    return out;
}
} // namespace

struct FontManager::Impl {
    FT_Library lib = nullptr;
    std::atomic<bool> scanned{false}; // faces is complete and stays as it is
    std::mutex scanning;              // guards loader and the scan
    std::thread loader;               // Preload's scan, until joined
    // Handed out by address: pointers to these elements go to callers and are the keys of the maps
    // below, so the vector must not grow or move after the scan.
    std::vector<FontFace> faces;
    std::unordered_map<const FontFace*, FT_Face> open;
    std::unordered_map<uint64_t, double> advances; // per face and code point, in em
    std::unordered_map<const FontFace*, std::unordered_map<uint32_t, char32_t>> glyphChars;
};

FontManager::FontManager() : mImpl(std::make_unique<Impl>()) { FT_Init_FreeType(&mImpl->lib); }

FontManager::~FontManager()
{
    // The loader thread writes into mImpl, so it is joined before anything is torn down. The open
    // faces are closed next, since they need their library.
    if (mImpl->loader.joinable()) mImpl->loader.join();
    for (auto& [f, face] : mImpl->open) FT_Done_Face(face);
    if (mImpl->lib) FT_Done_FreeType(mImpl->lib);
}

FontManager& FontManager::Get()
{
    static FontManager mgr;
    return mgr;
}

namespace {
// The faces of the font files under the system font folders, in path order, read with
// a FreeType library of their own (so that the scan may run beside other font work).
std::vector<FontFace> ScanFaces()
{
    std::vector<FontFace> faces;
    FT_Library lib = nullptr;
    // FreeType functions return 0 for success, so a non-zero result is the failure case here and
    // below.
    if (FT_Init_FreeType(&lib)) return faces;
    std::vector<std::filesystem::path> files;
    for (const char* dir : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        // With an error_code, a missing or unreadable folder ends the walk of that folder instead
        // of throwing, and the files found so far are kept.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".ttf" || ext == ".otf") files.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting makes lookups that take the first match give the
    // same face on each run over the same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &face)) continue;
        long count = face->num_faces;
        // Face 0 is already open, to read the count. Each pass closes the face it has read and
        // opens the next: a file with 3 faces goes through k = 0, 1, 2 and stops when k reaches 3.
        // A face that fails to open ends the file.
        for (long k = 0;; ) {
            if (face->family_name) {
                const char* ps = FT_Get_Postscript_Name(face);
                int32_t bits = ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) |
                               ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0);
                faces.push_back({Widen(face->family_name), Widen(face->style_name), file, static_cast<int32_t>(k),
                                 Widen(ps), bits});
            }
            FT_Done_Face(face);
            if (++k >= count || FT_New_Face(lib, file.c_str(), k, &face)) break;
        }
    }
    FT_Done_FreeType(lib);
    return faces;
}
} // namespace

void FontManager::Preload()
{
    std::lock_guard lock(mImpl->scanning);
    // A finished list, or a loader not yet joined, means there is nothing to start. The new thread
    // takes no lock and leaves `scanned` alone; Faces() sets it after joining, so the list is not
    // read while it is being written.
    if (mImpl->scanned || mImpl->loader.joinable()) return;
    try {
        mImpl->loader = std::thread([impl = mImpl.get()] { impl->faces = ScanFaces(); });
    } catch (const std::system_error&) {
        // No thread: the first use reads the list.
    }
}

const std::vector<FontFace>& FontManager::Faces()
{
    // Pairs with the release store below: a thread that sees true here also sees the complete
    // list, without taking the lock.
    if (mImpl->scanned.load(std::memory_order_acquire)) return mImpl->faces;
    std::lock_guard lock(mImpl->scanning);
    // Asked again under the lock, because another thread may have finished the list while this one
    // waited.
    if (mImpl->scanned) return mImpl->faces;
    // Joining yields the result of Preload's scan. Without a loader the scan runs right here, and
    // other first callers wait on the lock meanwhile.
    if (mImpl->loader.joinable())
        mImpl->loader.join();
    else
        mImpl->faces = ScanFaces();
    mImpl->scanned.store(true, std::memory_order_release);
    return mImpl->faces;
}

std::vector<std::wstring> FontManager::Families()
{
    std::vector<std::wstring> out;
    for (const auto& f : Faces())
        if (std::find(out.begin(), out.end(), f.family) == out.end()) out.push_back(f.family);
    return out;
}

// A face with the wanted style wins at once. Otherwise the family's first face is the fallback,
// replaced by the first Regular or Book face met: with Bold, Regular and Book installed, a request
// for Black gives Regular. The result is null only when no face has the family.
const FontFace* FontManager::Find(const std::wstring& family, const std::wstring& style)
{
    const FontFace* first = nullptr;
    for (const auto& f : Faces()) {
        if (!EqualNoCase(f.family, family)) continue;
        if (!style.empty() && EqualNoCase(f.style, style)) return &f;
        if (!first || EqualNoCase(f.style, L"Regular") || EqualNoCase(f.style, L"Book")) {
            if (!first || !(EqualNoCase(first->style, L"Regular") || EqualNoCase(first->style, L"Book"))) first = &f;
        }
    }
    return first;
}

// Unlike Find, this offers no substitute: both names must match. CompleteTextStyle relies on the
// null to report a font as missing.
const FontFace* FontManager::FindFace(const std::wstring& family, const std::wstring& face)
{
    for (const auto& f : Faces())
        if (EqualNoCase(f.family, family) && EqualNoCase(f.style, face)) return &f;
    return nullptr;
}

// The bits come from the words of the face name, not from the file's own flags, and must be equal,
// so a bold italic face does not serve a request for bold. The shortest name wins: Bold comes
// before Condensed Bold.
const FontFace* FontManager::FindFaceForStyleBits(const std::wstring& family, int32_t styleBits)
{
    const FontFace* best = nullptr;
    for (const auto& f : Faces()) {
        if (!EqualNoCase(f.family, family) || StyleBitsOfName(f.style) != styleBits) continue;
        if (!best || f.style.size() < best->style.size()) best = &f;
    }
    return best;
}

const FontFace* FontManager::FindByPostScriptName(const std::wstring& postScriptName)
{
    // Faces without a PostScript name hold an empty string, so an empty query would otherwise
    // match one of them.
    if (postScriptName.empty()) return nullptr;
    for (const auto& f : Faces())
        if (f.postScriptName == postScriptName) return &f;
    return nullptr;
}

std::vector<std::wstring> FontManager::PostScriptNames()
{
    std::vector<std::wstring> out;
    for (const auto& f : Faces())
        if (!f.postScriptName.empty()) out.push_back(f.postScriptName);
    return out;
}

// Compares whole words between spaces: "Bold Oblique" gives both bits, while "SemiBold" and
// "BoldItalic" give 0.
int32_t FontManager::StyleBitsOfName(const std::wstring& faceName)
{
    int32_t bits = 0;
    size_t from = 0;
    while (from < faceName.size()) {
        size_t end = faceName.find(L' ', from);
        if (end == std::wstring::npos) end = faceName.size();
        const std::wstring word = faceName.substr(from, end - from);
        if (EqualNoCase(word, L"Bold")) bits |= kFontStyleBold;
        if (EqualNoCase(word, L"Italic") || EqualNoCase(word, L"Oblique")) bits |= kFontStyleItalic;
        from = end + 1;
    }
    return bits;
}

namespace {
// Opens a face on first use and keeps the handle. A null is kept too, so a file that fails to open
// is not tried again for each character. The handles belong to the map and are closed by
// ~FontManager; callers must not close them.
FT_Face OpenFace(FT_Library lib, std::unordered_map<const FontFace*, FT_Face>& open, const FontFace* f)
{
    auto it = open.find(f);
    if (it != open.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, f->file.c_str(), f->index, &face)) face = nullptr;
    open[f] = face;
    return face;
}
} // namespace

// The em fraction is kept rather than the final width, so one entry serves all sizes: an advance
// of 1024 in a face of 2048 units per em is stored as 0.5 and gives 6 at size 12. Half an em is
// used when there is no face or it cannot be read. The maps used here have no lock, so calls must
// not overlap.
double FontManager::Advance(const FontFace* f, char32_t c, double size)
{
    if (!f) return size * 0.5;
    // Code points end at 0x10FFFF and so fit in 21 bits, which the shift leaves free below the
    // face's address.
    uint64_t key = (reinterpret_cast<uintptr_t>(f) << 21) ^ c;
    auto it = mImpl->advances.find(key);
    if (it != mImpl->advances.end()) return it->second * size;
    double em = 0.5;
    if (FT_Face face = OpenFace(mImpl->lib, mImpl->open, f)) {
        FT_UInt glyph = FT_Get_Char_Index(face, c);
        FT_Fixed adv = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, so no size has to be set on the face.
        // A character the face lacks has glyph 0 and takes the width of the missing-glyph shape.
        if (!FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &adv) && face->units_per_EM)
            em = static_cast<double>(adv) / face->units_per_EM;
    }
    mImpl->advances[key] = em;
    return em * size;
}

char32_t FontManager::CharOfGlyph(const FontFace* f, uint32_t glyph)
{
    FT_Face face = f ? OpenFace(mImpl->lib, mImpl->open, f) : nullptr;
    if (!face || glyph == 0) return 0;
    auto& chars = mImpl->glyphChars[f];
    // A face's character map only leads from character to glyph, so the reverse is built in full
    // on the first request. FreeType reports the end of the walk by setting g to 0.
    if (chars.empty()) {
        FT_UInt g = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g))
            chars.emplace(g, static_cast<char32_t>(c)); // the first (lowest) character of a glyph stays
        if (chars.empty()) chars.emplace(0, 0);         // mapped once, also when the face maps nothing
    }
    auto it = chars.find(glyph);
    return it == chars.end() ? 0 : it->second;
}

uint32_t FontManager::GlyphOfChar(const FontFace* f, char32_t c)
{
    FT_Face face = f ? OpenFace(mImpl->lib, mImpl->open, f) : nullptr;
    return face ? FT_Get_Char_Index(face, c) : 0;
}

// Without a readable face the split is 0.8 and 0.2 of the size. FreeType's descender is negative
// below the baseline, hence the change of sign: -512 of 2048 units at size 12 gives a descent of
// 3.
void FontManager::Extents(const FontFace* f, double size, double* ascent, double* descent)
{
    *ascent = size * 0.8;
    *descent = size * 0.2;
    FT_Face face = f ? OpenFace(mImpl->lib, mImpl->open, f) : nullptr;
    if (face && face->units_per_EM) {
        *ascent = size * face->ascender / face->units_per_EM;
        *descent = -size * face->descender / face->units_per_EM;
    }
}

// ---- Fonts of a document

std::vector<std::wstring> DocumentFonts::Used(Database* db)
{
    // Font UIDs of all runs are gathered first and turned into names afterwards, so two UIDs with
    // the same family name give one entry, placed by first use.
    std::vector<std::wstring> out;
    std::vector<UID> used;
    for (UID s : TextModel::Stories(db)) {
        Story* st = TextModel::GetStory(db, s);
        for (int32_t i = 0; st && i < st->Length();) {
            int32_t run = 0;
            const AttributeSet& a = st->StyleRefAt(i, &run);
            if (auto it = a.find(kTextAttrFontUIDBoss); it != a.end())
                if (auto* u = std::get_if<UIDValue>(&it->second)) used.push_back(u->uid);
            // Goes on a whole run at a time, and by at least 1, so that a run length of 0 cannot
            // stall the loop.
            i += std::max(run, 1);
        }
    }
    for (UID u : used)
        if (auto* f = db->Get<FontFamily>(u); f && std::find(out.begin(), out.end(), f->GetName()) == out.end())
            out.push_back(f->GetName());
    return out;
}

std::vector<DocumentFonts::UsedFace> DocumentFonts::UsedFaces(Database* db)
{
    std::vector<UsedFace> out;
    for (UID s : TextModel::Stories(db)) {
        Story* st = TextModel::GetStory(db, s);
        for (int32_t i = 0; st && i < st->Length();) {
            int32_t run = 0;
            const AttributeSet& a = st->StyleRefAt(i, &run);
            // Moved on before the `continue` below, which would otherwise look at the same run for
            // ever.
            i += std::max(run, 1);
            auto font = a.find(kTextAttrFontUIDBoss);
            auto* u = font != a.end() ? std::get_if<UIDValue>(&font->second) : nullptr;
            auto* family = u ? db->Get<FontFamily>(u->uid) : nullptr;
            if (!family) continue;
            // Regular stands in for a style attribute that is absent, empty or not a string.
            UsedFace used{family->GetName(), L"Regular"};
            if (auto it = a.find(kTextAttrFontStyleBoss); it != a.end())
                if (auto* style = std::get_if<std::wstring>(&it->second); style && !style->empty()) used.face = *style;
            if (std::find(out.begin(), out.end(), used) == out.end()) out.push_back(used);
        }
    }
    return out;
}

std::vector<std::wstring> DocumentFonts::Missing(Database* db)
{
    std::vector<std::wstring> out;
    // Only family names are asked about; the faces in use, such as Bold, play no part here.
    for (const auto& name : Used(db))
        if (!FontManager::Get().IsInstalled(name)) out.push_back(name);
    return out;
}

// ---- Composer

namespace {
struct CacheEntry {
    // Story::Version() plus 1, so the 0 of a fresh entry differs from a story at version 0 and the
    // first request lays it.
    uint64_t version = 0;
    uint64_t styles = 0;
    std::vector<std::pair<UID, PMRect>> frames;
    Composition result;
};
// Never destroyed: a story destroyed during the program's exit still forgets its entry.
std::unordered_map<const Story*, CacheEntry>& Cache()
{
    static auto* cache = new std::unordered_map<const Story*, CacheEntry>;
    return *cache;
}
// Guards the map itself: a story may be destroyed on another thread than the one composing.
std::mutex& CacheMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

struct RunFormat {
    const FontFace* face = nullptr;
    double size = 12, leading = 0, ascent = 0, descent = 0;
    int32_t breakKind = 0; // the paragraph's start-paragraph setting
};

RunFormat FormatOf(Database* db, const AttributeSet& a)
{
    RunFormat f;
    const RunFont font = FontOfRun(db, a);
    f.face = font.face;
    f.size = font.size;
    f.leading = LeadingOfRun(a, f.size);
    FontManager::Get().Extents(f.face, f.size, &f.ascent, &f.descent);
    if (auto it = a.find(kTextAttrStartParagraphBoss); it != a.end())
        if (const auto* kind = std::get_if<int32_t>(&it->second)) f.breakKind = *kind;
    return f;
}

constexpr double kCellInset = 4; // between a cell's edges and its text

// What Break finds for one line. `end` is the index after its last character, and the heights are
// the largest among the formats taken in.
struct LineEnd {
    int32_t end = 0;
    LineBreak kind = LineBreak::kWrap;
    double width = 0, ascent = 0, descent = 0, leading = 0;
    int32_t breakKind = 0;
    bool hyphenated = false;
};

// Lays one story: construct it, call Lay, and let it go. It remembers the format of the run it
// last looked at, so the story must not change during its life.
class Layer {
public:
    Layer(Database* db, Story* story) : mDb(db), mStory(story), mTotal(story->PrimaryLength()) {}

    // `pos` is the next character to place, `fi` the current frame and `y` the depth already used
    // in it. What does not fit is tried again from the same `pos` at the top of the next frame.
    // When the frames run out, the rest is overset.
    Composition Lay(const std::vector<std::pair<UID, PMRect>>& frames)
    {
        Composition c;
        int32_t pos = 0;
        size_t fi = 0;
        double y = 0;
        // A table being laid over several frames: the whole block and its next row.
        std::optional<ComposedTable> whole;
        int32_t nextRow = 0;
        while (pos < mTotal) {
            // `whole` is still set here only when some rows of the table were placed, because a
            // table with none placed drops its layout before moving on. The overset text then
            // begins at the next row instead of at the anchor.
            if (fi >= frames.size()) {
                // Only the end-of-story character left over is not overset text.
                if (whole) c.oversetStart = RowTextStart(TableAt(pos), pos, nextRow);
                else if (pos < mStory->TextLength()) c.oversetStart = pos;
                break;
            }
            const PMRect& box = frames[fi].second;
            double W = box.Width(), H = box.Height();
            if (Table* t = TableAt(pos)) {
                // Its columns take the width of the frame that shows its first row.
                if (!whole) whole = LayTable(t, pos, W);
                const int32_t rows = static_cast<int32_t>(whole->rows.size());
                int32_t end = nextRow;
                double h = 0;
                // Rows are taken in groups that merged cells hold together. With heights 20, 30,
                // 30 and a cell merged over rows 1 and 2, the groups are 20 and 60 high: a frame
                // of 70 takes row 0 only, and row 1 opens the next piece.
                while (end < rows) {
                    int32_t group = end + 1;
                    while (group < rows && !CanBreakBefore(t, group)) ++group;
                    double gh = 0;
                    for (int32_t r = end; r < group; ++r) gh += whole->rows[static_cast<size_t>(r)];
                    // The small allowance keeps rounding in the sums from pushing out rows that
                    // fill the frame exactly.
                    if (y + h + gh > H + 1e-9) break;
                    h += gh;
                    end = group;
                }
                // No group fitted, so the next frame is tried. Before the first row is placed the
                // layout is dropped, to be made again in the next frame's width; afterwards it is
                // kept, so that all pieces have the same columns. A group too tall for every
                // remaining frame ends up overset.
                if (W <= 0 || (end == nextRow && rows > 0)) {
                    if (nextRow == 0) whole.reset();
                    ++fi;
                    y = 0;
                    continue;
                }
                // At least 1, so that `pos` gets past the anchor even when the span is 0.
                const int32_t span = std::max(t->TextSpan(), 1);
                ComposedTable piece = PieceOf(*whole, nextRow, end);
                piece.frame = frames[fi].first;
                piece.top = y;
                piece.textStart = RowTextStart(t, pos, nextRow);
                const int32_t pieceEnd = end < rows ? RowTextStart(t, pos, end) : pos + span;
                // The piece also goes in as one line covering its text range. That is how
                // FrameOfIndex and FrameRange take account of table text without looking at
                // `tables`.
                c.lines.push_back({piece.textStart, pieceEnd - piece.textStart, LineBreak::kTable, frames[fi].first, y, y,
                                   piece.Width()});
                c.tables.push_back(std::move(piece));
                if (end < rows) {
                    nextRow = end;
                    ++fi;
                    y = 0;
                    continue;
                }
                whole.reset();
                nextRow = 0;
                y += h;
                pos += span;
                continue;
            }
            LineEnd e = Break(pos, mTotal, W, true);
            // The line is thrown away and broken again for the next frame, whose width may differ.
            // A line taller than every remaining frame runs through them all and becomes overset.
            if (W <= 0 || y + e.leading > H + 1e-9) {
                ++fi;
                y = 0;
                continue;
            }
            ComposedLine line{pos, e.end - pos, e.kind, frames[fi].first, y, y + e.ascent, e.width};
            line.breakKind = e.breakKind;
            line.hyphenated = e.hyphenated;
            c.lines.push_back(line);
            y += e.leading;
            pos = e.end;
        }
        return c;
    }

private:
    // Attributes and font are resolved once per run and reused while `i` stays inside it. The
    // result refers to a single slot, so a call for another run overwrites what an earlier
    // reference shows.
    const RunFormat& FormatAt(int32_t i)
    {
        if (i < mRunStart || i >= mRunEnd) {
            int32_t len = 0;
            mFmt = FormatOf(mDb, mStory->StyleRefAt(i, &len));
            mRunStart = i;
            mRunEnd = i + std::max(len, 1);
        }
        return mFmt;
    }

    // Whether a table may continue in the next frame before `row`: no merged cell goes over it.
    static bool CanBreakBefore(const Table* t, int32_t row)
    {
        for (GridAddress a : t->Cells())
            if (a.row < row && a.row + t->SpanOf(a).rows > row) return false;
        return true;
    }

    // Where the text of a table's row starts: the anchor for the first row, else the text of
    // the first cell anchored in the row.
    static int32_t RowTextStart(const Table* t, int32_t anchor, int32_t row)
    {
        if (row > 0 && t)
            for (GridAddress a : t->Cells()) {
                int32_t start = 0, len = 0;
                if (a.row == row && t->CellRange(a, &start, &len)) return start;
            }
        return anchor;
    }

    // The rows [from, to) of a laid table, moved to the piece's own coordinates.
    static ComposedTable PieceOf(const ComposedTable& whole, int32_t from, int32_t to)
    {
        ComposedTable p;
        p.table = whole.table;
        p.anchor = whole.anchor;
        p.firstRow = from;
        p.columns = whole.columns;
        p.rows.assign(whole.rows.begin() + from, whole.rows.begin() + to);
        double dy = 0;
        // Height of the rows before the piece, taken off all vertical positions: after rows of 20
        // and 30, a cell at top 50 moves to 0. Picking cells by their first row is enough, since
        // Lay breaks only where no merged cell crosses.
        for (int32_t r = 0; r < from; ++r) dy += whole.rows[static_cast<size_t>(r)];
        for (const ComposedCell& cell : whole.cells) {
            if (cell.row < from || cell.row >= to) continue;
            ComposedCell moved = cell;
            moved.box.top -= dy;
            moved.box.bottom -= dy;
            for (ComposedLine& l : moved.lines) {
                l.top -= dy;
                l.baseline -= dy;
            }
            p.cells.push_back(std::move(moved));
        }
        return p;
    }

    // The table anchored at `i`, when one is.
    Table* TableAt(int32_t i)
    {
        // `i` must lie inside the text. The character test comes first and spares ordinary text
        // the map lookup; the character alone does not make a table, as the item owned at this
        // index must also be one.
        if (mStory->Units()[static_cast<size_t>(i)] != kTextChar_Table) return nullptr;
        auto it = mStory->OwnedItems().find(i);
        return it == mStory->OwnedItems().end() ? nullptr : mDb->Get<Table>(it->second.uid);
    }

    // One line from `from`, ending before `limit` at the latest. At the top level a line also
    // ends before a table's anchor.
    LineEnd Break(int32_t from, int32_t limit, double W, bool topLevel)
    {
        // Takes characters until a hard break, a table, the limit or one that goes beyond W.
        // `lastBreak` is the index after the latest space, tab or discretionary hyphen, and
        // `widthAtBreak` the width up to there. A line that overflows falls back to it, or breaks
        // inside the word when it has none.
        FontManager& fm = FontManager::Get();
        LineEnd e;
        double x = 0, widthAtBreak = 0;
        int32_t i = from, lastBreak = -1;
        auto take = [&](const RunFormat& f) {
            e.ascent = std::max(e.ascent, f.ascent);
            e.descent = std::max(e.descent, f.descent);
            e.leading = std::max(e.leading, f.leading);
        };
        while (i < limit) {
            if (topLevel && i > from && TableAt(i)) break;
            const RunFormat& f = FormatAt(i);
            int32_t n = 1;
            char32_t cp = mStory->CodePointAt(i, &n);
            if (cp == kTextChar_CR) {
                take(f);
                i += 1;
                e.kind = i == mTotal ? LineBreak::kEndOfStory : LineBreak::kParagraph;
                e.breakKind = f.breakKind;
                break;
            }
            if (cp == kTextChar_LineSeparator) {
                take(f);
                i += 1;
                e.kind = LineBreak::kForced;
                break;
            }
            double w = fm.Advance(f.face, cp, f.size);
            // `i > from` lets one character onto even the narrowest line, so the text always
            // advances. A space may hang over the edge instead of starting the next line. With W =
            // 20 and characters 6 wide, "ab cd" stands at 18 after the space; the c would make 24,
            // so the line ends at index 3.
            if (x + w > W && i > from && cp != U' ') {
                if (lastBreak > from) {
                    i = lastBreak;
                    x = widthAtBreak;
                    e.hyphenated = i > 0 && mStory->Units()[static_cast<size_t>(i - 1)] == kTextChar_DiscretionaryHyphen;
                }
                break;
            }
            take(f);
            // A discretionary hyphen takes no room unless a line ends at it.
            if (cp != kTextChar_DiscretionaryHyphen) x += w;
            i += n;
            if (cp == U' ' || cp == U'\t' || cp == kTextChar_DiscretionaryHyphen) {
                lastBreak = i;
                // Ending here would show the hyphen, so its width counts for the break but not for
                // going on: at x = 30 a hyphen 4 wide stores 34, and the next character still
                // starts at 30. A hyphen that does not fit has already failed the test above and
                // offers no break.
                widthAtBreak = cp == kTextChar_DiscretionaryHyphen ? x + w : x;
            }
        }
        // An empty line (an empty cell) is as tall as the format at its end.
        if (e.leading == 0) take(FormatAt(std::min(i, mTotal - 1)));
        // The end of a cell's text closes a paragraph, even when no return stands there.
        if (!topLevel && i >= limit) e.kind = LineBreak::kParagraph;
        e.end = i;
        e.width = x;
        return e;
    }

    // Row heights depend on all cells, so this takes three passes: break the texts in their column
    // widths, stretch rows for merged cells, then place the boxes. Positions count from the
    // table's top left corner; Lay gives each piece its frame and top.
    ComposedTable LayTable(Table* t, int32_t anchor, double W)
    {
        ComposedTable out;
        out.table = t->GetUID();
        out.anchor = anchor;
        const int32_t cols = std::max(t->Cols(), 1);
        // All columns are equally wide: 300 over 4 columns gives 75 each. The count was raised to
        // at least 1 to avoid dividing by zero.
        out.columns.assign(static_cast<size_t>(cols), std::max(W, 0.0) / cols);
        out.rows.assign(static_cast<size_t>(std::max(t->Rows(), 0)), 0.0);
        // Cell texts in their widths; a row is as tall as its tallest single-row cell.
        struct Laid {
            GridAddress at;
            GridSpan span;
            double height;
            std::vector<ComposedLine> lines;
        };
        std::vector<Laid> laid;
        for (GridAddress a : t->Cells()) {
            GridSpan span = t->SpanOf(a);
            double cw = 0;
            for (int32_t k = a.col; k < a.col + span.cols && k < cols; ++k) cw += out.columns[static_cast<size_t>(k)];
            int32_t start = 0, len = 0;
            // Starts with the inset above and below, so a cell without a text range is still 8
            // high.
            Laid l{a, span, 2 * kCellInset, {}};
            if (t->CellRange(a, &start, &len)) {
                // A column of 75 leaves 75 - 8 = 67 for text. The lower bound keeps the width
                // positive when a column is narrower than its insets.
                double y = 0, inner = std::max(cw - 2 * kCellInset, 1.0);
                int32_t p = start;
                // Runs at least once, so an empty cell still gets a line, with the height Break
                // takes from the format at that place.
                do {
                    LineEnd e = Break(p, start + len, inner, false);
                    l.lines.push_back({p, e.end - p, e.kind, kInvalidUID, y, y + e.ascent, e.width});
                    y += e.leading;
                    p = e.end;
                } while (p < start + len);
                l.height += y;
            }
            // Cells merged over several rows wait for the next pass, which needs the heights of
            // all single-row cells first.
            if (span.rows == 1 && a.row < t->Rows())
                out.rows[static_cast<size_t>(a.row)] = std::max(out.rows[static_cast<size_t>(a.row)], l.height);
            laid.push_back(std::move(l));
        }
        // A merged cell taller than its rows makes its last row taller.
        for (const Laid& l : laid) {
            if (l.span.rows == 1) continue;
            int32_t last = std::min(l.at.row + l.span.rows, t->Rows()) - 1;
            double have = 0;
            // Summed anew for each merged cell, so growth caused by an earlier one counts. Over
            // rows of 20 and 20, a cell 50 high has 40 and lacks 10, which makes the second row
            // 30.
            for (int32_t r = l.at.row; r <= last; ++r) have += out.rows[static_cast<size_t>(r)];
            if (have < l.height) out.rows[static_cast<size_t>(last)] += l.height - have;
        }
        for (Laid& l : laid) {
            ComposedCell cell;
            cell.row = l.at.row;
            cell.col = l.at.col;
            double x = 0, y = 0, w = 0, h = 0;
            for (int32_t k = 0; k < l.at.col; ++k) x += out.columns[static_cast<size_t>(k)];
            for (int32_t r = 0; r < l.at.row; ++r) y += out.rows[static_cast<size_t>(r)];
            for (int32_t k = l.at.col; k < l.at.col + l.span.cols && k < cols; ++k) w += out.columns[static_cast<size_t>(k)];
            for (int32_t r = l.at.row; r < l.at.row + l.span.rows && r < t->Rows(); ++r) h += out.rows[static_cast<size_t>(r)];
            cell.box = {x, y, x + w, y + h};
            for (ComposedLine& line : l.lines) {
                line.left = x + kCellInset;
                // Break counted from the top of the cell's text; adding the cell's corner and
                // inset turns that into table coordinates.
                line.top += y + kCellInset;
                line.baseline += y + kCellInset;
                cell.lines.push_back(line);
            }
            out.cells.push_back(std::move(cell));
        }
        return out;
    }

    Database* mDb;
    Story* mStory;
    const int32_t mTotal; // further threads are never composed
    int32_t mRunStart = -1, mRunEnd = -1;
    RunFormat mFmt;
};

} // namespace

const Composition& Composer::Compose(Database* db, UID storyUid)
{
    static const Composition kEmpty;
    Story* story = TextModel::GetStory(db, storyUid);
    if (!story) return kEmpty;
    std::vector<std::pair<UID, PMRect>> frames;
    // Set when something other than a text frame holds the text. A story with no frames at all is
    // a different case: it is still laid, and its text comes out overset from the start.
    bool onPath = false;
    for (UID f : story->Frames())
        if (auto* item = db->Get<PageItem>(f)) {
            if (item->IsTextFrame()) frames.emplace_back(f, item->InnerBounds());
            else onPath = true;
        }
    // Text on a path is not composed.
    if (onPath && frames.empty()) return kEmpty;
    // Styles and defaults: a cheap fingerprint of the attribute sources, made again only
    // once a style or the defaults changed (TextModel::StylesVersion).
    // Keyed by the database's serial: a later database at a freed one's address differs.
    struct StylesPrint {
        uint64_t db = 0, version = 0, print = 0;
    };
    // One slot, for the database asked about last. Alternating between two databases makes the
    // print again at each switch.
    static StylesPrint kept;
    const uint64_t version = TextModel::StylesVersion();
    if (kept.db != db->GetSerial() || kept.version != version) {
        uint64_t print = 0;
        if (TextWorkspace* ws = TextModel::GetWorkspace(db)) {
            HostStream s;
            AttributeSet d = ws->Defaults();
            XferAttributeSet(s, d);
            for (UID st : TextModel::AllStyles(db, true)) {
                AttributeSet a = db->Get<Style>(st)->Resolved();
                XferAttributeSet(s, a);
            }
            for (UID st : TextModel::AllStyles(db, false)) {
                AttributeSet a = db->Get<Style>(st)->Resolved();
                XferAttributeSet(s, a);
            }
            // Multiplying before the xor makes the order of the bytes count as well as their
            // values. The product wraps at 64 bits, which is well defined for unsigned numbers.
            for (uint8_t b : s.Buffer()) print = print * 1099511628211ULL ^ b;
        }
        kept = {db->GetSerial(), version, print};
    }
    const uint64_t styles = kept.print;
    // One entry per live story: a story's destruction removes its own (Forget). A story
    // made later at the same address has a version of its own, so no entry outlives its
    // story's text.
    CacheEntry& e = [story]() -> CacheEntry& {
        // The lock covers the lookup alone. The reference stays good after it is released, because
        // an unordered_map does not move its elements when others are added or erased.
        std::lock_guard<std::mutex> lock(CacheMutex());
        return Cache()[story];
    }();
    // Any single difference lays the whole story again. The frames are compared by order, UID and
    // inner bounds, so a resized frame counts even when the text is unchanged.
    if (e.version != story->Version() + 1 || e.frames != frames || e.styles != styles) {
        e.result = Layer(db, story).Lay(frames);
        e.version = story->Version() + 1;
        e.frames = std::move(frames);
        e.styles = styles;
    }
    return e.result;
}

void Composer::Forget(const Story* story)
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().erase(story);
}

bool Composer::IsOverset(Database* db, UID story) { return Compose(db, story).IsOverset(); }

UID Composer::FrameOfIndex(Database* db, UID story, int32_t index)
{
    const Composition& c = Compose(db, story);
    // Finds the first line starting after `index` and steps back one: with starts 0, 10 and 25,
    // index 12 stops at 25 and goes back to 10. This relies on the lines being in text order. An
    // index beyond the found line's end was not placed in a frame.
    auto it = std::upper_bound(c.lines.begin(), c.lines.end(), index,
                               [](int32_t i, const ComposedLine& l) { return i < l.start; });
    if (it == c.lines.begin()) return kInvalidUID;
    --it;
    return index < it->start + it->length ? it->frame : kInvalidUID;
}

// Returns copies, which outlast a new layout. Lines inside table cells are not among them; a table
// piece shows up as its single kTable entry.
std::vector<ComposedLine> Composer::LinesOfFrame(Database* db, UID frame)
{
    std::vector<ComposedLine> out;
    UID story = TextModel::StoryOfFrame(db, frame);
    for (const auto& l : Compose(db, story).lines)
        if (l.frame == frame) out.push_back(l);
    return out;
}

const ComposedTable* Composer::TableBlock(Database* db, UID table)
{
    auto blocks = TableBlocks(db, table);
    // Pieces are stored in the order they were laid, so the front one begins with the table's
    // first row.
    return blocks.empty() ? nullptr : blocks.front();
}

// The pointers lead into the kept composition and must be used before the story can be laid again.
// Rows that found no frame have no block, so the list may be empty for an existing table.
std::vector<const ComposedTable*> Composer::TableBlocks(Database* db, UID table)
{
    std::vector<const ComposedTable*> out;
    auto* t = db ? db->Get<Table>(table) : nullptr;
    if (!t) return out;
    for (const ComposedTable& block : Compose(db, t->GetStory()).tables)
        if (block.table == table) out.push_back(&block);
    return out;
}

// Spans from the first line's start to the last line's end: lines at 10 with length 5 and at 15
// with length 7 give start 10 and length 12. On false the outputs are left untouched.
bool Composer::FrameRange(Database* db, UID frame, int32_t* start, int32_t* length)
{
    auto lines = LinesOfFrame(db, frame);
    if (lines.empty()) return false;
    *start = lines.front().start;
    *length = lines.back().start + lines.back().length - *start;
    return true;
}

double ComposedTable::Width() const
{
    double w = 0;
    for (double c : columns) w += c;
    return w;
}

double ComposedTable::Height() const
{
    double h = 0;
    for (double r : rows) h += r;
    return h;
}

// A leading of 0 or more is used as it stands; a negative or absent one means auto. Size 10 then
// gives 12 with the default factor, or 15 with an auto amount of 1.5.
double LeadingOfRun(const AttributeSet& a, double size)
{
    if (auto it = a.find(kTextAttrLeadingBoss); it != a.end())
        if (auto* d = std::get_if<double>(&it->second); d && *d >= 0) return *d;
    double factor = 1.2;
    if (auto it = a.find(kTextAttrAutoLeadingBoss); it != a.end())
        if (auto* d = std::get_if<double>(&it->second)) factor = *d;
    return size * factor;
}

// Tries the named family first, where Find may substitute another face, and then the fallback
// family with the same style. The face stays null when neither family is installed; Advance and
// Extents then use fixed proportions of the size.
RunFont FontOfRun(Database* db, const AttributeSet& a)
{
    RunFont f;
    if (auto it = a.find(kTextAttrPointSizeBoss); it != a.end())
        if (auto* d = std::get_if<double>(&it->second)) f.size = *d;
    std::wstring family = FontManager::FallbackFamily(), style;
    if (auto it = a.find(kTextAttrFontUIDBoss); it != a.end())
        if (auto* u = std::get_if<UIDValue>(&it->second))
            if (auto* fam = db->Get<FontFamily>(u->uid)) family = fam->GetName();
    if (auto it = a.find(kTextAttrFontStyleBoss); it != a.end())
        if (auto* s = std::get_if<std::wstring>(&it->second)) style = *s;
    f.face = FontManager::Get().Find(family, style);
    if (!f.face) f.face = FontManager::Get().Find(FontManager::FallbackFamily(), style);
    return f;
}

} // namespace host

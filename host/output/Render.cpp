/*
 * Draws the pages, spreads and items of a document with MuPDF, as a PDF, a PNG or raw RGB pixels.
 * Each output sets up its own MuPDF context and a Painter, which walks layers, items and children,
 * joining matrices on the way from inner coordinates to the device. PDF export goes over the pages
 * twice: a collecting pass notes the characters of each font, then the pages are painted with
 * subsets. Bitmaps take one pass onto a white pixmap. Drawing errors travel as C++ exceptions to
 * the entry points, which turn them into error codes.
 */
#include "output/Render.h"
#include "model/private/Fail.h"

#include "output/Ghostscript.h"
#include "output/Graphics.h"
#include "output/Place.h"
#include "output/private/FzHolder.h"
#include "model/Anchors.h"
#include "model/ItemKinds.h"
#include "model/Compose.h"
#include "model/PageSections.h"
#include "model/Swatch.h"
#include "core/Utf8.h"

extern "C" {
#include <cstring>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <hb-subset.h>

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

namespace {

// Carries MuPDF's message; being a std::exception, it reaches the catch blocks of the entry points
// along with the standard library's own errors.
struct FzError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs MuPDF calls, turning their errors into C++ exceptions. `f` must hold no object
// with a destructor: MuPDF unwinds with longjmp.
template <class F>
auto Fz(fz_context* ctx, F f)
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        fz_try(ctx) { f(); }
        fz_catch(ctx) { throw FzError(fz_caught_message(ctx)); }
    } else {
        // The result is stored and returned after the try block: a return from inside fz_try would
        // leave MuPDF's exception stack unbalanced.
        volatile R r{};
        fz_try(ctx) { r = f(); }
        fz_catch(ctx) { throw FzError(fz_caught_message(ctx)); }
        return r;
    }
}

// The object a MuPDF call creates, or null when the call fails.
template <class F>
auto FzOrNull(fz_context* ctx, F f)
{
    using R = decltype(f());
    // Volatile, because a plain local changed between setjmp and longjmp has no defined value
    // afterwards. MuPDF's message is dropped here, so this suits calls whose failure has a
    // fallback, such as a missing image or font.
    R volatile r = nullptr;
    fz_try(ctx) { r = f(); }
    fz_catch(ctx) { r = nullptr; }
    return static_cast<R>(r);
}

// Both matrices hold a, b, c, d and the translation in the same order; only the precision drops
// from double to float. With fz_concat(p, q), p is applied first, which is how the chains below
// are to be read.
fz_matrix ToFz(const PMMatrix& m) { return fz_make_matrix(static_cast<float>(m.a), static_cast<float>(m.b),
                                                          static_cast<float>(m.c), static_cast<float>(m.d),
                                                          static_cast<float>(m.tx), static_cast<float>(m.ty)); }

// A context for one export or snapshot.
struct Context {
    // No lock functions are passed, so a context and what is made from it belong to one thread.
    // Objects made with it must be dropped before it, hence its place as the first local in each
    // output.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    Context()
    {
        if (!ctx) throw FzError("cannot create a drawing context");
        // Without the handlers fz_open_document recognises no file type, and placed PDF pages
        // could not be opened.
        Fz(ctx, [&] { fz_register_document_handlers(ctx); });
    }
    ~Context() { fz_drop_context(ctx); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// Gives the swatch's RGB, mixed towards white by the tint in percent. A component of 0.2 at tint
// 50 becomes 1 - 0.5 * (1 - 0.2) = 0.6; tint 0 gives white. On false (no swatch, a gradient, no
// RGB form) `out` is left untouched, which DrawRuns relies on to keep its black.
bool SwatchRGB(Database* db, UID swatch, double tint, float out[3])
{
    auto* s = db->Get<Swatch>(swatch);
    double rgb[3];
    if (!s || s->IsGradient() || !s->GetColor().ToRGB(rgb)) return false;
    double t = std::clamp(tint, 0.0, 100.0) / 100.0;
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(1.0 - t * (1.0 - rgb[k]));
    return true;
}

// The subset of a face holding `chars`, unhinted, as font file bytes; null when the
// face's file cannot be read or the subset fails. The caller destroys the blob.
// Every page's PDF of a check-in subsets the same few faces, so each face is read
// from its file once for the process (the installed faces never change), and the
// last subset of each face is kept: pages that show the same characters share it.
// The bytes are those of a fresh subset. Safe to call from several threads.
hb_blob_t* SubsetBytes(const FontFace* face, const std::set<char32_t>& chars)
{
    // What is kept for a face: the opened font and one reference to its latest subset, with the
    // characters that subset was made for.
    struct Source {
        hb_face_t* face = nullptr;
        std::set<char32_t> lastChars;
        hb_blob_t* lastSubset = nullptr;
    };
    static std::mutex mutex;
    // Never destroyed: the faces stay reachable until the process ends.
    static auto* sources = new std::unordered_map<const FontFace*, Source>;
    // Held to the end, subsetting included, as both the map and the entry found in it are changed
    // below.
    std::lock_guard<std::mutex> lock(mutex);
    Source& source = (*sources)[face];
    if (!source.face) {
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(face->file.c_str());
        if (!blob) return nullptr; // tried again next time
        // The face takes its own reference to the blob, so ours can go at once. The immutable mark
        // below fits a face that is shared by later calls.
        source.face = hb_face_create(blob, static_cast<unsigned>(face->index));
        hb_blob_destroy(blob);
        hb_face_make_immutable(source.face);
    }
    // A new reference is handed out, so the caller's destroy leaves the cached blob alive. Sets
    // are compared whole: one character more makes a new subset.
    if (source.lastSubset && source.lastChars == chars) return hb_blob_reference(source.lastSubset);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return nullptr;
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (char32_t c : chars) hb_set_add(unicodes, static_cast<hb_codepoint_t>(c));
    // No flag asks to keep glyph numbers, so the subset may number its glyphs anew. Glyph ids must
    // therefore be looked up in the font that is drawn with, as DrawRuns does.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* sub = hb_subset_or_fail(source.face, input);
    hb_subset_input_destroy(input);
    if (!sub) return nullptr;
    // The blob has its own reference and outlives the subset face destroyed next.
    hb_blob_t* out = hb_face_reference_blob(sub);
    hb_face_destroy(sub);
    // The cache's old reference goes and a second one to the new blob is taken: one for the cache,
    // one for the caller. Destroying null, as on the first subset, does nothing.
    hb_blob_destroy(source.lastSubset);
    source.lastSubset = hb_blob_reference(out);
    source.lastChars = chars;
    return out;
}

// Draws layout objects onto a MuPDF device.
class Painter {
public:
    // `forPrint` leaves out non-printing items and layers that are not printable. The context and
    // database are borrowed and must outlive the painter, whose cached fonts, images and documents
    // are dropped through that context.
    Painter(fz_context* ctx, Database* db, bool forPrint) : mCtx(ctx), mDb(db), mPrint(forPrint) {}
    ~Painter()
    {
        // The folder exists only when an EPS was drawn. The error_code form is used because a
        // destructor must not throw.
        if (!mTemp.empty()) {
            std::error_code ec;
            fs::remove_all(mTemp, ec);
        }
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The device is borrowed. It must be set before painting and changed for each PDF page, while
    // the caches stay; a collecting pass needs none.
    void SetDevice(fz_device* dev) { mDev = dev; }

    // While collecting, drawing only notes the characters each font shows.
    void SetCollect(bool on) { mCollect = on; }
    // Replaces the fonts noted by subsets holding only the characters shown (a font
    // that cannot be subset is used whole).
    void UseSubsets()
    {
        // Text without a face is noted under null and has nothing to subset. A face whose subset
        // fails gets no entry, so Font later loads its whole file. This must run between the
        // collecting pass and painting, since a font already in mFonts is not replaced.
        for (auto& [face, chars] : mUsed) {
            if (!face || mFonts.count(face)) continue;
            if (FzFont sub = Subset(face, chars)) mFonts.emplace(face, std::move(sub));
        }
    }

    // The items of a spread whose bounds meet `area` (spread coordinates), layer by layer.
    void DrawSpread(UID spreadUid, fz_matrix spreadToDevice, const PMRect& area)
    {
        // Children are painted in order, so later layers and items cover earlier ones.
        auto* sp = mDb->Get<Spread>(spreadUid);
        if (!sp) return;
        for (UID layerUid : sp->Children()) {
            auto* layer = mDb->Get<SpreadLayer>(layerUid);
            if (!layer || layer->IsPagesLayer() || !LayerShown(layer)) continue;
            for (UID item : layer->Children()) {
                PMRect b = Geometry::SpreadBounds(mDb, item);
                // Strict comparisons: an item that just touches the edge of the area is still
                // drawn.
                if (b.right < area.left || b.left > area.right || b.bottom < area.top || b.top > area.bottom) continue;
                DrawItem(item, fz_concat(ToFz(Geometry::InnerToSpread(mDb, item)), spreadToDevice));
            }
        }
    }

    // A page: its master's items, then its own; `pageToDevice` maps the page's inner coordinates.
    void DrawPage(UID pageUid, fz_matrix pageToDevice)
    {
        // The master's items are painted first, so the page's own items lie over them.
        auto* page = mDb->Get<Page>(pageUid);
        if (!page) return;
        PMRect box = page->InnerBounds();
        if (auto* master = mDb->Get<Spread>(page->GetMaster()); master && !master->Pages().empty()) {
            // A right page takes the second page of a master that has more than one; other pages
            // take the first. With a single-page master, both sides use index 0.
            size_t index = page->Side() == PageSide::kRight && master->Pages().size() > 1 ? 1 : 0;
            auto* mp = mDb->Get<Page>(master->Pages()[index]);
            PMMatrix toSpread = mp->InnerToParent();
            // Master spread to master page by the inverse, then on as if those were the page's own
            // inner coordinates: the top left of the master page lands on that of the page.
            fz_matrix m = fz_concat(ToFz(toSpread.Inverse()), pageToDevice);
            // The area is the master page alone, in its spread's coordinates, so items that lie
            // wholly on the facing master page are left out.
            DrawSpread(master->GetUID(), m, toSpread.Transform(mp->InnerBounds()));
        }
        PMMatrix toSpread = page->InnerToParent();
        // Items are placed in spread coordinates, so these are first taken back to the page's
        // inner ones. Items reaching in from a neighbouring page meet the area and are drawn too.
        DrawSpread(page->GetSpread(), fz_concat(ToFz(toSpread.Inverse()), pageToDevice), toSpread.Transform(box));
    }

    // Draws an item and its children; `m` maps the item's inner coordinates to the device. The
    // order is fill, children clipped to the path, text, then stroke, so the stroke lies over the
    // content. Layer visibility is not looked at here: DrawSpread does that.
    void DrawItem(UID uid, fz_matrix m)
    {
        auto* item = mDb->Get<PageItem>(uid);
        if (!item || ItemKinds::IsGuide(mDb, uid)) return;
        GraphicAttributes ga = GraphicAttrs::Of(mDb, uid);
        if (mPrint && ga.nonPrinting) return;
        // Must stay ahead of the painting code, as no device is set yet. It descends through the
        // same children as painting would, because a character missed here would be absent from
        // the subset.
        if (mCollect) {
            if (item->IsTextFrame()) DrawText(item, m, 1);
            for (UID c : item->Children()) DrawChild(c, m);
            return;
        }
        // Percent to 0..1: 50 gives 0.5, and values outside 0..100 are clamped.
        float alpha = static_cast<float>(std::clamp(ga.opacity, 0.0, 100.0) / 100.0);
        if (item->IsGroup()) {
            for (UID c : item->Children()) DrawChild(c, m);
            return;
        }
        if (item->IsPlacedContent()) {
            DrawContent(uid, m, alpha);
            return;
        }
        FzPath path = BuildPath(uid);
        // With the even-odd rule the inner outlines of a compound path become holes, whichever way
        // they run. The clip below uses the same rule, so children do not show in the holes.
        const int evenOdd = ItemKinds::IsCompoundPath(mDb, uid) ? 1 : 0;
        if (!path) {
            for (UID c : item->Children()) DrawChild(c, m);
            return;
        }
        float rgb[3];
        if (ga.fillSwatch != kInvalidUID && SwatchRGB(mDb, ga.fillSwatch, ga.fillTint, rgb))
            Fz(mCtx, [&] {
                fz_fill_path(mCtx, mDev, path.get(), evenOdd, m, fz_device_rgb(mCtx), rgb, alpha, fz_default_color_params);
            });
        if (!item->Children().empty()) {
            // Each clip needs its pop before the next sibling is drawn, or the sibling would be
            // clipped as well.
            Fz(mCtx, [&] { fz_clip_path(mCtx, mDev, path.get(), evenOdd, m, fz_infinite_rect); });
            for (UID c : item->Children()) DrawChild(c, m);
            Fz(mCtx, [&] { fz_pop_clip(mCtx, mDev); });
        }
        if (item->IsTextFrame()) DrawText(item, m, alpha);
        if (ga.strokeSwatch != kInvalidUID && ga.strokeWeight > 0 && SwatchRGB(mDb, ga.strokeSwatch, ga.strokeTint, rgb)) {
            FzStrokeState ss(mCtx, Fz(mCtx, [&] { return fz_new_stroke_state(mCtx); }));
            ss->linewidth = static_cast<float>(ga.strokeWeight);
            // MuPDF numbers caps butt 0, round 1, square 2, and the joins below miter 0, round 1,
            // bevel 2. Clamping keeps a stray value from becoming an enum value outside these.
            ss->start_cap = ss->dash_cap = ss->end_cap = static_cast<fz_linecap>(std::clamp(ga.strokeCap, 0, 2));
            ss->linejoin = static_cast<fz_linejoin>(std::clamp(ga.strokeJoin, 0, 2));
            ss->miterlimit = static_cast<float>(ga.miterLimit);
            Fz(mCtx, [&] {
                fz_stroke_path(mCtx, mDev, path.get(), ss.get(), m, fz_device_rgb(mCtx), rgb, alpha, fz_default_color_params);
            });
        }
    }

private:
    // A layer not tied to a document layer is shown. Otherwise it must be visible and, for print,
    // printable as well.
    bool LayerShown(SpreadLayer* layer) const
    {
        auto* dl = mDb->Get<DocumentLayer>(layer->DocumentLayerUID());
        if (!dl) return true;
        return dl->IsVisible() && (!mPrint || dl->IsPrintable());
    }

    // Adds the child's own step to the parent's matrix: child inner to parent inner, then to the
    // device. A child that is no page item is skipped.
    void DrawChild(UID c, fz_matrix parent)
    {
        auto* child = mDb->Get<PageItem>(c);
        if (child) DrawItem(c, fz_concat(ToFz(child->InnerToParent()), parent));
    }

    // All outlines of the item go into one path, in inner coordinates, so that the even-odd rule
    // can work across them. The holder is null when the item has no outlines, which DrawItem
    // tests.
    FzPath BuildPath(UID uid)
    {
        std::vector<ItemPath> paths = GraphicAttrs::Paths(mDb, uid);
        if (paths.empty()) return FzPath(mCtx);
        FzPath holder(mCtx, Fz(mCtx, [&] { return fz_new_path(mCtx); }));
        fz_path* path = holder.get();
        for (const ItemPath& p : paths) {
            // An outline without points has no start, and pts[0] below would read past the end.
            if (p.points.empty()) continue;
            const auto& pts = p.points;
            auto f = [](double v) { return static_cast<float>(v); };
            Fz(mCtx, [&] { fz_moveto(mCtx, path, f(pts[0].anchor.x), f(pts[0].anchor.y)); });
            size_t n = pts.size();
            for (size_t k = 1; k <= n; ++k) {
                // Step k draws from point k - 1 to point k % n. With four points a closed outline
                // gets 0-1, 1-2, 2-3 and 3-0; an open one stops at k = 4 after three segments.
                if (k == n && !p.closed) break;
                const PathPoint& a = pts[k - 1];
                const PathPoint& b = pts[k % n];
                if (!GraphicAttrs::IsCurveSegment(p, k - 1))
                    Fz(mCtx, [&] { fz_lineto(mCtx, path, f(b.anchor.x), f(b.anchor.y)); });
                else
                    Fz(mCtx, [&] {
                        // The control points are the handle leaving the first point and the one
                        // entering the second.
                        fz_curveto(mCtx, path, f(a.right.x), f(a.right.y), f(b.left.x), f(b.left.y), f(b.anchor.x),
                                   f(b.anchor.y));
                    });
            }
            // Even with the last segment drawn back to the start, closing matters: the stroke gets
            // a join there instead of two caps.
            if (p.closed) Fz(mCtx, [&] { fz_closepath(mCtx, path); });
        }
        return holder;
    }

    // Wraps the subset's bytes as a MuPDF font; null on any failure, which UseSubsets takes as
    // "use the whole font".
    FzFont Subset(const FontFace* face, const std::set<char32_t>& chars)
    {
        hb_blob_t* out = SubsetBytes(face, chars);
        if (!out) return FzFont(mCtx);
        unsigned len = 0;
        const char* data = hb_blob_get_data(out, &len);
        // The bytes are copied because the blob is destroyed below. FzOrNull is used rather than
        // Fz: an exception here would skip that destroy and leak the reference.
        FzBuffer buf(mCtx, FzOrNull(mCtx, [&] {
            return fz_new_buffer_from_copied_data(mCtx, reinterpret_cast<const unsigned char*>(data), len);
        }));
        FzFont font(mCtx);
        // Index 0, not the face's index in its original file: the subset holds a single face.
        if (buf) font = FzFont(mCtx, FzOrNull(mCtx, [&] { return fz_new_font_from_buffer(mCtx, nullptr, buf.get(), 0, 0); }));
        hb_blob_destroy(out);
        return font;
    }

    // Finds the subset put in by UseSubsets, else loads the whole file. The pointer is borrowed
    // from the map. A failed load is stored as null and not tried again by this painter.
    fz_font* Font(const FontFace* face)
    {
        if (!face) return nullptr;
        auto it = mFonts.find(face);
        if (it != mFonts.end()) return it->second.get();
        std::string file = face->file.string();
        FzFont font(mCtx, FzOrNull(mCtx, [&] { return fz_new_font_from_file(mCtx, nullptr, file.c_str(), face->index, 0); }));
        return mFonts.emplace(face, std::move(font)).first->second.get();
    }

    // Draws the part of the story that falls into this frame: plain lines first, then its tables.
    // Lines are measured from the top left of the frame's inner bounds.
    void DrawText(PageItem* frame, fz_matrix m, float alpha)
    {
        UID storyUid = TextModel::StoryOfFrame(mDb, frame->GetUID());
        Story* story = TextModel::GetStory(mDb, storyUid);
        if (!story) return;
        PMRect ib = frame->InnerBounds();
        for (const ComposedLine& line : Composer::LinesOfFrame(mDb, frame->GetUID())) {
            if (line.kind == LineBreak::kTable) continue; // drawn below as a grid
            DrawRuns(story, line.start, line.start + line.length, ib.left + line.left, ib.top + line.baseline, m, alpha);
        }
        // Composing yields the tables of the whole story, which may run through several frames;
        // the others draw their own.
        for (const ComposedTable& t : Composer::Compose(mDb, storyUid).tables) {
            if (t.frame != frame->GetUID()) continue;
            const double x0 = ib.left, y0 = ib.top + t.top;
            if (!mCollect) {
                // The grid: every cell's box, in thin black lines.
                FzPath path(mCtx, Fz(mCtx, [&] { return fz_new_path(mCtx); }));
                // The boxes form one path stroked once, so an edge shared by two cells is not
                // painted twice, which would show when alpha is below 1.
                for (const ComposedCell& cell : t.cells)
                    Fz(mCtx, [&] {
                        fz_rectto(mCtx, path.get(), static_cast<float>(x0 + cell.box.left), static_cast<float>(y0 + cell.box.top),
                                  static_cast<float>(x0 + cell.box.right), static_cast<float>(y0 + cell.box.bottom));
                    });
                FzStrokeState ss(mCtx, Fz(mCtx, [&] { return fz_new_stroke_state(mCtx); }));
                ss.get()->linewidth = 0.5f;
                const float black[3] = {0, 0, 0};
                Fz(mCtx, [&] {
                    fz_stroke_path(mCtx, mDev, path.get(), ss.get(), m, fz_device_rgb(mCtx), black, alpha, fz_default_color_params);
                });
            }
            // The cells' lines are measured from the table's origin, as their boxes are, so no
            // cell offset is added. Collecting passes here too, or the characters in tables would
            // be missing from the subsets.
            for (const ComposedCell& cell : t.cells)
                for (const ComposedLine& line : cell.lines)
                    DrawRuns(story, line.start, line.start + line.length, x0 + line.left, y0 + line.baseline, m, alpha);
        }
    }

    // The glyphs of [pos, end) from (x, y) on the baseline, in the frame's inner coordinates.
    void DrawRuns(Story* story, int32_t pos, int32_t end, double x, double y, fz_matrix m, float alpha)
    {
        FontManager& fm = FontManager::Get();
        // One turn per style run, cut at `end`: from position 10 with end 15, a run of 8 gives
        // 10..15. The max with 1 moves on by at least one position should the run length be 0, so
        // the loop ends.
        while (pos < end) {
            int32_t runLen = 0;
            const AttributeSet& a = story->StyleRefAt(pos, &runLen);
            int32_t runEnd = std::min(end, pos + std::max(runLen, 1));
            const RunFont runFont = FontOfRun(mDb, a);
            const double size = runFont.size;
            const FontFace* face = runFont.face;
            // Black stays unless the run names a swatch that has an RGB form.
            float rgb[3] = {0, 0, 0};
            if (auto it = a.find(kTextAttrColorBoss); it != a.end())
                if (auto* u = std::get_if<UIDValue>(&it->second)) SwatchRGB(mDb, u->uid, 100, rgb);
            if (mCollect) {
                auto& used = mUsed[face];
                // A space is noted for every face that is used, whether or not the run has one.
                used.insert(U' ');
                for (auto [i, cp] : story->CodePoints(pos, runEnd - pos)) used.insert(cp);
                pos = runEnd;
                continue;
            }
            // Without a font there is no text object and nothing is shown, but the loop still adds
            // up the advances, so later runs on the line keep their places.
            fz_font* font = Font(face);
            FzText holder(mCtx, font ? Fz(mCtx, [&] { return fz_new_text(mCtx); }) : nullptr);
            fz_text* text = holder.get();
            bool any = false;
            for (auto [i, cp] : story->CodePoints(pos, runEnd - pos)) {
                // Widths come from the font manager and the face, not from the MuPDF font, so
                // drawing with a subset does not shift the text.
                double adv = fm.Advance(face, cp, size);
                // Control characters, delete, line separators and object replacements have no
                // glyph and, tabs apart, take no width.
                bool visible = cp >= 0x20 && cp != kTextChar_LineSeparator && cp != kTextChar_ObjectReplacement &&
                               cp != 0x7F;
                if (text && visible && cp != U' ') {
                    int gid = fz_encode_character(mCtx, font, static_cast<int>(cp));
                    // Glyph outlines have y pointing up while the frame's y points down, so the
                    // vertical scale is negative. The translation puts the glyph's origin on the
                    // baseline at x.
                    fz_matrix trm = fz_make_matrix(static_cast<float>(size), 0, 0, static_cast<float>(-size),
                                                   static_cast<float>(x), static_cast<float>(y));
                    Fz(mCtx, [&, cp = cp] {
                        fz_show_glyph(mCtx, text, font, trm, gid, static_cast<int>(cp), 0, 0, FZ_BIDI_LTR,
                                      FZ_LANG_UNSET);
                    });
                    // Left unset by spaces, so a run of spaces alone is not painted.
                    any = true;
                } else if (text && cp == U' ') {
                    // Spaces are kept so that extracted text has its word breaks.
                    int gid = fz_encode_character(mCtx, font, ' ');
                    fz_matrix trm = fz_make_matrix(static_cast<float>(size), 0, 0, static_cast<float>(-size),
                                                   static_cast<float>(x), static_cast<float>(y));
                    Fz(mCtx, [&] { fz_show_glyph(mCtx, text, font, trm, gid, ' ', 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET); });
                }
                // A tab shows nothing but moves on by its advance.
                if (visible || cp == U'\t') x += adv;
            }
            if (any)
                Fz(mCtx, [&] { fz_fill_text(mCtx, mDev, text, m, fz_device_rgb(mCtx), rgb, alpha, fz_default_color_params); });
            pos = runEnd;
        }
    }

    // Gives the image for placed content, or null when its file is missing or unreadable. Failures
    // are cached as well, so a bad file is tried once per painter.
    fz_image* Image(UID content, const PlacedInfo& info)
    {
        // One image per file, so that the PDF holds each file once.
        fs::path file = Links::FileOf(mDb, content);
        // The suffix keeps the raster of an EPS apart from an entry for the same path loaded as a
        // plain image.
        std::string key = file.string() + (info.kind == ContentKind::kEPS ? "#eps" : "");
        auto it = mImages.find(key);
        if (it != mImages.end()) return it->second.get();
        std::error_code ec;
        if (info.kind == ContentKind::kEPS && fs::exists(file, ec)) {
            // Ghostscript renders the EPS; the raster stands for it.
            if (mTemp.empty()) {
                // mkdtemp replaces the X's in place and makes a new folder of its own, so parallel
                // exports do not meet. It is made at the first EPS and shared by later ones.
                std::string tmpl = (fs::temp_directory_path() / "tern-eps-XXXXXX").string();
                if (mkdtemp(tmpl.data())) mTemp = tmpl;
            }
            // Named by the content's UID, so that different EPS files in the folder do not
            // overwrite each other.
            fs::path png = mTemp / (std::to_string(content) + ".png");
            std::wstring error;
            // On failure the path is cleared rather than kept: the EPS itself must not be tried as
            // an image below. The null image then leads to the grey box.
            if (!mTemp.empty() && RasterizeEPS(file, 300, png, error)) file = png;
            else file.clear();
        }
        FzImage img(mCtx);
        if (!file.empty() && fs::exists(file, ec)) {
            std::string path = file.string();
            img = FzImage(mCtx, FzOrNull(mCtx, [&] { return fz_new_image_from_file(mCtx, path.c_str()); }));
        }
        return mImages.emplace(key, std::move(img)).first->second.get();
    }

    // Keeps each PDF open while the painter lives, so many placed pages of one file open it once.
    // Null, also cached, when it cannot be opened.
    fz_document* PdfDoc(const fs::path& file)
    {
        std::string path = file.string();
        auto it = mDocs.find(path);
        if (it != mDocs.end()) return it->second.get();
        FzDocument doc(mCtx, FzOrNull(mCtx, [&] { return fz_open_document(mCtx, path.c_str()); }));
        return mDocs.emplace(path, std::move(doc)).first->second.get();
    }

    // Draws a placed PDF page or image through `m`. When the file, the page or the image cannot be
    // loaded, control falls through to the grey box, so a broken link does not fail the export.
    void DrawContent(UID uid, fz_matrix m, float alpha)
    {
        const PlacedInfo* info = Place::InfoOf(mDb, uid);
        if (!info) return;
        const PMRect& box = info->box;
        if (info->kind == ContentKind::kPDF) {
            fz_document* doc = PdfDoc(Links::FileOf(mDb, uid));
            if (doc) {
                FzPage page(mCtx, FzOrNull(mCtx, [&] { return fz_load_page(mCtx, doc, info->page); }));
                if (page) {
                    fz_rect r = fz_bound_page(mCtx, page.get());
                    // A page's bounds need not start at 0, 0: one starting at (10, 20) is moved by
                    // (-10, -20) so that its top left meets the content's origin.
                    fz_matrix pm = fz_concat(fz_translate(-r.x0, -r.y0), m);
                    Fz(mCtx, [&] { fz_run_page(mCtx, page.get(), mDev, pm, nullptr); });
                    return;
                }
            }
        } else if (fz_image* img = Image(uid, *info)) {
            // MuPDF draws an image in the unit square. It is scaled to the box, moved to the box's
            // corner, then mapped by `m`: for a box from (5, 5) to (205, 105), the corner (1, 1)
            // goes to (200, 100) and then (205, 105).
            fz_matrix im = fz_concat(fz_scale(static_cast<float>(box.Width()), static_cast<float>(box.Height())),
                                     fz_concat(fz_translate(static_cast<float>(box.left), static_cast<float>(box.top)), m));
            Fz(mCtx, [&] { fz_fill_image(mCtx, mDev, img, im, alpha, fz_default_color_params); });
            return;
        }
        // A missing file: a grey box stands for it.
        float grey[3] = {0.8f, 0.8f, 0.8f};
        FzPath path(mCtx, Fz(mCtx, [&] { return fz_new_path(mCtx); }));
        Fz(mCtx, [&] {
            fz_rectto(mCtx, path.get(), static_cast<float>(box.left), static_cast<float>(box.top),
                      static_cast<float>(box.right), static_cast<float>(box.bottom));
            fz_fill_path(mCtx, mDev, path.get(), 0, m, fz_device_rgb(mCtx), grey, alpha, fz_default_color_params);
        });
    }

    fz_context* mCtx;
    // Null until SetDevice, and so during the collecting pass of an export.
    fz_device* mDev = nullptr;
    Database* mDb;
    bool mPrint;
    bool mCollect = false;
    // Characters by face, filled while collecting and read by UseSubsets; the null key stands for
    // runs without a face.
    std::unordered_map<const FontFace*, std::set<char32_t>> mUsed;
    // Subsets or whole fonts. Here, as in the images and documents below, a null entry records a
    // failed load.
    std::unordered_map<const FontFace*, FzFont> mFonts;
    std::unordered_map<std::string, FzImage> mImages;
    std::map<std::string, FzDocument> mDocs;
    // Folder for rasterised EPS files; empty until one is needed.
    fs::path mTemp;
};

// UTF-8 for PDF text strings (whatever the process's locale).
// Page labels: a range wherever a numbering section starts or the numbers stop following on.
void WritePageLabels(fz_context* ctx, pdf_document* pdf, Database* db, const std::vector<UID>& pages)
{
    // The caller runs this inside Fz, as these calls report errors by longjmp. The "_drop" calls
    // give our reference to the container, which keeps `labels` and each `d` alive while they are
    // still being filled.
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root));
    pdf_obj* labels = pdf_new_dict(ctx, pdf, 1);
    pdf_dict_puts_drop(ctx, root, "PageLabels", labels);
    pdf_obj* nums = pdf_dict_put_array(ctx, labels, PDF_NAME(Nums), 2);
    Document* doc = GetDocument(db);
    UID section = kInvalidUID;
    int32_t expected = -1;
    for (size_t i = 0; i < pages.size(); ++i) {
        PageSection s = PageSections::SectionOf(db, pages[i]);
        int32_t first = s.firstPage ? doc->PageIndex(s.firstPage) : 0;
        // The page's number counts on from its section's first page. With a start of 1 on page
        // index 4, page index 6 gets 1 + 6 - 4 = 3. Without a first page, counting begins at the
        // start of the document.
        int32_t n = s.start + doc->PageIndex(pages[i]) - first;
        // A range goes on only within the same section and with the next number. Exporting pages
        // numbered 1, 2 and 6 opens ranges at index 0 (from 1) and index 2 (from 6, as 3 was
        // expected).
        if (i > 0 && s.firstPage == section && n == expected) {
            ++expected;
            continue;
        }
        section = s.firstPage;
        expected = n + 1;
        // The key is the position in the exported file, not in the document.
        pdf_array_push_int(ctx, nums, static_cast<int64_t>(i));
        pdf_obj* d = pdf_new_dict(ctx, pdf, 3);
        pdf_array_push_drop(ctx, nums, d);
        // PDF style names: "r" and "R" for lower and upper case roman, "D" for decimal, which any
        // other folio style falls back to.
        const char* style = s.style == FolioStyle::kRomanLower ? "r" : s.style == FolioStyle::kRomanUpper ? "R" : "D";
        pdf_dict_puts_drop(ctx, d, "S", pdf_new_name(ctx, style));
        pdf_dict_puts_drop(ctx, d, "St", pdf_new_int(ctx, n));
        if (!s.prefix.empty()) pdf_dict_puts_drop(ctx, d, "P", pdf_new_text_string(ctx, ToUtf8(s.prefix).c_str()));
    }
}


// A null message becomes an empty string.
std::wstring Wide(const char* s) { return FromUtf8(s ? s : ""); }

} // namespace

// Looks up the preset and exports with its settings. An unknown name fails before anything is
// written.
ErrorCode Output::ExportPDF(Database* db, const std::vector<UID>& pagesIn, const fs::path& file,
                            const std::wstring& presetName, const std::wstring& outputName)
{
    const PdfExportPreset* preset = PdfPresets::Find(presetName);
    if (!preset) return FailWith(kFailure, L"No PDF export preset \"" + presetName + L"\".");
    PdfExportSettings settings = preset->settings;
    return ExportPDF(db, pagesIn, file, settings, outputName);
}

ErrorCode Output::ExportPDF(Database* db, const std::vector<UID>& pagesIn, const fs::path& file,
                            const PdfExportSettings& settings, const std::wstring& outputName)
{
    Document* doc = GetDocument(db);
    if (!doc) return FailWith(kInvalidItemError, L"No document.");
    // No pages given means the whole document. Every UID is checked before drawing starts, so the
    // loops below can use the pages without testing them.
    std::vector<UID> pages = pagesIn.empty() ? doc->Pages() : pagesIn;
    for (UID p : pages)
        if (!db->Get<Page>(p)) return FailWith(kInvalidItemError, L"Not a page of the document.");
    if (pages.empty()) return FailWith(kFailure, L"Nothing to export.");
    try {
        // Declared first so that it is destroyed last, also when an exception unwinds: the
        // document, painter and devices below need it to drop their objects.
        Context c;
        fz_context* ctx = c.ctx;
        PdfDocument holder(ctx, Fz(ctx, [&] { return pdf_create_document(ctx); }));
        pdf_document* pdf = holder.get();
        Painter painter(ctx, db, true);
        // Fonts are embedded as subsets of the characters the pages show.
        painter.SetCollect(true);
        // All pages are collected before any is painted, since one subset per face serves the
        // whole file. The matrix does not matter here, as nothing is painted.
        for (UID p : pages) painter.DrawPage(p, fz_identity);
        painter.SetCollect(false);
        painter.UseSubsets();
        for (UID p : pages) {
            auto* page = db->Get<Page>(p);
            PMRect b = page->InnerBounds();
            // The PDF page has the page's size and starts at 0, 0; the translation given to
            // DrawPage moves the page's inner top left there.
            fz_rect media = fz_make_rect(0, 0, static_cast<float>(b.Width()), static_cast<float>(b.Height()));
            PdfObj resources(ctx);
            FzBuffer contents(ctx);
            FzDevice dev(ctx, Fz(ctx, [&] { return pdf_page_write(ctx, pdf, media, resources.Out(), contents.Out()); }));
            painter.SetDevice(dev.get());
            painter.DrawPage(p, fz_translate(static_cast<float>(-b.left), static_cast<float>(-b.top)));
            // Closing finishes the page's content, so it must come before the resources and
            // contents are used below.
            Fz(ctx, [&] { fz_close_device(ctx, dev.get()); });
            PdfObj obj(ctx, Fz(ctx, [&] { return pdf_add_page(ctx, pdf, media, 0, resources.get(), contents.get()); }));
            // Position -1 appends, which keeps the order of `pages`, the one the page labels count
            // by.
            Fz(ctx, [&] { pdf_insert_page(ctx, pdf, -1, obj.get()); });
        }
        Fz(ctx, [&] { WritePageLabels(ctx, pdf, db, pages); });
        // The title is the output name or, when that is empty, the document's name; with neither,
        // no Info dictionary is written.
        std::string title = ToUtf8(outputName.empty() ? doc->GetName() : outputName);
        if (!title.empty()) {
            Fz(ctx, [&] {
                pdf_obj* info = pdf_new_dict(ctx, pdf, 1);
                pdf_dict_put_drop(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info), pdf_add_object_drop(ctx, pdf, info));
                pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title.c_str());
            });
        }
        pdf_write_options opts = pdf_default_write_options;
        // The setting governs the page streams and other data, on unless the preset says
        // otherwise. Images and fonts are compressed in either case.
        bool compress = settings.GetBool("CompressPages", true);
        opts.do_compress = compress ? 1 : 0;
        opts.do_compress_images = 1;
        opts.do_compress_fonts = 1;
        opts.do_garbage = 4; // merges the copies of images and fonts that pages share
        std::string out = file.string();
        Fz(ctx, [&] { pdf_save_document(ctx, pdf, out.c_str(), &opts); });
    } catch (const std::exception& e) {
        // A failed export leaves no partial file. An error from the removal is ignored, so that
        // the first cause is the one reported.
        std::error_code ec;
        fs::remove(file, ec);
        return FailWith(kFileIOError, L"PDF export failed: " + Wide(e.what()));
    }
    return kSuccess;
}

namespace {
// Draws `area` (spread coordinates) into a PNG; `draw` paints with the spread-to-pixel matrix.
ErrorCode Snapshot(Database* db, const PMRect& area, const fs::path& png, double xScale, double yScale, double xRes,
                   double yRes, const std::function<void(Painter&, fz_matrix)>& draw)
{
    if (!db || area.IsEmpty() || xScale <= 0 || yScale <= 0 || xRes <= 0 || yRes <= 0)
        return FailWith(kFailure, L"Nothing to draw.");
    // Pixels per point in each direction: at scale 1 and 144 pixels per inch the factor is 2, so
    // an area 100 points wide becomes 200 pixels.
    double fx = xScale * xRes / 72.0, fy = yScale * yRes / 72.0;
    long w = std::lround(area.Width() * fx), h = std::lround(area.Height() * fy);
    // Beyond this a snapshot is a mistake, not a picture.
    constexpr long kMaxSide = 30000;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return FailWith(kFailure, L"The snapshot size is out of range.");
    try {
        Context c;
        fz_context* ctx = c.ctx;
        FzPixmap pix(ctx, Fz(ctx, [&] {
            return fz_new_pixmap(ctx, fz_device_rgb(ctx), static_cast<int>(w), static_cast<int>(h), nullptr, 0);
        }));
        // The pixmap has no alpha channel and starts with undefined content; 255 makes the paper
        // white.
        fz_clear_pixmap_with_value(ctx, pix.get(), 255);
        // Recorded in the PNG for programs that show it at its physical size; it changes no
        // pixels.
        fz_set_pixmap_resolution(ctx, pix.get(), static_cast<int>(std::lround(xRes)), static_cast<int>(std::lround(yRes)));
        {
            FzDevice dev(ctx, Fz(ctx, [&] { return fz_new_draw_device(ctx, fz_identity, pix.get()); }));
            // Not for print: non-printing items and layers are drawn too. Without a collecting
            // pass, fonts are loaded whole.
            Painter painter(ctx, db, false);
            painter.SetDevice(dev.get());
            // The scale comes from the rounded pixel size, not from fx and fy, so that the area
            // fills the picture exactly: 100.3 points at factor 1 give 100 pixels and a scale of
            // 100 / 100.3.
            fz_matrix toDev = fz_concat(fz_translate(static_cast<float>(-area.left), static_cast<float>(-area.top)),
                                        fz_scale(static_cast<float>(w / area.Width()), static_cast<float>(h / area.Height())));
            draw(painter, toDev);
            // Pending drawing is finished here; the pixels are read only after the close.
            Fz(ctx, [&] { fz_close_device(ctx, dev.get()); });
        }
        std::string out = png.string();
        Fz(ctx, [&] { fz_save_pixmap_as_png(ctx, pix.get(), out.c_str()); });
    } catch (const std::exception& e) {
        return FailWith(kFileIOError, L"Snapshot failed: " + Wide(e.what()));
    }
    return kSuccess;
}

} // namespace

// With no items listed, draws what meets the area, layer by layer. Otherwise draws just the listed
// items, in the order given, with nothing of what lies around them.
ErrorCode Output::SnapshotArea(Database* db, UID spread, const PMRect& area, const std::vector<UID>& onlyItems,
                               const fs::path& png, double xScale, double yScale, double xRes, double yRes)
{
    return Snapshot(db, area, png, xScale, yScale, xRes, yRes, [&](Painter& painter, fz_matrix toDev) {
        if (onlyItems.empty()) {
            painter.DrawSpread(spread, toDev, area);
            return;
        }
        // This goes past DrawSpread and its layer test, so an item on a hidden layer is still
        // drawn when asked for by name.
        for (UID item : onlyItems) painter.DrawItem(item, fz_concat(ToFz(Geometry::InnerToSpread(db, item)), toDev));
    });
}

// Draws the area into exactly width by height pixels, three bytes each, rows from the top without
// padding. The two scales are independent, so other proportions stretch the picture. `rgb` is
// filled only after the drawing has succeeded.
ErrorCode Output::RenderArea(Database* db, UID spread, const PMRect& area, int width, int height,
                             std::vector<uint8_t>* rgb)
{
    constexpr int kMaxSide = 30000;
    if (!db || !rgb || area.IsEmpty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return FailWith(kFailure, L"Nothing to draw.");
    try {
        Context c;
        fz_context* ctx = c.ctx;
        FzPixmap pix(ctx, Fz(ctx, [&] { return fz_new_pixmap(ctx, fz_device_rgb(ctx), width, height, nullptr, 0); }));
        fz_clear_pixmap_with_value(ctx, pix.get(), 255);
        {
            FzDevice dev(ctx, Fz(ctx, [&] { return fz_new_draw_device(ctx, fz_identity, pix.get()); }));
            Painter painter(ctx, db, false);
            painter.SetDevice(dev.get());
            fz_matrix toDev = fz_concat(fz_translate(static_cast<float>(-area.left), static_cast<float>(-area.top)),
                                        fz_scale(static_cast<float>(width / area.Width()),
                                                 static_cast<float>(height / area.Height())));
            painter.DrawSpread(spread, toDev, area);
            Fz(ctx, [&] { fz_close_device(ctx, dev.get()); });
        }
        const unsigned char* samples = fz_pixmap_samples(ctx, pix.get());
        const ptrdiff_t stride = fz_pixmap_stride(ctx, pix.get());
        // Widened before multiplying: 30000 * 30000 * 3 is 2.7 thousand million, more than an int
        // holds.
        rgb->resize(static_cast<size_t>(width) * height * 3);
        // Copied row by row, because the pixmap's stride may differ from width * 3.
        for (int y = 0; y < height; ++y)
            std::memcpy(rgb->data() + static_cast<size_t>(y) * width * 3, samples + y * stride, static_cast<size_t>(width) * 3);
    } catch (const std::exception& e) {
        return FailWith(kFailure, L"Drawing failed: " + Wide(e.what()));
    }
    return kSuccess;
}

ErrorCode Output::SnapshotItem(Database* db, UID item, const fs::path& png, double xScale, double yScale, double xRes,
                               double yRes)
{
    // A table is no page item, so it is tested first.
    if (db && db->Get<Table>(item)) {
        // A table: its block, drawn by its frame.
        PMRect bounds;
        PMMatrix toSpread;
        if (!TableLayout::Bounds(db, item, &bounds) || !TableLayout::InnerToSpread(db, item, &toSpread))
            return FailWith(kInvalidItemError, L"The table is not laid out in a frame.");
        UID frame = TableLayout::Frame(db, item);
        // The frame is drawn, but the picture is cut to the table's bounds, brought to spread
        // coordinates as SnapshotArea expects.
        return SnapshotArea(db, Geometry::SpreadOf(db, frame), toSpread.Transform(bounds), {frame}, png, xScale, yScale,
                            xRes, yRes);
    }
    if (!db || !db->Get<PageItem>(item)) return FailWith(kInvalidItemError, L"Not a page item.");
    return SnapshotArea(db, Geometry::SpreadOf(db, item), Geometry::SpreadBounds(db, item), {item}, png, xScale,
                        yScale, xRes, yRes);
}

ErrorCode Output::SnapshotPage(Database* db, UID pageUid, const fs::path& png, double scale, double resolution)
{
    auto* page = db ? db->Get<Page>(pageUid) : nullptr;
    if (!page) return FailWith(kInvalidItemError, L"Not a page.");
    // A page shows its master's items too.
    PMMatrix toSpread = page->InnerToParent();
    // The snapshot's matrix starts from spread coordinates and DrawPage wants one from the page's
    // inner coordinates, so toSpread goes in front. DrawPage takes it off again with its inverse
    // for the page's items.
    return Snapshot(db, toSpread.Transform(page->InnerBounds()), png, scale, scale, resolution, resolution,
                    [&](Painter& painter, fz_matrix toDev) { painter.DrawPage(pageUid, fz_concat(ToFz(toSpread), toDev)); });
}

ErrorCode Output::SnapshotSpread(Database* db, UID spreadUid, const fs::path& png, double scale, double resolution)
{
    auto* sp = db ? db->Get<Spread>(spreadUid) : nullptr;
    // A spread without pages has no extent to draw.
    if (!sp || sp->Pages().empty()) return FailWith(kInvalidItemError, L"Not a spread.");
    PMRect all;
    bool first = true;
    for (UID p : sp->Pages()) {
        auto* page = db->Get<Page>(p);
        PMRect r = page->InnerToParent().Transform(page->InnerBounds());
        // The first page seeds the union. Starting from the default rectangle would pull its own
        // corner into the result for pages that lie away from it.
        if (first) all = r;
        all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
        first = false;
    }
    // The picture covers the rectangle around all pages; what lies on the spread beyond it is cut
    // off.
    return SnapshotArea(db, spreadUid, all, {}, png, scale, scale, resolution, resolution);
}

} // namespace host

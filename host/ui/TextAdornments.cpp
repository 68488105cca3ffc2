/*
 * Draws text adornments over the composed lines of a frame. Global adornments get a whole line at
 * a time; run adornments come from the text's attributes and get the stretch of text they apply
 * to. DrawFrame gathers the active adornments, has the lines measured and split into runs, orders
 * the draw calls within each line and then makes them in one saved port state. The adornment
 * objects are held by the drawer, which keeps the interface pointers used while drawing valid.
 */
#include "ui/TextAdornments.h"

#include "ui/GraphicsPort.h"

#include "core/SessionServices.h"
#include "model/AttrReport.h"
#include "model/Compose.h"
#include "model/Layout.h"
#include "model/TextModel.h"
#include "ui/DrawEvents.h"

#include <algorithm>

namespace host {

namespace {

// Control characters, the line separator and the object replacement character get no glyph;
// LinesOf gives them -1 but still counts their width.
bool IsShownChar(char32_t cp) { return cp >= 0x20 && cp != 0x2028 && cp != 0xFFFC && cp != 0x7F; }

} // namespace

void TextAdornmentDrawer::InstallProviders()
{
    // Cleared first, so a repeated call rebuilds the list instead of doubling it.
    mGlobals.clear();
    SessionServices* services = SessionServices::Get();
    if (!services) return;
    for (ClassID cls : services->ProvidersOf(kGlobalTextAdornmentService)) AddGlobal(cls);
}

void TextAdornmentDrawer::AddGlobal(ClassID cls)
{
    ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
    if (obj && QueryAs<IGlobalTextAdornment>(obj.get())) mGlobals.push_back(std::move(obj));
}

ITextAdornment* TextAdornmentDrawer::RunAdornment(ClassID cls)
{
    auto it = mRunObjects.find(cls);
    // One object per class is made at first need and reused for later runs and frames.
    if (it == mRunObjects.end()) it = mRunObjects.emplace(cls, GetObjectModel().CreateObject(cls)).first;
    // The object holds the interface; the pointer stays valid while it lives.
    InterfacePtr<ITextAdornment> a = QueryAs<ITextAdornment>(it->second.get());
    return a.get();
}

// Measures each text line of the frame and splits it into runs of equal adornments. The result is
// empty without a page item or a story.
std::vector<std::pair<AdornmentLine, std::vector<AdornmentRun>>> TextAdornmentDrawer::LinesOf(Database* db, UID frame)
{
    std::vector<std::pair<AdornmentLine, std::vector<AdornmentRun>>> out;
    auto* item = db ? db->Get<PageItem>(frame) : nullptr;
    const UID storyUid = TextModel::StoryOfFrame(db, frame);
    Story* story = TextModel::GetStory(db, storyUid);
    if (!item || !story) return out;
    const PMRect ib = item->InnerBounds();
    FontManager& fm = FontManager::Get();
    for (const ComposedLine& cl : Composer::LinesOfFrame(db, frame)) {
        if (cl.kind == LineBreak::kTable) continue;
        AdornmentLine line;
        line.frame = UIDRef(db, frame);
        line.story = storyUid;
        line.textStart = cl.start;
        line.textLength = cl.length;
        // Composed positions are relative to the frame's inner bounds, so those are added.
        line.originX = ib.left + cl.left;
        line.top = ib.top + cl.top;
        line.bottom = ib.top + cl.baseline;
        std::vector<AdornmentRun> runs;
        AdornmentList current;
        double x = 0;
        // Lies before any index, so the first character fetches its font.
        int32_t styleEnd = -1;
        RunFont font;
        for (auto [i, cp] : story->CodePoints(cl.start, cl.length)) {
            if (i >= styleEnd) {
                int32_t len = 0;
                font = FontOfRun(db, story->StyleAt(i, &len));
                // At least one, so that a style length of zero still covers the current character.
                styleEnd = i + std::max(len, 1);
            }
            AdornmentList here = AdornmentsAt(*story, i);
            // Only a change of adornments starts a run, not a change of font, so one run may mix
            // fonts. Its xOffset is the sum of the advances before it: after widths 5 and 7 it is
            // 12.
            if (runs.empty() || here != current) {
                AdornmentRun r;
                r.textStart = i;
                r.xOffset = x;
                runs.push_back(std::move(r));
                current = std::move(here);
            }
            AdornmentRun& r = runs.back();
            const double adv = fm.Advance(font.face, cp, font.size);
            // Text positions count UTF-16 units, so a character above 0xFFFF takes two: in a run
            // starting at 10, such a character at 14 makes the length 6. Glyphs and widths have
            // one entry per character, so they can be fewer than textLength.
            r.textLength = i + (cp > 0xFFFF ? 2 : 1) - r.textStart;
            r.glyphs.push_back(IsShownChar(cp) ? static_cast<int32_t>(fm.GlyphOfChar(font.face, cp)) : -1);
            r.widths.push_back(adv);
            r.width += adv;
            x += adv;
        }
        out.emplace_back(std::move(line), std::move(runs));
    }
    return out;
}

void TextAdornmentDrawer::DrawFrame(Database* db, UID frame, GraphicsPort* port, const PMMatrix& innerToDevice,
                                    uint32_t flags)
{
    if (!port || (flags & kDrawFlagPrintOrPDF)) return;
    std::vector<std::pair<double, IGlobalTextAdornment*>> globals;
    for (auto& obj : mGlobals) {
        InterfacePtr<IGlobalTextAdornment> g = QueryAs<IGlobalTextAdornment>(obj.get());
        if (g && g->IsActive(UIDRef(db, frame))) globals.emplace_back(g->GetPriority(), g.get());
    }
    Story* story = TextModel::GetStory(db, TextModel::StoryOfFrame(db, frame));
    // When no class reports attributes there can be no run adornments, and without active globals
    // the measuring is skipped altogether.
    const bool anyReports = story && !GetObjectModel().ClassesWith(IID_IATTRREPORT).empty();
    if (globals.empty() && !anyReports) return;
    // One draw call per adornment and run; per line ordered by priority (stable).
    struct Call {
        double priority;
        IGlobalTextAdornment* global;
        ITextAdornment* run;
        const AdornmentLine* line;
        const AdornmentRun* data;
    };
    const auto lines = LinesOf(db, frame);
    // Sized in full before the loop because the calls keep pointers to its elements; growing it
    // later would leave them dangling.
    std::vector<AdornmentRun> wholes(lines.size());
    std::vector<Call> calls;
    for (size_t n = 0; n < lines.size(); ++n) {
        const auto& [line, runs] = lines[n];
        const size_t first = calls.size();
        AdornmentRun& whole = wholes[n];
        whole.textStart = line.textStart;
        whole.textLength = line.textLength;
        for (const AdornmentRun& r : runs) {
            whole.width += r.width;
            whole.glyphs.insert(whole.glyphs.end(), r.glyphs.begin(), r.glyphs.end());
            whole.widths.insert(whole.widths.end(), r.widths.begin(), r.widths.end());
        }
        // Globals are added before the line's run adornments, so at equal priority they are drawn
        // first.
        for (const auto& [priority, g] : globals) calls.push_back({priority, g, nullptr, &line, &whole});
        // The list at a run's first character holds for the whole run, since LinesOf starts a new
        // run where the list changes.
        if (anyReports)
            for (const AdornmentRun& r : runs)
                for (const AdornmentEntry& e : AdornmentsAt(*story, r.textStart))
                    if (ITextAdornment* a = RunAdornment(e.adornment))
                        calls.push_back({a->GetPriority(), nullptr, a, &line, &r});
        // Sorts only the calls added for this line, so lines stay in order. A global of priority 5
        // followed by runs of 2 and 5 is drawn as run 2, global 5, run 5.
        std::stable_sort(calls.begin() + static_cast<ptrdiff_t>(first), calls.end(),
                         [](const Call& a, const Call& b) { return a.priority < b.priority; });
    }
    if (calls.empty()) return;
    port->Save();
    // The lines are in the frame's inner coordinates, so this matrix must be in place before an
    // adornment draws.
    port->Concat(innerToDevice);
    for (const Call& c : calls) {
        AdornmentDrawData data{port, flags, c.line, c.data};
        if (c.global)
            c.global->Draw(data);
        else
            c.run->Draw(data);
    }
    port->Restore();
}

} // namespace host

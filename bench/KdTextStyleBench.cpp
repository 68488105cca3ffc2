// Writing stories of 1k, 10k and 100k formatting runs through OvTextStyle as story markup
// instructions, and reading the instructions back into attribute lists.
// BM_KdTextStyleWrite/<runs> reports instructions per 1,000 characters, complete styles
// computed per write position (a small constant: one per run, shared by all attributes)
// and the cost per run. BM_KdTextStyleScaling measures side by side in one run: the cost
// per run at 100k over 1k (about 1) and reading back over writing. BM_KdTextStyleEveryAttribute
// measures side by side in one run the cost of a write position where every character and
// paragraph attribute changes over one where only the main-road set (size, tracking, shift,
// alignment, indent) does.
#include "BenchClock.h"
#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvTextStyle.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace kdtextstylebench {

using namespace host;
XERCES_CPP_NAMESPACE_USE

constexpr int32_t kRunLength = 10;   // characters per run
constexpr int32_t kRunsPerPara = 10; // runs per paragraph

// The session owns the document behind `story` and `ws`, so it has to live as long as either is
// used. `story` stays null when building fails, which is what callers can test.
struct BenchStory {
    std::unique_ptr<Session> session;
    UIDRef story;
    TextWorkspace* ws = nullptr;
};

// The values of the attributes beyond the main-road set, alternating per run (character
// level) and per paragraph (paragraph level).
struct EveryAttributeValues {
    UID red = kInvalidUID, black = kInvalidUID, french = kInvalidUID, german = kInvalidUID, font = kInvalidUID;

    // The && chain stops at the first call that fails: `ok` is then false and the UIDs after that
    // point stay kInvalidUID, so check `ok` before using the values.
    explicit EveryAttributeValues(Database* db)
    {
        ok = TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red) == kSuccess &&
             TextCmds::NewColorSwatch(db, L"Ink", Color::RGB(0, 0, 0), &black) == kSuccess &&
             TextCmds::AddLanguage(db, 0x0112, &french) == kSuccess &&
             TextCmds::AddLanguage(db, 0x0113, &german) == kSuccess &&
             TextCmds::AddFontFamily(db, L"DejaVu Sans", &font) == kSuccess;
    }
    bool ok = false;
    // Values follow r % 2 or r % 3, so the whole set repeats every six runs, and the r % 2 ones
    // make neighbouring runs always differ. Run 1 gets capital mode 2, position mode 1 and no
    // strikethrough; run 2 gets capital mode 0, position mode 0 and no-break; run 3 is struck
    // through.
    void AddCharacter(int32_t r, AttributeSet& attrs) const
    {
        const bool odd = r % 2;
        attrs[ovattr::kCapitalMode] = odd ? 2 : 0;
        attrs[ovattr::kPositionMode] = r % 3 == 1 ? 1 : 0;
        attrs[ovattr::kLigatures] = !odd;
        attrs[ovattr::kNoBreak] = r % 3 == 2;
        attrs[ovattr::kTextColor] = UIDValue{odd ? red : black};
        attrs[ovattr::kTint] = odd ? 50.0 : 100.0;
        attrs[ovattr::kLanguage] = UIDValue{odd ? french : german};
        OpenTypeFeatureList features{{odd ? "liga" : "kern", 1}};
        // The list changes in length as well as content: one feature on even runs, two on odd
        // ones.
        if (odd) features.push_back({"smcp", 1});
        attrs[ovattr::kOTFeatures] = std::move(features);
        attrs[ovattr::kUnderlineMode] = odd ? 1 : 0;
        attrs[ovattr::kUnderline.weight] = odd ? 1.5 : 1.0;
        attrs[ovattr::kStrikethrough] = r % 3 == 0;
        attrs[ovattr::kStrikethroughLine.tint] = odd ? 70.0 : 100.0;
    }
    // `p` is the paragraph index, not the run index. Even paragraphs get one tab stop at 48, odd
    // ones two, at 36 and 72.
    void AddParagraph(int32_t p, AttributeSet& attrs) const
    {
        const bool odd = p % 2;
        TabStopTable tabs;
        InsertTabStop(tabs, odd ? TabStop{36, 0, L".", L"."} : TabStop{48, 2, L".", L""});
        if (odd) InsertTabStop(tabs, TabStop{72, 3, L",", L""});
        attrs[ovattr::kTabStops] = std::move(tabs);
        for (int side = 0; side < 2; ++side) {
            attrs[ovattr::kRuleOn[side]] = odd;
            attrs[ovattr::kRuleWeight[side]] = odd ? 0.5 : 1.0;
        }
        attrs[kTextAttrListTypeBoss] = odd ? 1 : 2;
        attrs[kTextAttrBulletCharBoss] = BulletChar{1, 8226, kInvalidUID, L""};
        attrs[kTextAttrBulletFontBoss] = UIDValue{font};
        attrs[ovattr::kHyphenZone] = odd ? 18.5 : 36.0;
        attrs[ovattr::kHyphenLastWord] = !odd;
        attrs[ovattr::kWordSpaceMin] = odd ? 0.7 : 0.8;
        // The conditional alone would give an int; the cast makes the stored value a 16-bit
        // integer.
        attrs[ovattr::kKeepWithNext] = int16_t(odd ? 2 : 0);
        attrs[ovattr::kSpanType] = int16_t(odd ? 1 : 0);
    }
};

// A story of `runs` runs of ten characters, alternating size, tracking and shift; a
// paragraph every ten runs, alternating alignment and indent. With `every`, every other
// character and paragraph attribute alternates too.
BenchStory& StoryOf(int32_t runs, bool every = false)
{
    // Each combination of run count and `every` is built once and kept until the process ends, so
    // benchmarks asking for the same one share it. References into a std::map survive later
    // insertions, which lets a caller hold two stories at once.
    static std::map<std::pair<int32_t, bool>, BenchStory> stories;
    BenchStory& b = stories[{runs, every}];
    // A set session marks the entry as already attempted. A build that failed is therefore not
    // retried; it comes back with its null story.
    if (b.session) return b;
    b.session = std::make_unique<Session>();
    Database* db = b.session->NewDocument(DocumentSetup{}).db;
    b.ws = TextModel::GetWorkspace(db);
    std::optional<EveryAttributeValues> values;
    if (every) {
        values.emplace(db);
        if (!values->ok) return b;
    }
    UID uid = kInvalidUID;
    if (TextCmds::NewStory(db, &uid) != kSuccess) return b;
    b.story = UIDRef(db, uid);
    std::u16string text;
    std::vector<TextRun> chars, paras;
    for (int32_t r = 0; r < runs; ++r) {
        const bool paraEnd = r % kRunsPerPara == kRunsPerPara - 1;
        // Both literals are exactly kRunLength characters, the paragraph's closing return
        // included. The run lengths given below rely on this to match the text.
        text += paraEnd ? u"word wor.\r" : u"word word ";
        // Size flips on every run, so no two neighbouring runs carry equal attributes. Run 0 gets
        // 14.0, -0.025 and 2.0; run 1 gets 12.0, 0.0 and 0.0; run 3 gets 12.0, -0.025 and 0.0.
        TextRun run{kRunLength, b.ws->RootCharStyle(),
                    {{ovattr::kPointSize, r % 2 ? 12.0 : 14.0},
                     {ovattr::kTracking, r % 3 ? 0.0 : -0.025},
                     {ovattr::kBaselineShift, r % 5 ? 0.0 : 2.0}}};
        if (values) values->AddCharacter(r, run.attrs);
        chars.push_back(run);
        if (paraEnd) {
            // Paragraph attributes are added when the last run of a paragraph is reached. Run 9
            // closes paragraph 0 (alignment 0, indent 12.0), run 19 paragraph 1 (alignment 1,
            // indent 0.0).
            const int32_t p = r / kRunsPerPara;
            paras.push_back(TextRun{kRunLength * kRunsPerPara, b.ws->RootParaStyle(),
                                    {{ovattr::kAlignment, p % 2}, {ovattr::kLeftIndent, p % 3 ? 0.0 : 12.0}}});
            if (values) values->AddParagraph(p, paras.back().attrs);
        }
    }
    // Runs left over after the last full paragraph still need a paragraph run, so that the
    // paragraph lengths add up to the text length: 25 runs give 100 + 100 + 50 characters.
    if (runs % kRunsPerPara)
        paras.push_back(TextRun{kRunLength * (runs % kRunsPerPara), b.ws->RootParaStyle(), {}});
    db->Get<Story>(uid)->InsertFormatted(0, text, chars, paras);
    return b;
}

struct WriteResult {
    int64_t instructions = 0, positions = 0, computes = 0, characters = 0;
};

// The writer's calling order: per run a position; the paragraph level at paragraph starts.
WriteResult WriteStory(BenchStory& b, DOMDocument* document, DOMElement* parent)
{
    WriteResult result;
    // A new source for each call makes its compute count cover this one write. The pointer is
    // shared because the writer reads from the source while the function still needs it for the
    // story and the count.
    auto source = std::make_shared<OvTextSource>(b.story);
    OvTextStyle writer(b.ws);
    writer.SetAttributeSource(source);
    writer.ResetAll();
    Story* s = source->GetStory();
    const int32_t length = s->TextLength();
    bool paragraphStart = true;
    for (int32_t pos = 0; pos < length;) {
        int32_t run = 0, paraStart = 0, paraEnd = 0;
        source->StyleAt(pos, &run);
        s->ParagraphRange(pos, &paraStart, &paraEnd);
        // A position ends at the nearest of the style run's end, the paragraph's end and the
        // text's end. Taking at least 1 for the run keeps the loop moving if a run length of 0
        // comes back.
        const int32_t end = std::min({pos + std::max(run, 1), paraEnd, length});
        if (paragraphStart) writer.WriteParagraph(pos, document, parent);
        writer.WriteCharacter(pos, document, parent);
        writer.WriteCPI(pos, document, parent);
        // The text goes in after its instructions. ReadBack depends on this order, as it takes a
        // text node as the end of the instructions that apply to it.
        parent->appendChild(document->createTextNode(s->Text(pos, end - pos).c_str()));
        ++result.positions;
        // Sets up the next pass: with 100-character paragraphs, the position 90 to 100 ends at the
        // paragraph's end, so the one at 100 writes the paragraph level again.
        paragraphStart = end == paraEnd;
        pos = end;
    }
    result.characters = length;
    result.computes = source->ComputeCount();
    // Counts everything under `parent`, so the caller must pass an element that is empty at the
    // start.
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) ++result.instructions;
    return result;
}

// Copies unit by unit up to the terminating zero, without joining surrogate pairs; a null pointer
// gives an empty string.
std::wstring WideOf(const XMLCh* text)
{
    std::wstring out;
    for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
    return out;
}

// The reader's side without the host's insertion: every instruction offered, both levels
// applied into lists at each text node, then reset.
int64_t ReadBack(TextWorkspace* ws, const DOMElement* parent)
{
    OvTextStyle reader(ws);
    reader.ResetAll();
    int64_t values = 0;
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            reader.SetValue(WideOf(pi->getTarget()), WideOf(pi->getData()));
            continue;
        }
        // Fresh lists for each text node keep the count to the values of that position.
        auto paraList = std::make_shared<AttributeBossList>(), charList = std::make_shared<AttributeBossList>();
        reader.ApplyParagraph(paraList);
        reader.ApplyCharacter(charList);
        values += paraList->CountBossAttributes() + charList->CountBossAttributes();
        // Without this reset, values offered for one position could carry over into the next.
        reader.ResetAll();
    }
    return values;
}

// Ties the Xerces lifetime to the document: the library is initialised before the first DOM call,
// and the document is released before Terminate. Nodes handed out by NewParent die with this
// object.
struct Dom {
    Dom()
    {
        XMLPlatformUtils::Initialize();
        static const XMLCh ls[] = {u'L', u'S', 0};
        static const XMLCh name[] = {u's', u't', u'o', u'r', u'y', 0};
        document = DOMImplementationRegistry::getDOMImplementation(ls)->createDocument(nullptr, name, nullptr);
    }
    ~Dom()
    {
        document->release();
        XMLPlatformUtils::Terminate();
    }
    // Gives each write an element of its own, so that several writes can share a document without
    // mixing their nodes.
    DOMElement* NewParent()
    {
        DOMElement* p = document->createElement(u"p");
        document->getDocumentElement()->appendChild(p);
        return p;
    }
    DOMDocument* document = nullptr;
};

using benchclock::Seconds;

void BM_KdTextStyleWrite(benchmark::State& state)
{
    const int32_t runs = static_cast<int32_t>(state.range(0));
    // Built before the loop, so making the story is not part of the measured time.
    BenchStory& b = StoryOf(runs);
    WriteResult last;
    for (auto _ : state) {
        state.PauseTiming();
        auto dom = std::make_unique<Dom>();
        DOMElement* parent = dom->NewParent();
        state.ResumeTiming();
        last = WriteStory(b, dom->document, parent);
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, the teardown
        // would be timed.
        dom.reset();
        state.ResumeTiming();
    }
    // The counts come from the last iteration, which is enough because every iteration writes the
    // same story. The lower bound of 1 avoids dividing by zero for an empty story.
    state.counters["instr_per_1000_chars"] = 1000.0 * last.instructions / std::max<int64_t>(last.characters, 1);
    state.counters["computes_per_position"] = double(last.computes) / std::max<int64_t>(last.positions, 1);
    // The two flags together turn the run count into time per run: elapsed time divided by runs
    // times iterations.
    state.counters["per_run"] = benchmark::Counter(double(runs), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_KdTextStyleWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_KdTextStyleScaling(benchmark::State& state)
{
    BenchStory& small = StoryOf(1000);
    BenchStory& large = StoryOf(100000);
    double writeSmall = 0, writeLarge = 0, readLarge = 0;
    for (auto _ : state) {
        Dom dom;
        DOMElement* p1 = dom.NewParent();
        auto t0 = std::chrono::steady_clock::now();
        WriteStory(small, dom.document, p1);
        auto t1 = std::chrono::steady_clock::now();
        DOMElement* p2 = dom.NewParent();
        WriteStory(large, dom.document, p2);
        auto t2 = std::chrono::steady_clock::now();
        // Consuming the returned count stops the compiler from dropping the read. It reads what
        // the large write has just put under `p2`, so it must come after that write.
        benchmark::DoNotOptimize(ReadBack(large.ws, p2));
        auto t3 = std::chrono::steady_clock::now();
        writeSmall += Seconds(t0, t1);
        writeLarge += Seconds(t1, t2);
        readLarge += Seconds(t2, t3);
    }
    // Both sums cover the same iterations, so their number cancels out. For example, 0.02 s for
    // 1,000 runs and 2 s for 100,000 are both 20 µs per run, a ratio of 1.
    state.counters["per_run_100k_over_1k"] = (writeLarge / 100000) / std::max(writeSmall / 1000, 1e-12);
    // Reported beside the measured ratio for comparison; nothing here enforces it.
    state.counters["per_run_100k_over_1k_goal"] = 1.5;
    state.counters["read_over_write"] = readLarge / std::max(writeLarge, 1e-12);
}
BENCHMARK(BM_KdTextStyleScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

// Per write position: every attribute changing over the main-road set changing, in one run.
void BM_KdTextStyleEveryAttribute(benchmark::State& state)
{
    constexpr int32_t kRuns = 10000;
    BenchStory& mainRoad = StoryOf(kRuns);
    BenchStory& every = StoryOf(kRuns, true);
    // StoryOf reports failure only through a null story, so both are checked before anything is
    // timed.
    if (mainRoad.story.IsNull() || every.story.IsNull()) {
        state.SkipWithError("no story");
        return;
    }
    double mainSeconds = 0, everySeconds = 0;
    WriteResult mainResult, everyResult;
    for (auto _ : state) {
        Dom dom;
        DOMElement* p1 = dom.NewParent();
        auto t0 = std::chrono::steady_clock::now();
        mainResult = WriteStory(mainRoad, dom.document, p1);
        auto t1 = std::chrono::steady_clock::now();
        DOMElement* p2 = dom.NewParent();
        everyResult = WriteStory(every, dom.document, p2);
        auto t2 = std::chrono::steady_clock::now();
        mainSeconds += Seconds(t0, t1);
        everySeconds += Seconds(t1, t2);
    }
    // The seconds are summed over all iterations but the positions are those of one, so this is
    // not an absolute cost per position. The factor is the same for both stories and drops out of
    // the ratio.
    const double mainPerPosition = mainSeconds / std::max<int64_t>(mainResult.positions, 1);
    const double everyPerPosition = everySeconds / std::max<int64_t>(everyResult.positions, 1);
    state.counters["every_over_main_road"] = everyPerPosition / std::max(mainPerPosition, 1e-15);
    state.counters["instr_per_position_main_road"] = double(mainResult.instructions) / std::max<int64_t>(mainResult.positions, 1);
    state.counters["instr_per_position_every"] = double(everyResult.instructions) / std::max<int64_t>(everyResult.positions, 1);
}
BENCHMARK(BM_KdTextStyleEveryAttribute)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace kdtextstylebench

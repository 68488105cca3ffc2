// Undo, redo and roll-back of story edits restore every object's exact state, and the
// saved document is the same byte for byte whatever way the edits were recorded.
#include "app/Session.h"
#include "model/DocumentFile.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"
#include "model/Tables.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace host;

namespace {

constexpr ClassID kAttrA{0xB101}, kAttrB{0xB102}, kAttrC{0xB103};

// FNV-1a: a stable fingerprint of saved bytes.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

std::wstring Chunk(int k)
{
    std::wstring s;
    while (s.size() < 40) s += L"w" + std::to_wstring(k % 7) + L" ";
    s.resize(39);
    return s + (k % 3 == 2 ? L"\r" : L" ");
}

class TextUndoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        db = session->NewDocument(setup).db;
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
        ASSERT_EQ(TextCmds::NewStyle(db, false, L"Emphasis", {{kAttrC, int32_t(3)}}, kInvalidUID, kInvalidUID, &charStyle), kSuccess);
        ASSERT_EQ(TextCmds::NewStyle(db, true, L"Heading", {{kAttrC, int32_t(4)}}, kInvalidUID, kInvalidUID, &paraStyle), kSuccess);
        db->ClearUndo();
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    Story* S() { return db->Get<Story>(storyUid); }
    int32_t End() { return S()->TextLength(); }

    // The state of every object of the document (the next UID aside, which undo keeps).
    std::map<UID, std::vector<uint8_t>> World()
    {
        std::map<UID, std::vector<uint8_t>> out;
        for (UID uid : db->AllUIDs()) out[uid] = db->Instantiate(uid)->StateBytes();
        return out;
    }

    // A text frame with `bounds` (the page's own coordinates) on the first page, with a new
    // story; its frame and story, or invalid UIDs when either was not made.
    std::pair<UID, UID> NewFramedStory(const PMRect& bounds)
    {
        const Page* page = db->Get<Page>(GetDocument(db)->Pages()[0]);
        UID frame = kInvalidUID, made = kInvalidUID;
        const PMRect placed = page->InnerToParent().Transform(bounds);
        if (LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kTextFrameBoss, placed, ItemShape::kRectangle,
                                    &frame) != kSuccess ||
            TextCmds::NewStory(db, &made, frame) != kSuccess)
            return {kInvalidUID, kInvalidUID};
        return {frame, made};
    }

    // Edits, each checked.
    void Ins(int32_t pos, const std::wstring& t) { EXPECT_EQ(TextCmds::InsertText(story, pos, t), kSuccess); }
    void Del(int32_t pos, int32_t len) { EXPECT_EQ(TextCmds::DeleteText(story, pos, len), kSuccess); }
    void Rep(int32_t pos, int32_t len, const std::wstring& t)
    {
        EXPECT_EQ(TextCmds::ReplaceText(story, pos, len, t), kSuccess);
    }
    void Attr(int32_t pos, int32_t len, const AttributeSet& a, bool para = false)
    {
        EXPECT_EQ(TextCmds::ApplyAttributes(story, pos, len, a, para), kSuccess);
    }
    void Clear(int32_t pos, int32_t len, const std::vector<ClassID>& c, bool para = false)
    {
        EXPECT_EQ(TextCmds::ClearAttributes(story, pos, len, c, para), kSuccess);
    }
    void Style(int32_t pos, int32_t len, bool para, bool clear)
    {
        EXPECT_EQ(TextCmds::ApplyStyle(story, pos, len, para ? paraStyle : charStyle, para, clear), kSuccess);
    }
    // Several edits as one undo step.
    void Seq(const std::function<void()>& edits)
    {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        edits();
        EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    }
    // Hidden text: an anchor whose owned item owns a further thread of the story.
    void Hidden(int32_t anchor, const std::wstring& text)
    {
        Seq([&] {
            Ins(anchor, L"\uFEFF");
            UID dict = db->NewUID(kTextStoryBoss);
            S()->SetOwnedItem(anchor, {dict, kTextStoryBoss});
            Ins(S()->AddThread(dict), text);
        });
    }

    // A new text frame threaded at the end of the story's frames.
    void Thread()
    {
        UID frame = kInvalidUID;
        UID spread = GetDocument(db)->Spreads().front();
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {0, 0, 100, 100}, ItemShape::kRectangle,
                                          &frame),
                  kSuccess);
        EXPECT_EQ(TextCmds::ThreadFrame(story, frame), kSuccess);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID storyUid = kInvalidUID, charStyle = kInvalidUID, paraStyle = kInvalidUID;
    UIDRef story;
};

// One undo step each (the test runs each in a sequence of its own).
using Step = std::function<void(TextUndoTest&)>;
struct Script {
    const char* name;
    std::vector<Step> steps;
    uint64_t saved; // fingerprint of the document saved after the steps
};

std::vector<Script> Scripts()
{
    return {
        {"typing at the end",
         {[](TextUndoTest& t) {
              for (int k = 0; k < 12; ++k)
                  t.Seq([&] {
                      int32_t at = t.End();
                      t.Ins(at, Chunk(k));
                      t.Attr(at, 40, {{kAttrA, int32_t(k % 2)}});
                  });
          },
          [](TextUndoTest& t) { t.Ins(t.End(), L"tail"); }, [](TextUndoTest& t) { t.Del(t.End() - 2, 2); }},
         0xf6514d3a26796e72ull},
        {"edits inside runs and paragraphs",
         {[](TextUndoTest& t) {
              for (int k = 0; k < 9; ++k) t.Ins(t.End(), Chunk(k));
              t.Attr(0, 100, {{kAttrA, int32_t(1)}});
              t.Attr(60, 100, {{kAttrB, std::wstring(L"x")}});
              t.Attr(150, 10, {{kAttrA, 2.5}}, true);
          },
          [](TextUndoTest& t) { t.Ins(70, L"in the middle"); },
          [](TextUndoTest& t) { t.Del(55, 90); }, // across runs and a paragraph end
          [](TextUndoTest& t) { t.Rep(10, 20, L"replaced"); },
          [](TextUndoTest& t) { t.Clear(0, 200, {kAttrA}); },
          [](TextUndoTest& t) { t.Clear(0, 30, {}, true); },
          [](TextUndoTest& t) { t.Style(5, 50, false, false); },
          [](TextUndoTest& t) { t.Style(100, 5, true, true); },
          [](TextUndoTest& t) { EXPECT_EQ(TextCmds::CopyText(t.story, 0, 50, t.story, 120, 10), kSuccess); },
          [](TextUndoTest& t) {
              int32_t n = 0;
              EXPECT_EQ(TextCmds::FindAndReplace(t.story, L"w1", L"W-one", false, &n), kSuccess);
              EXPECT_GT(n, 0);
          },
          [](TextUndoTest& t) { t.Del(0, t.End()); }},
         0x4d5e24681e6f7b3eull},
        {"sequences of mixed edits",
         {[](TextUndoTest& t) {
              t.Seq([&] {
                  t.Ins(0, L"one two three\rfour five\rsix");
                  t.Attr(4, 3, {{kAttrA, int32_t(7)}});
                  t.Attr(0, 1, {{kAttrB, true}}, true);
                  t.Del(2, 6);
                  t.Ins(3, L"\U0001D11E surrogate");
                  t.Style(0, 5, false, true);
              });
          },
          [](TextUndoTest& t) {
              t.Seq([&] {
                  t.Rep(0, 3, L"ONE");
                  t.Del(t.End() - 3, 3);
                  t.Attr(2, t.End() - 4, {{kAttrA, int32_t(8)}});
                  t.Ins(t.End(), L"\rlast");
              });
          }},
         0xa376adfe7b76ff89ull},
        {"owned items, tables and threads",
         {[](TextUndoTest& t) { t.Ins(0, L"before\rafter\rend"); },
          [](TextUndoTest& t) { EXPECT_EQ(TextCmds::InsertInline(t.story, 3, kSplineItemBoss, {0, 0, 20, 20}), kSuccess); },
          [](TextUndoTest& t) { EXPECT_EQ(TextCmds::NewTable(t.story, 9, 2, 2), kSuccess); },
          [](TextUndoTest& t) { t.Hidden(1, L"hidden words"); },
          [](TextUndoTest& t) { t.Attr(0, 5, {{kAttrA, int32_t(1)}}); },
          [](TextUndoTest& t) { t.Ins(t.End(), L" more"); },
          [](TextUndoTest& t) { t.Del(0, t.End() - 2); }},
         0x98feda59f65cea92ull},
        {"frames",
         {[](TextUndoTest& t) { t.Ins(0, L"threaded text"); },
          [](TextUndoTest& t) { t.Thread(); },
          [](TextUndoTest& t) {
              t.Thread();
              t.Ins(4, L" more");
              t.Thread();
          }},
         0xe5be01bddcbc569aull},
    };
}

TEST_F(TextUndoTest, UndoAndRedoRestoreEveryStepExactly)
{
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        TearDown();
        SetUp();
        int base = db->GetUndoLevel();
        std::vector<std::map<UID, std::vector<uint8_t>>> states{World()};
        for (const Step& step : script.steps) {
            Seq([&] { step(*this); });
            states.push_back(World());
        }
        ASSERT_EQ(db->GetUndoLevel(), base + static_cast<int>(script.steps.size()));
        // All the way back, then forward again, one step at a time.
        for (size_t k = script.steps.size(); k-- > 0;) {
            ASSERT_EQ(db->Undo(), kSuccess);
            EXPECT_TRUE(World() == states[k]) << "after undoing step " << k;
        }
        for (size_t k = 1; k <= script.steps.size(); ++k) {
            ASSERT_EQ(db->Redo(), kSuccess);
            EXPECT_TRUE(World() == states[k]) << "after redoing step " << k;
        }
        // Jumps over several steps, then a new edit in the middle of the history.
        size_t mid = script.steps.size() / 2;
        ASSERT_EQ(db->ReturnToUndoLevel(base + static_cast<int>(mid)), kSuccess);
        EXPECT_TRUE(World() == states[mid]);
        ASSERT_EQ(db->ReturnToUndoLevel(base + static_cast<int>(script.steps.size())), kSuccess);
        EXPECT_TRUE(World() == states.back());
        ASSERT_EQ(db->ReturnToUndoLevel(base + static_cast<int>(mid)), kSuccess);
        Seq([&] {
            Ins(0, L"new ");
            Attr(0, 3, {{kAttrB, int32_t(5)}});
            Del(S()->TextLength() > 8 ? 6 : 0, 1);
        });
        auto branched = World();
        EXPECT_EQ(db->CountRedoSteps(), 0);
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_TRUE(World() == states[mid]);
        ASSERT_EQ(db->Redo(), kSuccess);
        EXPECT_TRUE(World() == branched);
    }
}

// Writes the document after each script: the same bytes as before the edits were recorded as
// deltas, again after undoing and redoing everything, and again after saving and reopening.
TEST_F(TextUndoTest, SavedBytesDoNotChange)
{
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        TearDown();
        SetUp();
        int base = db->GetUndoLevel();
        for (const Step& step : script.steps) Seq([&] { step(*this); });
        std::vector<uint8_t> saved = DocumentFile::Serialize(db);
        EXPECT_EQ(Fingerprint(saved), script.saved) << std::hex << "0x" << Fingerprint(saved);
        ASSERT_EQ(db->ReturnToUndoLevel(base), kSuccess);
        ASSERT_EQ(db->ReturnToUndoLevel(base + static_cast<int>(script.steps.size())), kSuccess);
        EXPECT_TRUE(DocumentFile::Serialize(db) == saved);
        std::wstring error;
        ErrorCode code = kSuccess;
        std::unique_ptr<Database> reopened = DocumentFile::Deserialize(saved, error, code);
        ASSERT_TRUE(reopened) << std::string(error.begin(), error.end());
        EXPECT_TRUE(DocumentFile::Serialize(reopened.get()) == saved);
    }
}

// Random mixed edits over many runs and paragraphs, grouped into steps of 1 to 4 edits.
TEST_F(TextUndoTest, RandomEditsUndoAndRedoExactly)
{
    uint32_t seed = 12345;
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return n <= 0 ? 0 : static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int k = 0; k < 8; ++k) Ins(End(), Chunk(k));
    db->ClearUndo();
    std::vector<std::map<UID, std::vector<uint8_t>>> states{World()};
    for (int step = 0; step < 60; ++step) {
        Seq([&] {
            for (int e = next(4) + 1; e-- > 0;) {
                int32_t end = End(), at = next(end + 1), len = next(std::min(30, end - at) + 1);
                switch (next(7)) {
                case 0: Ins(at, next(3) == 0 ? L"x\ry" : L"text"); break;
                case 1: if (len > 0) Del(at, len); break;
                case 2: Attr(at, len, {{kAttrA, int32_t(next(3))}}); break;
                case 3: Attr(at, len, {{kAttrB, int32_t(next(2))}}, true); break;
                case 4: Clear(at, len, {kAttrA}, next(2) == 0); break;
                case 5: Style(at, len, next(2) == 0, next(2) == 0); break;
                case 6: Rep(at, len, L"swap"); break;
                }
            }
        });
        states.push_back(World());
    }
    for (size_t k = states.size() - 1; k-- > 0;) {
        ASSERT_EQ(db->Undo(), kSuccess);
        ASSERT_TRUE(World() == states[k]) << "undoing step " << k;
    }
    for (size_t k = 1; k < states.size(); ++k) {
        ASSERT_EQ(db->Redo(), kSuccess);
        ASSERT_TRUE(World() == states[k]) << "redoing step " << k;
    }
}

// A replacement leaves the story as inserting its text after the range and then erasing the
// range did (the new text formatted as the range's first unit), deletes the items anchored
// in the range, and is one undo step that undo and redo take back and give again exactly.
TEST_F(TextUndoTest, ReplaceLeavesWhatInsertAfterThenEraseLeft)
{
    const std::wstring anchor(1, wchar_t(kTextChar_ObjectReplacement));
    struct Case {
        const char* name;
        std::wstring find; // the range replaced: the first match of this
        std::wstring text;
    };
    const std::vector<Case> cases{
        {"shorter, ending where a run ends", L"three", L"3"},
        {"equal, across runs of other overrides", L"o th", L"O-TH"},
        {"equal, a run's last unit", L"e\r", L"E!"},
        {"longer, across a character style and a paragraph end", L"ee\rfour", L"EE and FOUR again"},
        {"longer, new paragraph ends in the text", L"one", L"o\rn\re"},
        {"inline item inside the range", anchor + L"fiv", L"5"},
        {"inline item right after the range", L"our ", L"OUR, "},
        {"inline item right after, equal length", L"our ", L"OUR "},
        {"in the hidden thread", L"hidden", L"secret text"},
        {"to nothing", L"six\r", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Ins(0, L"one two three\rfour five six\rseven eight");
        Attr(4, 9, {{kAttrA, int32_t(1)}});
        Attr(8, 2, {{kAttrB, int32_t(2)}});
        Style(14, 4, false, true);
        Attr(14, 4, {{kAttrB, int32_t(3)}}, true);
        UID item = kInvalidUID;
        ASSERT_EQ(TextCmds::InsertInline(story, 19, kSplineItemBoss, {0, 0, 20, 20}, &item), kSuccess);
        Hidden(End(), L"hidden words");
        const int32_t pos = static_cast<int32_t>(S()->Units().find(std::u16string(c.find.begin(), c.find.end())));
        ASSERT_GE(pos, 0);
        const int32_t len = static_cast<int32_t>(c.find.size());
        const bool itemInRange = S()->AnchorOf(item) >= pos && S()->AnchorOf(item) < pos + len;
        const auto before = World();
        const int32_t level = db->GetUndoLevel();

        // The pair of edits by hand: the story alone, as the item stays where it is.
        const std::u16string units(c.text.begin(), c.text.end());
        std::vector<OwnedItem> erased;
        Seq([&] {
            S()->InsertUnits(pos + len, units);
            const std::vector<TextRun> first = S()->CharStrand().Slice(pos, 1);
            erased = S()->EraseUnits(pos, len);
            if (!units.empty()) {
                S()->ApplyStyle(pos, static_cast<int32_t>(units.size()), first[0].style, false, true);
                S()->ApplyAttributes(pos, static_cast<int32_t>(units.size()), first[0].attrs, false);
            }
        });
        const std::vector<uint8_t> expected = S()->StateBytes();
        EXPECT_EQ(erased.size(), itemInRange ? 1u : 0u);
        ASSERT_EQ(db->Undo(), kSuccess);
        ASSERT_TRUE(World() == before);

        Rep(pos, len, c.text);
        EXPECT_EQ(db->GetUndoLevel(), level + 1);
        EXPECT_EQ(S()->WideText(pos, static_cast<int32_t>(c.text.size())), c.text);
        EXPECT_TRUE(S()->StateBytes() == expected);
        EXPECT_EQ(db->IsValidUID(item), !itemInRange);
        if (!itemInRange) {
            EXPECT_EQ(S()->AnchorOf(item), static_cast<int32_t>(S()->Units().find(kTextChar_ObjectReplacement)));
        }
        const auto after = World();
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_TRUE(World() == before);
        ASSERT_EQ(db->Redo(), kSuccess);
        EXPECT_TRUE(World() == after);
    }
}

// A post-processor that formats what was inserted, then fails the command when asked to.
struct FailingFormatter : CPMUnknown<ITextCommandPostProcess> {
    FailingFormatter() : CPMUnknown<ITextCommandPostProcess>(nullptr) {}
    void InsertPostProcess(Story* s, int32_t pos, const std::wstring& text) override
    {
        s->ApplyAttributes(pos, static_cast<int32_t>(text.size()), {{kAttrA, int32_t(9)}}, false);
        if (text == L"fail") ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
};

// A failed command inside a sequence rolls back to where it began (the middle of the open
// undo step); the failed sequence then rolls back entirely.
// Frames deleted in one command take their stories out of the workspace's list wherever
// they stand in it, in another order than the list's (the command takes them out in one
// pass at its end; a list searched in blocks of 64 has its places around the blocks' edges,
// near the first and the last); the others keep their order, and undo and redo give the
// list and every object back exactly.
TEST_F(TextUndoTest, DeletedFramesTakeTheirStoriesOutOfTheListAndUndoPutsThemBack)
{
    std::map<UID, UID> frameOfStory;
    for (int i = 0; i < 150; ++i) {
        const auto [frame, made] = NewFramedStory(PMRect{0, 2.0 * i, 50, 2.0 * i + 2});
        ASSERT_NE(made, kInvalidUID);
        frameOfStory[made] = frame;
    }
    db->ClearUndo();
    const std::vector<UID> listed = TextModel::GetWorkspace(db)->Stories();
    ASSERT_EQ(listed.size(), 151u);
    const std::vector<size_t> places{150, 64, 1, 63, 65, 127, 128, 129, 2}; // 0: the fixture's story
    UIDList frames(db);
    for (size_t at : places) frames.Append(frameOfStory.at(listed[at]));
    std::vector<UID> kept;
    for (size_t at = 0; at < listed.size(); ++at)
        if (std::find(places.begin(), places.end(), at) == places.end()) kept.push_back(listed[at]);
    const auto before = World();

    ASSERT_EQ(LayoutCmds::DeleteItems(frames), kSuccess);
    EXPECT_EQ(TextModel::GetWorkspace(db)->Stories(), kept);
    for (size_t at : places) EXPECT_EQ(db->Get<Story>(listed[at]), nullptr) << at;
    const auto after = World();

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(TextModel::GetWorkspace(db)->Stories(), listed);
    EXPECT_TRUE(World() == before);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(TextModel::GetWorkspace(db)->Stories(), kept);
    EXPECT_TRUE(World() == after);
}

// A deletion whose stories leave the list in one pass, one of them listed twice: both its
// entries go, the rest as single entries; undo and redo give the list back in its order.
TEST_F(TextUndoTest, DeletionTakesAStoryListedTwiceOutWithTheOthers)
{
    std::vector<UID> frames, stories;
    for (int i = 0; i < 4; ++i) {
        const auto [frame, made] = NewFramedStory(PMRect{0, 10.0 * i, 50, 10.0 * i + 8});
        ASSERT_NE(made, kInvalidUID);
        frames.push_back(frame);
        stories.push_back(made);
    }
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    ws->AddStory(stories[2], 1);
    ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    db->ClearUndo();
    const std::vector<UID> listed = ws->Stories();
    ASSERT_EQ(listed, (std::vector<UID>{storyUid, stories[2], stories[0], stories[1], stories[2], stories[3]}));
    const auto before = World();

    UIDList doomed(db);
    for (size_t k : {3, 2, 0}) doomed.Append(frames[k]);
    ASSERT_EQ(LayoutCmds::DeleteItems(doomed), kSuccess);
    const std::vector<UID> kept{storyUid, stories[1]};
    EXPECT_EQ(ws->Stories(), kept);
    const auto after = World();
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(ws->Stories(), listed);
    EXPECT_TRUE(World() == before);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(ws->Stories(), kept);
    EXPECT_TRUE(World() == after);
}

// The workspace keeps how often each story is listed beside its list: a story listed twice
// leaves with both entries (the list's whole state recorded), and the list that undo and redo
// give back is the one the next change sees.
TEST_F(TextUndoTest, StoryListedTwiceLeavesWithBothEntriesThroughUndoAndRedo)
{
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    UID other = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &other), kSuccess);
    db->ClearUndo();
    const std::vector<UID> once = ws->Stories();
    ASSERT_EQ(once, (std::vector<UID>{storyUid, other}));
    auto change = [](const std::function<void()>& fn) {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        fn();
        EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    };
    const std::vector<UID> twice{other, storyUid, other};
    const std::vector<UID> without{storyUid};

    change([&] { ws->AddStory(other, 0); });
    EXPECT_EQ(ws->Stories(), twice);
    change([&] { ws->RemoveStory(other); });
    EXPECT_EQ(ws->Stories(), without);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(ws->Stories(), twice);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(ws->Stories(), once);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(ws->Stories(), twice);

    change([&] { ws->RemoveStory(other); });
    EXPECT_EQ(ws->Stories(), without);
    change([&] { ws->AddStory(other); });
    change([&] { ws->RemoveStory(storyUid); });
    EXPECT_EQ(ws->Stories(), (std::vector<UID>{other}));
    for (const std::vector<UID>& expected : {std::vector<UID>{storyUid, other}, without, twice}) {
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_EQ(ws->Stories(), expected);
    }
    change([&] { ws->RemoveStory(other); });
    EXPECT_EQ(ws->Stories(), without);
}

TEST_F(TextUndoTest, FailedCommandsRollBackPartOfTheOpenStep)
{
    Ins(0, L"first paragraph\rsecond");
    Attr(0, 5, {{kAttrB, int32_t(1)}});
    auto before = World();
    int level = db->GetUndoLevel();
    FailingFormatter formatter;
    TextProcessors::Add(&formatter);
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    Ins(3, L"ok");
    Del(10, 8);
    auto midway = World();
    EXPECT_NE(TextCmds::InsertText(story, 5, L"fail"), kSuccess);
    EXPECT_TRUE(World() == midway);
    Ins(0, L"more");
    EXPECT_NE(CmdUtils::EndCommandSequence(seq), kSuccess);
    TextProcessors::Remove(&formatter);
    EXPECT_TRUE(World() == before);
    EXPECT_EQ(db->GetUndoLevel(), level);
    ASSERT_EQ(db->Undo(), kSuccess);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_TRUE(World() == before);
}

} // namespace

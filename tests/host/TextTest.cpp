/*
 * Exercises a text model end to end: stories edited by commands, attribute runs, styles, swatches,
 * fonts, composition into frames, tables, anchored items, hidden threads, selection and saving.
 * Most tests share a fixture that opens a session under a temporary home, makes a one-page
 * document and gives it one empty story; the commands then act on that story and the checks read
 * the model back. Undo is checked by noting a level, editing, returning to the level and
 * comparing. The save test writes a document and starts this same binary again, handing the path
 * over in an environment variable, so that a second test reads the file in a process which shares
 * no memory with the first. Observers and hooks are stack objects, so they have to be taken off
 * their subjects and lists before a test returns.
 */
#include "app/Session.h"
#include "model/Compose.h"
#include "model/Anchors.h"
#include "model/Tables.h"
#include "model/TextAttrClasses.h"
#include "model/TextSelection.h"
#include "output/Scrap.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace host;
namespace fs = std::filesystem;

// An attribute class defined the way a plug-in defines one: a class with a persistent
// implementation holding one int32.
namespace texttest {
// The interface through which the tests reach the tag's value. Callers query it from the boss by
// interface ID and never need the implementation class.
class ITagAttr : public IPMUnknown {
public:
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t v) = 0;
};
} // namespace texttest
using texttest::ITagAttr;

namespace {
// These three IDs tie the registration, the factory and the queries together. The class ID is also
// what hidden text and stored attributes name as their class.
constexpr ClassID kTagAttrBoss{0xE0100};
constexpr InterfaceID IID_TAGATTR{0xE0101};
constexpr ImplementationID kTagAttrImpl{0xE0102};

// Holds the single integer that makes one tag differ from another. It stays at 0 until Set is
// called or the stream transfer fills it.
class TagAttr : public CPMUnknown<ITagAttr> {
public:
    using CPMUnknown<ITagAttr>::CPMUnknown;
    int32_t Get() const override { return mValue; }
    void Set(int32_t v) override { mValue = v; }
    int32_t mValue = 0;
};

// Makes the attribute class known to the object model. The fixture calls it for each test and the
// reopening process calls it once, before it opens the file.
void RegisterTagAttr()
{
    ObjectModel& om = GetObjectModel();
    // The object model outlives a single test, so later calls in the same process find the class
    // there and must not register it a second time.
    if (om.IsClassRegistered(kTagAttrBoss)) return;
    // The implementation is registered before the class that refers to it. Creation and deletion
    // are given as a pair, and both sides work on TagAttr, so an object is deleted as the type it
    // was created as.
    om.RegisterImplementation({kTagAttrImpl, [](HostObject* b) -> IPMUnknown* { return new TagAttr(b); },
                               [](IPMUnknown* p) { delete static_cast<TagAttr*>(p); }, nullptr,
                               [](IPMUnknown* p, HostStream& s, ImplementationID) {
                                   // This integer is the whole persistent state. The reopen test
                                   // depends on it: a tag stored as 77 has to read back as 77 in
                                   // the second process.
                                   s.XferInt(static_cast<TagAttr*>(p)->mValue);
                               },
                               {}});
    om.RegisterClass({kTagAttrBoss, ClassID(), {{IID_TAGATTR, kTagAttrImpl}}});
}

// Builds a plug-in attribute around a new boss object. Two calls with the same number give two
// separate objects, so comparing them as equal has to go by content and not by address.
PlugInAttr Tag(int32_t v)
{
    PlugInAttr a = MakePlugInAttr(kTagAttrBoss);
    // The temporary interface pointer lives until the end of this statement, which is long enough
    // for the Set call; the attribute itself keeps the boss.
    InterfacePtr<ITagAttr>(a.boss.get(), IID_TAGATTR)->Set(v);
    return a;
}

// Reads the number back out of an attribute value. It answers -1 when the value holds another type
// or has no boss, so a test should not use -1 as a real tag.
int32_t TagValue(const AttrValue& v)
{
    // get_if gives null instead of throwing when the variant holds another alternative, so a wrong
    // type shows up as a plain mismatch in the check.
    const auto* a = std::get_if<PlugInAttr>(&v);
    if (!a || !a->boss) return -1;
    return InterfacePtr<ITagAttr>(a->boss.get(), IID_TAGATTR)->Get();
}

// Attribute classes of the tests (any numbers: the store is generic).
constexpr ClassID kBoolA{0xB001}, kI16{0xB002}, kI32{0xB003}, kReal{0xB004}, kUidA{0xB005}, kCls{0xB006},
    kTextA{0xB007}, kPair{0xB008}, kTabs{0xB009}, kOT{0xB00A}, kBullet{0xB00B}, kGrad{0xB00C}, kTag{0xB00D};

// Gives a set with one attribute for each value type the tests cover. Tests call it once to apply
// the set and again to compare, and the second call makes a fresh tag object, so the comparison
// also proves equality by content.
AttributeSet EveryType()
{
    // The casts pick the variant alternative: int16_t(-7) and int32_t(70000) must stay distinct
    // types, and 70000 would not fit in 16 bits. The umlaut and the negative pair member check
    // that text and sign are kept.
    return {{kBoolA, true},
            {kI16, int16_t(-7)},
            {kI32, int32_t(70000)},
            {kReal, 10.5},
            {kUidA, UIDValue{42}},
            {kCls, ClassID(0x1234)},
            {kTextA, std::wstring(L"Grüße")},
            {kPair, IntPair{3, -4}},
            {kTabs, TabStopTable{{36, 0, L"", L"."}, {72.5, 3, L",", L""}}},
            {kOT, OpenTypeFeatureList{{"liga", 1}, {"smcp", 0}}},
            {kBullet, BulletChar{0, 0x2022, 7, L"Bold"}},
            {kGrad, GradientGeometry{45, 100, {1, 2}, 10, 20}},
            {kTag, Tag(77)}};
}

// Gives each test its own home, session, document and empty story. The raw db pointer belongs to
// the session and is good only while the document is open.
class TextTest : public ::testing::Test {
protected:
    // Builds from the outside in: home, session, attribute class, document, story. A fatal failure
    // here makes the test framework skip the test body, so tests may rely on storyUid and db.
    void SetUp() override
    {
        // The home comes first so that the session starts up with the temporary one already in
        // place.
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        RegisterTagAttr();
        DocumentSetup setup;
        setup.pages = 1;
        doc = session->NewDocument(setup);
        db = doc.db;
        // This command is recorded for undo like any other. A test that undoes every step
        // therefore loses the fixture's story as well.
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
    }
    void TearDown() override
    {
        // The session goes before the home, the reverse of SetUp, so whatever it does while
        // closing still finds its directory.
        session.reset();
        home.reset();
    }
    // Looks the story up by UID each time. Undo and redo can take a story away and bring it back,
    // so tests ask again here rather than hold a pointer across them.
    Story* S() { return db->Get<Story>(storyUid); }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    // Puts a text frame on the first spread, with the rectangle taken as left, top, right, bottom.
    // The frame has no story until a test threads it or makes a story in it.
    UID NewFrame(PMRect r)
    {
        UID uid = kInvalidUID;
        UID spread = GetDocument(db)->Spreads().front();
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one. On failure the caller gets whatever uid holds, initially the
        // invalid UID.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, r, ItemShape::kRectangle, &uid), kSuccess);
        return uid;
    }

    // Members are destroyed in reverse order, so the session would still go before the home if
    // TearDown had not reset them.
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc, story;
    Database* db = nullptr;
    UID storyUid = kInvalidUID;
};

// Changes an insert's text and shortens deletes; records what the post-hooks saw.
struct Hooks : CPMUnknown<ITextCommandPreProcess> {
    Hooks() : CPMUnknown<ITextCommandPreProcess>(nullptr) {}
    // Returning no value leaves the insert as it is; returning a string puts that string in its
    // place. Only the exact text "secret" is changed here.
    std::optional<std::wstring> InsertPreProcess(Story*, int32_t&, const std::wstring& text) override
    {
        if (text == L"secret") return std::wstring(L"[x]");
        return std::nullopt;
    }
    bool DeletePreProcess(Story*, int32_t&, int32_t& length) override
    {
        // The length comes in by reference, so cutting it changes the command itself: a request
        // for 5 units deletes 2, and a request for 1 is left alone.
        if (length > 2) length = 2;
        return true;
    }
};
// Logs the final position and text or length of each edit as one string, so a single comparison
// checks the values and their order.
struct PostHooks : CPMUnknown<ITextCommandPostProcess> {
    PostHooks() : CPMUnknown<ITextCommandPostProcess>(nullptr) {}
    void InsertPostProcess(Story*, int32_t pos, const std::wstring& text) override
    {
        seen += L"ins " + std::to_wstring(pos) + L" " + text + L";";
    }
    void DeletePostProcess(Story*, int32_t pos, int32_t len) override
    {
        seen += L"del " + std::to_wstring(pos) + L" " + std::to_wstring(len) + L";";
    }
    std::wstring seen;
};

} // namespace

// Hidden text as a plug-in builds it: an anchor character whose owned item owns a
// further thread of the story.
UID AddHiddenText(Database* db, UID story, int32_t anchor, const std::wstring& text)
{
    // Creating the object, setting the owner and adding the thread are direct changes to the model
    // and not commands. The sequence encloses them together with the two inserts, so undo can take
    // the whole construction back.
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    UID hidden = kInvalidUID;
    // The anchor character must be in the text before an owned item can be attached at its index.
    // If this insert fails, nothing else is built and the caller gets the invalid UID.
    if (TextCmds::InsertText(UIDRef(db, story), anchor, L"\uFEFF") == kSuccess) {
        Story* s = db->Get<Story>(story);
        hidden = db->NewUID(kTagAttrBoss);
        // Ownership is what links the character to the hidden text: when the anchor is deleted,
        // its owned item goes, and the item's thread goes with it.
        s->SetOwnedItem(anchor, {hidden, kTagAttrBoss});
        // AddThread returns the index where the new thread's text begins. That lies behind the
        // primary thread, so the insert below does not move the anchor.
        int32_t start = s->AddThread(hidden);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), start, text), kSuccess);
    }
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    return hidden;
}

// Checks that positions count UTF-16 units, that edits respect surrogate pairs, and that a refused
// edit leaves the text and the undo history untouched. The second half copies ranges between two
// stories.
TEST_F(TextTest, TextCommandsWithSurrogatesFindReplaceAndUndo)
{
    EXPECT_EQ(S()->Length(), 1); // the end-of-story character
    // U+1D11E (musical G clef) takes two UTF-16 units.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"a\U0001D11Eb cat cat"), kSuccess);
    // Twelve units: a is 1, the clef 2, b 1, and each " cat" 4. The end-of-story character counts
    // in Length but not in TextLength.
    EXPECT_EQ(S()->TextLength(), 12);
    EXPECT_EQ(S()->WideText(), L"a\U0001D11Eb cat cat");
    // Four units hold three characters, at 0, 1 and 3. Each pair gives the unit index of a
    // character's start, so index 2, the clef's second half, does not appear.
    auto cps = S()->CodePoints(0, 4);
    ASSERT_EQ(cps.size(), 3u);
    EXPECT_EQ(cps[1], (std::pair<int32_t, char32_t>(1, U'\U0001D11E')));
    EXPECT_EQ(cps[2].first, 3);
    // No edit splits a surrogate pair.
    EXPECT_NE(TextCmds::InsertText(story, 2, L"x"), kSuccess);
    // Units 0 and 1 are the a and the first half of the clef, so the end of this range falls
    // inside the pair. The next check has its start there instead.
    EXPECT_NE(TextCmds::DeleteText(story, 0, 2), kSuccess);
    EXPECT_NE(TextCmds::ApplyAttributes(story, 2, 3, {{kI32, int32_t(1)}}), kSuccess);
    EXPECT_EQ(S()->WideText(), L"a\U0001D11Eb cat cat");

    // The level is taken after the refused edits and before the deletion, so returning to it
    // undoes the deletion and the replacement.
    int level = db->GetUndoLevel();
    ASSERT_EQ(TextCmds::DeleteText(story, 1, 2), kSuccess);
    EXPECT_EQ(S()->WideText(), L"ab cat cat");
    int32_t count = 0;
    // The capital search text finds the lower-case words because the flag makes the search ignore
    // case. The replacement itself contains "cat", so the search must go on after the inserted
    // text; otherwise it would match its own result without end.
    ASSERT_EQ(TextCmds::FindAndReplace(story, L"CAT", L"category", true, &count), kSuccess);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(S()->WideText(), L"ab category category");
    // In "ab category category" the first word starts at 3, and "gory" is four units further on,
    // at 7.
    EXPECT_EQ(S()->Find(L"gory", 0), 7);
    // Out-of-range edits fail and change nothing.
    EXPECT_NE(TextCmds::DeleteText(story, 5, 100), kSuccess);
    EXPECT_NE(TextCmds::InsertText(story, -1, L"x"), kSuccess);
    EXPECT_EQ(S()->WideText(), L"ab category category");

    // Two steps are undone here, and one redo then brings back the deletion alone. The refused
    // edits in between must have left no step of their own, or the count would be off.
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_EQ(S()->WideText(), L"a\U0001D11Eb cat cat");
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(S()->WideText(), L"ab cat cat");

    // Copy with formatting between stories.
    UID other = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &other), kSuccess);
    // After the redo the text is "ab cat cat", so this range is the first "cat". The space at 2
    // stays without the attribute, which the copy below has to keep apart.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 3, 3, {{kI32, int32_t(5)}}), kSuccess);
    ASSERT_EQ(TextCmds::CopyText(story, 2, 4, UIDRef(db, other), 0), kSuccess);
    Story* o = db->Get<Story>(other);
    EXPECT_EQ(o->WideText(), L" cat");
    // The copied range starts one unit before the formatted word, so in the target the value is
    // absent at 0 and present over 1 to 3.
    EXPECT_FALSE(o->AttributeAt(0, kI32));
    EXPECT_EQ(o->AttributeOver(1, 3, kI32), std::optional<AttrValue>(int32_t(5)));
    // A target range is replaced; ranges that are empty or reach the end-of-story character are refused.
    ASSERT_EQ(TextCmds::CopyText(story, 0, 2, UIDRef(db, other), 1, 3), kSuccess);
    EXPECT_EQ(o->WideText(), L" ab");
    EXPECT_NE(TextCmds::CopyText(story, 0, 0, UIDRef(db, other), 0), kSuccess);
    // Length counts the end-of-story character, so this range is one unit longer than the text and
    // is refused.
    EXPECT_NE(TextCmds::CopyText(story, 0, S()->Length(), UIDRef(db, other), 0), kSuccess);
    // The target now holds three units of text, so replacing three from index 1 would reach index
    // 3, the end-of-story character.
    EXPECT_NE(TextCmds::CopyText(story, 0, 1, UIDRef(db, other), 1, 3), kSuccess);
    EXPECT_EQ(o->WideText(), L" ab");
    EXPECT_EQ(TextModel::Stories(db).size(), 2u);
}

TEST_F(TextTest, UndoingTheFirstStoryKeepsTheDocumentsStylesAndSwatches)
{
    // The workspace and the Black swatch are noted while the story exists, to show below that they
    // are the same objects after its creation is undone.
    UID ws = TextModel::GetWorkspace(db)->GetUID();
    UID black = TextModel::FindSwatchByName(db, L"Black");
    while (db->CountUndoSteps() > 0) ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_TRUE(TextModel::Stories(db).empty());
    EXPECT_EQ(TextModel::GetWorkspace(db)->GetUID(), ws);
    EXPECT_EQ(TextModel::FindSwatchByName(db, L"Black"), black);
    // One redo is enough to bring the story back, under its old UID. So the story is the first
    // recorded step, and making the document left none before it.
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(TextModel::Stories(db), std::vector<UID>{storyUid});
}

// Sends three commands through one changing hook, one recording hook and one observer. The checks
// show that later stages see the arguments as changed and not as asked for.
TEST_F(TextTest, HooksChangeArgumentsAndObserversSeeTextCommands)
{
    struct Obs : CObserver {
        Obs() : CObserver(nullptr) {}
        void Update(ClassID c, Subject*, InterfaceID protocol, void* cmd) override
        {
            // Other protocols on the document's subject are ignored. A message without a command
            // is recorded with state -1.
            if (protocol == IID_ITEXTMODEL)
                seen.push_back({c.Get(), static_cast<ICommand*>(cmd) ? static_cast<ICommand*>(cmd)->GetCommandState() : -1});
        }
        std::vector<std::pair<uint32_t, int>> seen;
    } obs;
    GetDocument(db)->GetSubject()->AttachObserver(&obs, IID_ITEXTMODEL, IID_IOBSERVER);
    Hooks pre;
    PostHooks post;
    // The list is given the address of a local object, so both hooks are taken off again below,
    // before the checks, while they still exist.
    TextProcessors::Add(&pre);
    TextProcessors::Add(&post);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"secret"), kSuccess);
    // The first insert became "[x]", three units, so index 3 is its end and the text is now
    // "[x]abcdef".
    ASSERT_EQ(TextCmds::InsertText(story, 3, L"abcdef"), kSuccess);
    // Five units are asked for and the hook cuts that to 2, so "[x" goes and "]abcdef" stays.
    ASSERT_EQ(TextCmds::DeleteText(story, 0, 5), kSuccess);
    TextProcessors::Remove(&pre);
    TextProcessors::Remove(&post);
    GetDocument(db)->GetSubject()->DetachObserver(&obs, IID_ITEXTMODEL, IID_IOBSERVER);
    EXPECT_EQ(S()->WideText(), L"]abcdef");
    // The recording hook sees "[x]" and not "secret", and a length of 2 and not 5, since it runs
    // on what was really done.
    EXPECT_EQ(post.seen, L"ins 0 [x];ins 3 abcdef;del 0 2;");
    // Before (not done) and after (done) each command.
    ASSERT_EQ(obs.seen.size(), 6u);
    // Three commands with two messages each make six entries. The first is the insert before it
    // has run; the last, at index 5, belongs to the deletion.
    EXPECT_EQ(obs.seen[0], (std::pair<uint32_t, int>(kInsertTextCmdBoss.Get(), ICommand::kNotDone)));
    EXPECT_EQ(obs.seen[5].first, kDeleteTextCmdBoss.Get());
    // The story's own subject hears the change.
    EXPECT_EQ(S()->GetSubject()->CountAttachments(), 0u);
}

// Refuses every deletion and replacement; records pairs and the clipboard query.
struct Refuser : CPMUnknown<ITextCommandPreProcess> {
    Refuser() : CPMUnknown<ITextCommandPreProcess>(nullptr) {}
    bool DeletePreProcess(Story*, int32_t&, int32_t& length) override
    {
        // Counts calls whether or not the deletion is refused, so the test can match them against
        // the recorded post-processing calls.
        ++deletes;
        // A refusal is expressed by a length of zero while the hook still returns true; the
        // command then succeeds and removes nothing.
        if (refuse) length = 0;
        return true;
    }
    std::optional<std::wstring> ReplacePreProcess(Story*, int32_t&, int32_t& length, const std::wstring&) override
    {
        // No value means that the replacement goes ahead unchanged. Refusing takes both a zero
        // length and an empty text, since either one alone would still delete or insert something.
        if (!refuse) return std::nullopt;
        length = 0;
        return std::wstring();
    }
    bool refuse = true;
    int deletes = 0;
};
// Logs deletions and pastes in one string. For a paste it also asks, at the moment of the call,
// whether the text is coming from the scrap.
struct PairsAndScrap : CPMUnknown<ITextCommandPostProcess> {
    PairsAndScrap() : CPMUnknown<ITextCommandPostProcess>(nullptr) {}
    void DeletePostProcess(Story*, int32_t pos, int32_t len) override
    {
        seen += L"del " + std::to_wstring(pos) + L" " + std::to_wstring(len) + L";";
    }
    void PastePostProcess(Story* s, int32_t, int32_t) override
    {
        // The question is put about the story's own database, the target of the paste, because
        // that is the one the hook is given.
        seen += Scrap::IsCopyingText(s->GetDataBase()) ? L"paste scrap;" : L"paste;";
    }
    std::wstring seen;
};

// A hook that opens something in its pre-processing call relies on a matching post-processing
// call. This holds here for a refused deletion and for one that fails, and both report a length of
// 0.
TEST_F(TextTest, DeletePostProcessPairsEveryDeletePreProcessAndRefusedReplacesEnd)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"a cat"), kSuccess);
    Refuser pre;
    PairsAndScrap post;
    TextProcessors::Add(&pre);
    TextProcessors::Add(&post);
    EXPECT_EQ(TextCmds::DeleteText(story, 0, 3), kSuccess); // refused: length 0
    pre.refuse = false;
    // The hook is called before the range is found to be bad: it counts a second deletion, and the
    // post-processing call reports "del 2 0" although the command fails.
    EXPECT_NE(TextCmds::DeleteText(story, 2, 100), kSuccess); // out of range
    EXPECT_EQ(post.seen, L"del 0 0;del 2 0;");
    EXPECT_EQ(pre.deletes, 2);
    // Refused replacements change nothing and the search still ends.
    pre.refuse = true;
    // Starts at -1 so that a 0 afterwards shows the command wrote the count and did not leave it
    // alone.
    int32_t count = -1;
    // With nothing replaced the same "a" stays in the text. The search has to step past it, or it
    // would find it again for ever.
    EXPECT_EQ(TextCmds::FindAndReplace(story, L"a", L"", false, &count), kSuccess);
    EXPECT_EQ(count, 0);
    pre.refuse = false;
    // "a cat" holds two of them; with both removed the text is " ct".
    EXPECT_EQ(TextCmds::FindAndReplace(story, L"a", L"", false, &count), kSuccess);
    EXPECT_EQ(count, 2);
    TextProcessors::Remove(&pre);
    TextProcessors::Remove(&post);
    EXPECT_EQ(S()->WideText(), L" ct");
}

// The story of a frame stays right as stories take frames over, go and come back by undo.
TEST_F(TextTest, StoryOfFrameFollowsNewRemovedAndRestoredStories)
{
    // The two frames have separate stories throughout, so b serves as a control: nothing done to a
    // may change the answer for it.
    UID a = NewFrame({0, 0, 100, 100}), b = NewFrame({0, 200, 100, 300});
    UID first = kInvalidUID, second = kInvalidUID, third = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &first, a), kSuccess);
    ASSERT_EQ(TextCmds::NewStory(db, &second, b), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, a), first);
    const int level = db->GetUndoLevel();
    // Making a story in an occupied frame takes the frame away from its holder. A remembered
    // answer for this frame has to change at that moment.
    ASSERT_EQ(TextCmds::NewStory(db, &third, a), kSuccess); // `first` loses its only frame and goes
    EXPECT_EQ(TextModel::StoryOfFrame(db, a), third);
    EXPECT_EQ(TextModel::StoryOfFrame(db, b), second);
    // Undo removes the third story and restores the first, so the lookup must return to the
    // earlier UID without being told of a new story.
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, a), first);
    EXPECT_EQ(TextModel::StoryOfFrame(db, b), second);

    // A frame without a story answers none after a full pass, and still finds the story it
    // gets later, also one that comes back by undo.
    UID empty = NewFrame({0, 400, 100, 500}), fourth = kInvalidUID;
    // Asked twice on purpose: the first call looks through the stories and finds none, and the
    // second must give the same answer if that result is remembered.
    EXPECT_EQ(TextModel::StoryOfFrame(db, empty), kInvalidUID);
    EXPECT_EQ(TextModel::StoryOfFrame(db, empty), kInvalidUID);
    // Taken before the fourth story exists, so that undo makes the frame empty again and redo
    // fills it without a new command being issued.
    const int beforeFourth = db->GetUndoLevel();
    ASSERT_EQ(TextCmds::NewStory(db, &fourth, empty), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, empty), fourth);
    ASSERT_EQ(db->ReturnToUndoLevel(beforeFourth), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, empty), kInvalidUID);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, empty), fourth);
    EXPECT_EQ(TextModel::StoryOfFrame(db, a), first);
}

// A hook can learn whether a paste comes from the scrap only while the copy is running. The test
// makes one copy from the scrap and one within the document, and reads the flag during both and
// afterwards.
TEST_F(TextTest, TextUtilityTellsCopiesIntoOrOutOfTheScrap)
{
    UID frame = NewFrame({0, 0, 100, 100}), framed = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &framed, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, framed), 0, L"clip"), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"xy"), kSuccess);
    // Copying a frame copies its story too, into the scrap's own database. The story there has its
    // own UID, which the lookup below finds through the copied frame.
    ASSERT_EQ(Scrap::Copy(UIDList(UIDRef(db, frame))), kSuccess);
    Database* scrap = Scrap::GetDatabase();
    ASSERT_NE(scrap, nullptr);
    UID scrapStory = TextModel::StoryOfFrame(scrap, Scrap::Items().front());
    ASSERT_NE(scrapStory, kInvalidUID);

    PairsAndScrap post;
    TextProcessors::Add(&post);
    // Takes the four units of "clip" from the scrap and inserts them at 1 without replacing
    // anything, so "xy" becomes "xclipy".
    ASSERT_EQ(ItemCopy::CopyText(UIDRef(scrap, scrapStory), 0, 4, story, 1, 0), kSuccess);
    EXPECT_FALSE(Scrap::IsCopyingText(db)) << "only while copying";
    // Both stories are in the document this time, so the hook logs a plain paste.
    ASSERT_EQ(TextCmds::CopyText(story, 0, 2, UIDRef(db, framed), 0), kSuccess);
    TextProcessors::Remove(&post);
    EXPECT_EQ(S()->WideText(), L"xclipy");
    EXPECT_EQ(post.seen, L"paste scrap;paste;");
    EXPECT_FALSE(Scrap::IsCopyingText(scrap));
    EXPECT_FALSE(Scrap::IsCopyingText(nullptr));
    // The scrap is reached through static functions and does not belong to the fixture, so it is
    // emptied here to keep the copy from reaching later tests.
    Scrap::Clear();
}

// Applies each value type to one word, then types, adds paragraph attributes and clears one of the
// values. After undo the run lists must match the earlier ones piece by piece, and not just give
// the same attributes.
TEST_F(TextTest, AttributeRunsOfEveryTypeAndExactUndo)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one two\rthree four\r"), kSuccess);
    // The runs are copied by value, so the later edits cannot change the lists that are compared
    // at the end.
    auto charsBefore = S()->CharStrand().Runs();
    auto parasBefore = S()->ParaStrand().Runs();
    // Two lists are the same when they have as many runs, of equal length and format in turn. A
    // run left split after undo would fail here even if its two halves had the same format.
    auto same = [](const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TextRun& x, const TextRun& y) {
                   return x.length == y.length && x.SameFormat(y);
               });
    };
    int level = db->GetUndoLevel();
    // Units 4 to 6 are "two". The space at 3 is outside, and the loop checks that no value spills
    // onto it.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 4, 3, EveryType()), kSuccess);
    for (const auto& [cls, v] : EveryType()) {
        auto got = S()->AttributeOver(4, 3, cls);
        ASSERT_TRUE(got) << cls.Get();
        EXPECT_EQ(*got, v) << cls.Get();
        EXPECT_FALSE(S()->AttributeAt(3, cls)) << cls.Get();
    }
    EXPECT_EQ(TagValue(*S()->AttributeAt(6, kTag)), 77);
    int32_t run = 0;
    // The run length is returned through the pointer: from index 4 the format holds for the three
    // units of the word.
    S()->StyleAt(4, &run);
    EXPECT_EQ(run, 3);
    // A range with mixed values has no single value.
    EXPECT_FALSE(S()->AttributeOver(3, 3, kI32));
    // Typing inside the run takes its format.
    ASSERT_EQ(TextCmds::InsertText(story, 5, L"XX"), kSuccess);
    // The word is now "tXXwo", five units from 4, and the value must hold across all of them.
    EXPECT_EQ(S()->AttributeOver(4, 5, kReal), std::optional<AttrValue>(10.5));
    // Paragraph attributes cover whole paragraphs.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 2, 1, {{kI16, int16_t(3)}}, true), kSuccess);
    // One unit at index 2 was named, yet the value is found from the start of the paragraph to its
    // return, which the two inserted units have moved from 7 to 9.
    EXPECT_EQ(S()->AttributeAt(0, kI16), std::optional<AttrValue>(int16_t(3)));
    EXPECT_EQ(S()->AttributeAt(9, kI16), std::optional<AttrValue>(int16_t(3))); // the CR of paragraph 1
    // A character override wins over the paragraph's.
    EXPECT_EQ(S()->AttributeAt(8, kI16), std::optional<AttrValue>(int16_t(-7)));
    // Only the named class is cleared. The range covers the word, so the real number goes at index
    // 5 while the text attribute beside it stays.
    ASSERT_EQ(TextCmds::ClearAttributes(story, 0, 12, {kReal}), kSuccess);
    EXPECT_FALSE(S()->AttributeAt(5, kReal));
    EXPECT_TRUE(S()->AttributeAt(5, kTextA));

    // Takes back four edits in one call: the attributes, the typing, the paragraph value and the
    // clearing.
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_EQ(S()->WideText(), L"one two\rthree four\r");
    EXPECT_TRUE(same(S()->CharStrand().Runs(), charsBefore));
    EXPECT_TRUE(same(S()->ParaStrand().Runs(), parasBefore));
    for (const auto& [cls, v] : EveryType()) EXPECT_FALSE(S()->AttributeAt(5, cls));
    EXPECT_FALSE(S()->AttributeAt(0, kI16));
}

// Covers finding styles by name and by path, names that are taken, inheritance between styles, and
// the order in which a local override, a style and its parent are consulted.
TEST_F(TextTest, StylesInNestedGroupsAndStyleRuns)
{
    UID heads = 0, inner = 0, body = 0, title = 0, deep = 0, emph = 0;
    // In these calls the flag picks paragraph or character styles, and the last two UIDs are the
    // parent style and the group, with 0 for none.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {{kTextAttrPointSizeBoss, 10.0}, {kI32, int32_t(1)}}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Inner", heads, &inner), kSuccess);
    // Title overrides the size of Body and sets nothing else, so any other value seen on a Title
    // paragraph must come from its parent.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Title", {{kTextAttrPointSizeBoss, 24.0}}, body, heads, &title), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Deep", {}, 0, inner, &deep), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Emphasis", {{kBoolA, true}}, 0, 0, &emph), kSuccess);
    EXPECT_NE(TextCmds::NewStyle(db, true, L"body", {}, 0, 0), kSuccess); // taken in that group

    EXPECT_EQ(TextModel::FindStyleByName(db, L"tItLe", true), title);
    EXPECT_EQ(TextModel::FindStyleByName(db, L"DEEP", true), deep);
    // Paragraph and character styles are looked up separately, so a character style's name finds
    // nothing when a paragraph style is asked for.
    EXPECT_EQ(TextModel::FindStyleByName(db, L"Emphasis", true), 0u);
    EXPECT_EQ(TextModel::FindStyleByName(db, L"emphasis", false), emph);
    // A path is read from the root group down, which is why the same style is not found below when
    // the path starts at the inner group. A name alone is searched through the nested groups.
    EXPECT_EQ(TextModel::FindStyleByPath(db, L"heads/inner/deep", true), deep);
    EXPECT_EQ(TextModel::FindStyleByPath(db, L"Inner/Deep", true), 0u);
    EXPECT_EQ(TextModel::FindStyleByName(db, L"[No Paragraph Style]", true), TextModel::GetWorkspace(db)->RootParaStyle());

    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Head\rBody text\r"), kSuccess);
    // One unit is enough to name the paragraph: the style covers units 0 to 4, including the
    // return.
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 1, title, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 5, 9, body, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 10, 4, emph, false), kSuccess);
    EXPECT_NE(TextCmds::ApplyStyle(story, 0, 1, emph, true), kSuccess); // not a paragraph style
    int32_t start = 0, len = 0;
    EXPECT_EQ(S()->ParaStyleAt(2, &start, &len), title);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(len, 5);
    // The query at 11 answers with the whole run, "text" from 10, and not with the part after the
    // queried index.
    EXPECT_EQ(S()->CharStyleAt(11, &start, &len), emph);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(len, 4);
    // Title inherits from Body, overrides the size.
    EXPECT_EQ(S()->AttributeAt(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(24.0));
    // Title has no value for this class, so the 1 comes from Body, its parent.
    EXPECT_EQ(S()->AttributeAt(0, kI32), std::optional<AttrValue>(int32_t(1)));
    EXPECT_EQ(S()->AttributeAt(6, kTextAttrPointSizeBoss), std::optional<AttrValue>(10.0));
    EXPECT_EQ(S()->AttributeAt(11, kBoolA), std::optional<AttrValue>(true));
    // A local override wins over the style; clearing overrides with the style drops it.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 6, 2, {{kTextAttrPointSizeBoss, 9.0}}), kSuccess);
    EXPECT_EQ(S()->AttributeAt(6, kTextAttrPointSizeBoss), std::optional<AttrValue>(9.0));
    // Editing the style changes text that already uses it. Index 9 is read because the override
    // above covers only 6 and 7 and would hide the change there.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, body), {{kTextAttrPointSizeBoss, 11.0}}), kSuccess);
    EXPECT_EQ(S()->AttributeAt(9, kTextAttrPointSizeBoss), std::optional<AttrValue>(11.0));
}

// Name comparison folds case the same way whatever the process locale is (tests run in "C").
TEST_F(TextTest, StyleNamesIgnoreCaseOutsideAsciiWhateverTheProcessLocale)
{
    // Copied into a string at once, because a later setlocale call may overwrite the text its
    // result points to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    struct Case {
        const wchar_t *a, *b;
        bool equal;
    };
    // The pairs cover an umlaut, Greek and plain letters that differ in case only, then a
    // different spelling, an accent that must not be dropped, and a name that is merely the start
    // of another.
    for (const Case& c : {Case{L"\u00dcberschrift", L"\u00fcBERSCHRIFT", true}, Case{L"\u0393\u03b5\u03b9\u03b1", L"\u03b3\u0395\u0399\u0391", true},
                          Case{L"Title", L"tItLe", true}, Case{L"Titel", L"Title", false}, Case{L"\u00e9", L"e", false},
                          Case{L"Head", L"Heads", false}})
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << std::wstring(c.a).size();
    UID style = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"\u00dcberschrift", {{kTextAttrStyleKindBoss, int32_t(2)}}, 0, 0, &style),
              kSuccess);
    EXPECT_EQ(TextModel::FindStyleByName(db, L"\u00fcberschrift", true), style);
    EXPECT_EQ(db->Get<Style>(style)->Attributes().at(kTextAttrStyleKindBoss), AttrValue(int32_t(2)));
    // The locale belongs to the whole process, so the earlier one is put back for the tests that
    // follow.
    std::setlocale(LC_CTYPE, previous.c_str());
}

// Checks the swatches each document starts with, that names are unique while colours need not be,
// lookup by colour across colour spaces, and the one text form used for colours.
TEST_F(TextTest, SwatchesStandardCreatedAndFoundByColour)
{
    for (const wchar_t* name : {L"None", L"Paper", L"Black", L"Registration"})
        EXPECT_NE(TextModel::FindSwatchByName(db, name), 0u) << name;
    UID black = TextModel::FindSwatchByName(db, L"Black");
    EXPECT_EQ(TextModel::SwatchToHex(db, black), L"#000000");
    EXPECT_EQ(TextModel::SwatchToHex(db, TextModel::FindSwatchByName(db, L"Paper")), L"#FFFFFF");
    // No swatch at all gives black, so callers can turn an unset colour into text without a check
    // of their own.
    EXPECT_EQ(TextModel::SwatchToHex(db, 0), L"#000000");

    UID red = 0, red2 = 0, grad = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0.2), &red), kSuccess);
    // The same colour under another name is accepted, while the next line shows that the same name
    // with another colour is refused.
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red again", Color::RGB(1, 0, 0.2), &red2), kSuccess);
    EXPECT_NE(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(0, 0, 1)), kSuccess);
    // The channels are scaled to 255: 0.2 gives 51, which is 33 in hexadecimal.
    EXPECT_EQ(TextModel::SwatchToHex(db, red), L"#FF0033");
    // The first in list order.
    EXPECT_EQ(TextModel::FindSwatchByColor(db, Color::RGB(1, 0, 0.2)), red);
    UID cyan = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Cyan", Color::CMYK(1, 0, 0, 0), &cyan), kSuccess);
    EXPECT_EQ(TextModel::SwatchToHex(db, cyan), L"#00FFFF");
    // The swatch is defined in CMYK and asked for in RGB. It is found, so the lookup compares the
    // colours as rendered and not their stored channels.
    EXPECT_EQ(TextModel::FindSwatchByColor(db, Color::RGB(0, 1, 1)), cyan);
    EXPECT_EQ(TextModel::FindSwatchByColor(db, Color::RGB(0, 0, 0)), black);
    EXPECT_EQ(TextModel::FindSwatchByColor(db, Color::RGB(0.5, 0.5, 0.5)), 0u);
    EXPECT_EQ(TextModel::SwatchToHex(db, 0), L"#000000");
    // L*a*b* white renders as white.
    Color lab{ColorSpace::kLAB, {100, 0, 0}};
    double rgb[3];
    ASSERT_TRUE(lab.ToRGB(rgb));
    EXPECT_NEAR(rgb[0], 1.0, 0.01);
    // One text form: channels truncated, not rounded; no colour is black.
    EXPECT_EQ(Color::RGB(1, 0.5, 0).Hex(), L"#FF7F00");
    EXPECT_EQ(Color::RGB(0.999, 0, 0).Hex(), L"#FE0000");
    EXPECT_EQ(Color::CMYK(0, 0, 0, 1).Hex(), L"#000000");
    EXPECT_EQ((Color{ColorSpace::kNone, {}}).Hex(), L"#000000");
    // Integer channels above 255 are limited to FF; they do not wrap round or spill into the
    // neighbouring digits.
    EXPECT_EQ(HexRGB(0x1FF, 0x80, 0x0A), L"#FF800A");
    // The stops refer to the red and black swatches by UID, so those must exist before the
    // gradient is made.
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Fade", 0, {{red, 0, 0.5}, {black, 1, 0.5}}, &grad), kSuccess);
    EXPECT_TRUE(db->Get<Swatch>(grad)->IsGradient());
    EXPECT_EQ(TextModel::FindSwatchByName(db, L"Fade"), grad);
}

// A language or a font family has to be added to a document before text can refer to it. An
// unknown language is refused, while a family without an installed font is accepted and listed as
// missing.
TEST_F(TextTest, LanguagesAndFonts)
{
    // English: USA is in every document; Spanish is added from the application's list.
    EXPECT_NE(TextModel::FindLanguage(db, 0x010D), 0u);
    // The lookup sees the document's own list only, so a language the application knows is still
    // not found until it has been added.
    EXPECT_EQ(TextModel::FindLanguage(db, 0x0126), 0u);
    UID es = 0;
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0126, &es), kSuccess);
    EXPECT_EQ(TextModel::FindLanguage(db, 0x0126), es);
    EXPECT_EQ(TextModel::FindLanguageByName(db, L"Spanish: Castilian"), es);
    EXPECT_NE(TextCmds::AddLanguage(db, 9999), kSuccess);

    auto families = FontManager::Get().Families();
    EXPECT_NE(std::find(families.begin(), families.end(), L"DejaVu Sans"), families.end());
    // Family and style names are matched without regard to case, and the face found keeps its own
    // spelling, "Bold".
    const FontFace* bold = FontManager::Get().Find(L"dejavu sans", L"bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->style, L"Bold");
    // Real metrics: a bold M is wider than a regular i.
    const FontFace* book = FontManager::Get().Find(L"DejaVu Sans", L"");
    EXPECT_GT(FontManager::Get().Advance(bold, U'M', 12), FontManager::Get().Advance(book, U'i', 12));

    UID sans = 0, gone = 0;
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &sans), kSuccess);
    // Adding succeeds although no such font is installed, since a document must be able to name a
    // font this machine lacks.
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"No Such Family", &gone), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 1, {{kTextAttrFontUIDBoss, UIDValue{sans}}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 1, 1, {{kTextAttrFontUIDBoss, UIDValue{gone}}}), kSuccess);
    // Each of the two letters uses one family, so both count as used, and the one without an
    // installed font is also reported as missing.
    EXPECT_EQ(DocumentFonts::Used(db), (std::vector<std::wstring>{L"DejaVu Sans", L"No Such Family"}));
    EXPECT_EQ(DocumentFonts::Missing(db), (std::vector<std::wstring>{L"No Such Family"}));
}

// More stories than a page shows are kept composed at once, and a story that goes takes
// its composition with it: the story made in its place is laid from its own text.
TEST_F(TextTest, ComposerKeepsManyStoriesAndForgetsTheOnesThatGo)
{
    // Large enough that a store keeping just a few compositions would have dropped the first one
    // by the time the last is made.
    constexpr int kStories = 300;
    std::vector<UID> frames, stories;
    for (int i = 0; i < kStories; ++i) {
        // All frames lie at the same place. They do not disturb each other here, because each
        // story is composed into its own frame.
        frames.push_back(NewFrame({0, 0, 200, 400}));
        UID s = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &s, frames.back()), kSuccess);
        // Two returns make three short paragraphs, and each fits on one line of the 200-point
        // frame.
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, s), 0, L"one\rtwo\rthree " + std::to_wstring(i)), kSuccess);
        stories.push_back(s);
    }
    auto lines = [&](UID s) { return Composer::Compose(db, s).lines.size(); };
    for (UID s : stories)
        ASSERT_EQ(lines(s), 3u);
    // The address of the line data serves as a mark of identity. The first story is the one
    // longest unused when the rest are composed, so an unchanged address after the second round
    // shows that it was kept.
    const auto* kept = Composer::Compose(db, stories.front()).lines.data();
    for (UID s : stories)
        ASSERT_EQ(lines(s), 3u);
    EXPECT_EQ(Composer::Compose(db, stories.front()).lines.data(), kept); // not laid again
    // Each frame takes a new story of one line; the old ones go.
    for (int i = 0; i < kStories; ++i) {
        UID s = kInvalidUID;
        // Each old story loses its only frame and goes, so its kept three lines must not be handed
        // out for the story that takes the frame over.
        ASSERT_EQ(TextCmds::NewStory(db, &s, frames[static_cast<size_t>(i)]), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, s), 0, L"only " + std::to_wstring(i)), kSuccess);
        // One line and not three proves that the new story was laid from its own text.
        ASSERT_EQ(lines(s), 1u);
        EXPECT_EQ(Composer::FrameOfIndex(db, s, 0), frames[static_cast<size_t>(i)]);
    }
}

// A kept composition follows a style's edit, and the edit undone.
TEST_F(TextTest, ComposerFollowsAStyleEditAndItsUndo)
{
    // The frame is far taller than the text needs, so the line count depends on the type size and
    // not on the room.
    UID frame = NewFrame({0, 0, 200, 2000});
    ASSERT_EQ(TextCmds::ThreadFrame(story, frame), kSuccess);
    std::wstring words;
    for (int i = 0; i < 40; ++i) words += L"word" + std::to_wstring(i) + L" ";
    ASSERT_EQ(TextCmds::InsertText(story, 0, words), kSuccess);
    UID style = kInvalidUID;
    ASSERT_EQ(
        TextCmds::NewStyle(db, true, L"Large", {{kTextAttrPointSizeBoss, 24.0}}, kInvalidUID, kInvalidUID, &style),
        kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 1, style, true), kSuccess);
    // The count is stored as a number, because the composition the call refers to may be laid
    // again after the edit.
    const size_t large = Composer::Compose(db, storyUid).lines.size();
    const int level = db->GetUndoLevel();
    // The edit touches the style and not the story's text, so the kept composition has to notice a
    // change outside the story. Smaller type puts more words on a line and gives fewer lines.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(db, style), {{kTextAttrPointSizeBoss, 6.0}}), kSuccess);
    const size_t small = Composer::Compose(db, storyUid).lines.size();
    EXPECT_LT(small, large);
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_EQ(Composer::Compose(db, storyUid).lines.size(), large);
}

// Follows one story through frames that grow, shrink, join and leave its thread. Each layout
// command must be seen by the next composition query, and merging stories must carry tables and
// hidden text along.
TEST_F(TextTest, ComposerOversetThreadsAndLineBreaks)
{
    UID f1 = NewFrame({0, 0, 200, 40});
    ASSERT_EQ(TextCmds::ThreadFrame(story, f1), kSuccess);
    EXPECT_EQ(TextModel::StoryOfFrame(db, f1), storyUid);
    EXPECT_FALSE(Composer::IsOverset(db, storyUid)); // empty
    std::wstring words;
    for (int i = 0; i < 40; ++i) words += L"word" + std::to_wstring(i) + L" ";
    // A line feed ends a line within the paragraph and a return ends the paragraph, so the first
    // two lines end for different reasons. The words after them are too many for a frame 40 points
    // high.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Short\nline\r" + words), kSuccess);
    const Composition& c = Composer::Compose(db, storyUid);
    ASSERT_GE(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].start, 0);
    // The line "Short" counts its line feed, so it is six units long.
    EXPECT_EQ(c.lines[0].length, 6);
    EXPECT_EQ(c.lines[0].kind, LineBreak::kForced);
    EXPECT_EQ(c.lines[1].kind, LineBreak::kParagraph);
    EXPECT_TRUE(Composer::IsOverset(db, storyUid));
    // Wrapped lines break after a space and fit the width.
    for (const auto& l : c.lines) {
        // The width limit holds for each line, while the check for a trailing space is made only
        // for wrapped lines: the others end in a break character or at the end of the story.
        EXPECT_LE(l.width, 200.0);
        if (l.kind == LineBreak::kWrap) {
            EXPECT_EQ(S()->Units()[static_cast<size_t>(l.start + l.length - 1)], u' ');
        }
    }
    // Enlarging the frame clears the overset.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, f1)), {0, 0, 200, 2000}), kSuccess);
    EXPECT_FALSE(Composer::IsOverset(db, storyUid));
    // With room for everything the last line is marked as the end of the story, which also shows
    // that the kept composition followed the resize.
    EXPECT_EQ(Composer::Compose(db, storyUid).lines.back().kind, LineBreak::kEndOfStory);

    // A three-frame thread.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, f1)), {0, 0, 200, 60}), kSuccess);
    UID f2 = NewFrame({0, 100, 200, 160}), f3 = NewFrame({0, 200, 200, 260});
    struct ThreadObs : CObserver {
        ThreadObs() : CObserver(nullptr) {}
        void Update(ClassID c, Subject*, InterfaceID protocol, void* cmd) override
        {
            auto* command = static_cast<ICommand*>(cmd);
            // The observer hears each command more than once, so it keeps the item list only from
            // the threading command and only in its done state.
            if (c == kThreadTextFrameCmdBoss && protocol == IID_IDOCUMENT_COMMANDS && command->GetCommandState() == ICommand::kDone)
                items = command->GetItemList().UIDs();
        }
        std::vector<UID> items;
    } obs;
    GetDocument(db)->GetSubject()->AttachObserver(&obs, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    ASSERT_EQ(TextCmds::ThreadFrame(story, f3), kSuccess);
    // The command lists two frames: the one that was last in the thread and the one added after
    // it.
    EXPECT_EQ(obs.items, (std::vector<UID>{f1, f3}));
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, f1), f2), kSuccess);
    // Inserting after the first frame lists that frame and the new one. The third frame moves back
    // in the thread without being named.
    EXPECT_EQ(obs.items, (std::vector<UID>{f1, f2}));
    GetDocument(db)->GetSubject()->DetachObserver(&obs, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    EXPECT_EQ(S()->Frames(), (std::vector<UID>{f1, f2, f3}));
    EXPECT_NE(TextCmds::ThreadAfter(UIDRef(db, f1), f1), kSuccess);
    EXPECT_EQ(S()->FirstFrame(), f1);
    // A word late in the text serves as a probe: the frame it lies in shows how the lines are
    // shared out after each resize.
    int32_t idx = S()->Find(L"word30 ");
    EXPECT_EQ(Composer::FrameOfIndex(db, storyUid, 0), f1);
    UID before = Composer::FrameOfIndex(db, storyUid, idx);
    // The exact frame depends on font metrics, so the check asks only that the word lies beyond
    // the first frame.
    EXPECT_TRUE(before == f2 || before == f3);
    // Growing the first frame pulls the text back into it.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, f1)), {0, 0, 200, 400}), kSuccess);
    EXPECT_EQ(Composer::FrameOfIndex(db, storyUid, idx), f1);
    // Shrinking it to nothing moves everything on: the first line now lies in the second frame.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, f1)), {0, 0, 200, 5}), kSuccess);
    // Not one line fits in a height of 5, so even index 0 moves to the next frame. The first frame
    // then has no range at all, and the range of the second starts at 0.
    EXPECT_EQ(Composer::FrameOfIndex(db, storyUid, 0), f2);
    int32_t start = -1, len = 0;
    EXPECT_FALSE(Composer::FrameRange(db, f1, &start, &len));
    ASSERT_TRUE(Composer::FrameRange(db, f2, &start, &len));
    EXPECT_EQ(start, 0);

    // Unthreading the last frame gives it a story of its own; threading it into another
    // story with text merges that text.
    UID alone = 0;
    ASSERT_EQ(TextCmds::UnthreadFrame(UIDRef(db, f3), &alone), kSuccess);
    EXPECT_NE(alone, storyUid);
    EXPECT_EQ(S()->Frames(), (std::vector<UID>{f1, f2}));
    // The separate story is given text, a table and a hidden thread, so that the merge below has
    // one of each to carry over.
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, alone), 0, L"tail"), kSuccess);
    UID table = 0;
    ASSERT_EQ(TextCmds::NewTable(UIDRef(db, alone), 4, 1, 2, 0, 0, &table), kSuccess);
    UID hidden = AddHiddenText(db, alone, 0, L"secret");
    int32_t before_len = S()->TextLength();
    ASSERT_EQ(TextCmds::ThreadFrame(story, f3), kSuccess);
    // Eight units arrive: the hidden text's anchor, the four of "tail", and three for the table,
    // its anchor and two cell ends. The hidden text is not counted, as it lies outside the primary
    // thread.
    EXPECT_EQ(S()->TextLength(), before_len + 8);
    // Its table and hidden text come along.
    EXPECT_EQ(db->Get<Table>(table)->GetStory(), storyUid);
    // The hidden anchor went in at 0 and pushed "tail" to 1, so the table's anchor was at 5 in its
    // old story and is now 5 after the point of merging.
    EXPECT_EQ(S()->AnchorOf(table), before_len + 5);
    EXPECT_EQ(db->Get<Table>(table)->TextSpan(), 3);
    int32_t hs = 0, hl = 0;
    ASSERT_TRUE(S()->ThreadRange(hidden, &hs, &hl));
    EXPECT_EQ(S()->WideText(hs, hl), L"secret");
    EXPECT_EQ(S()->AnchorOf(hidden), before_len);
    // With its only frame and its text handed over, the separate story is deleted, and one story
    // is left in the document.
    EXPECT_FALSE(db->IsValidUID(alone));
    EXPECT_EQ(TextModel::Stories(db).size(), 1u);
    // Bigger type: fewer lines fit a frame.
    size_t lines = Composer::LinesOfFrame(db, f2).size();
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, S()->TextLength(), {{kTextAttrPointSizeBoss, 24.0}}), kSuccess);
    EXPECT_LT(Composer::LinesOfFrame(db, f2).size(), lines);
}

// The user's threading is one command over both frames, heard done after the thread change.
TEST_F(TextTest, LinkFramesThreadsInsideOneCommand)
{
    // The story starts in the first frame only, so the link is what brings the second one in.
    UID f1 = NewFrame({0, 0, 200, 60}), f2 = NewFrame({0, 100, 200, 160});
    ASSERT_EQ(TextCmds::ThreadFrame(story, f1), kSuccess);
    struct LinkObs : CObserver {
        LinkObs() : CObserver(nullptr) {}
        void Update(ClassID c, Subject*, InterfaceID protocol, void* cmd) override
        {
            auto* command = static_cast<ICommand*>(cmd);
            if (c == kLinkTextFramesCmdBoss && protocol == IID_IDOCUMENT_COMMANDS &&
                command->GetCommandState() == ICommand::kDone) {
                items = command->GetItemList().UIDs();
                // Reads the thread during the message and not after it. The list already holding
                // both frames proves that the change is finished when observers hear the command
                // as done.
                frames = story->Frames();
            }
        }
        Story* story = nullptr;
        std::vector<UID> items, frames;
    } obs;
    obs.story = S();
    GetDocument(db)->GetSubject()->AttachObserver(&obs, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(db, f1), f2), kSuccess);
    EXPECT_EQ(obs.items, (std::vector<UID>{f1, f2}));
    EXPECT_EQ(obs.frames, (std::vector<UID>{f1, f2}));
    // Emptied so that it can show a refused link sends no done message; otherwise the old items
    // would still be there.
    obs.items.clear();
    EXPECT_NE(TextCmds::LinkFrames(UIDRef(db, f1), f1), kSuccess);
    EXPECT_TRUE(obs.items.empty());
    GetDocument(db)->GetSubject()->DetachObserver(&obs, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    EXPECT_EQ(S()->Frames(), (std::vector<UID>{f1, f2}));
}

// Follows what the text owns: items go when their anchor is deleted, move when text is typed
// before them, and refuse edits that would take part of a table. Cell texts are part of the story,
// so ranges are asked for again after each edit.
TEST_F(TextTest, InlineFramesAndTablesOwnedByTheText)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab\r"), kSuccess);
    UID inl = 0, nestedInl = 0, inner = 0;
    ASSERT_EQ(TextCmds::InsertInline(story, 1, kTextFrameBoss, {0, 0, 50, 20}, &inl), kSuccess);
    // An existing frame without parent anchored at a U+FFFC that the caller typed.
    UID loose = 0;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads().front()), kSplineItemBoss, {0, 0, 9, 9},
                                      ItemShape::kRectangle, &loose), kSuccess);
    EXPECT_NE(TextCmds::AnchorItem(story, 0, loose), kSuccess); // not an anchor character, and it has a parent
    UID free = 0;
    {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        free = db->NewUID(kSplineItemBoss);
        db->Get<PageItem>(free)->Init(kInvalidUID, {0, 0, 9, 9}, ItemShape::kRectangle, {});
        ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    }
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"\uFFFC"), kSuccess);
    // Index 0 is an anchor character now, so this time the refusal comes from the parent the item
    // has on the spread.
    EXPECT_NE(TextCmds::AnchorItem(story, 0, loose), kSuccess);
    ASSERT_EQ(TextCmds::AnchorItem(story, 0, free), kSuccess);
    // Index 2 is the anchor of the inline frame inserted earlier, and an anchor holds one item at
    // most.
    EXPECT_NE(TextCmds::AnchorItem(story, 2, free), kSuccess); // already owned there
    EXPECT_EQ(S()->AnchorOf(free), 0);
    EXPECT_EQ(S()->AnchorOf(inl), 2);
    // Deleting the anchor character deletes the item it owns, and the inline frame moves back from
    // 2 to 1.
    ASSERT_EQ(TextCmds::DeleteText(story, 0, 1), kSuccess);
    EXPECT_FALSE(db->IsValidUID(free));
    EXPECT_EQ(S()->WideText(), L"a\uFFFCb\r");
    EXPECT_EQ(S()->AnchorOf(inl), 1);
    // An inline text frame with its own story holding another inline item.
    ASSERT_EQ(TextCmds::NewStory(db, &inner, inl), kSuccess);
    // The nested item lies in the story of the inline frame, so only a collection that follows
    // inline frames can reach it.
    ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, inner), 0, kSplineItemBoss, {0, 0, 5, 5}, &nestedInl), kSuccess);
    EXPECT_EQ(TextModel::CollectInlineItems(db, storyUid, 0, S()->TextLength(), false), std::vector<UID>{inl});
    // With nesting asked for, a frame comes before the items inside it.
    EXPECT_EQ(TextModel::CollectInlineItems(db, storyUid, 0, S()->TextLength(), true), (std::vector<UID>{inl, nestedInl}));
    // Units 2 and 3 lie after the anchor at 1, so the range owns nothing, and the nested item is
    // not reached either.
    EXPECT_TRUE(TextModel::CollectInlineItems(db, storyUid, 2, 2, true).empty());
    // The anchor moves with the text.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"xy"), kSuccess);
    EXPECT_EQ(S()->AnchorOf(inl), 3);

    UID table = 0;
    ASSERT_EQ(TextCmds::NewTable(story, S()->TextLength(), 3, 3, 1, 1, &table), kSuccess);
    Table* t = db->Get<Table>(table);
    EXPECT_EQ(t->HeaderRows(), 1);
    EXPECT_EQ(t->FooterRows(), 1);
    for (GridAddress c : t->Cells()) {
        int32_t start = 0, len = -1;
        // Asked for afresh in each round, because the text put into earlier cells has shifted the
        // later ones. The length starts at -1 so that 0 is known to be an answer.
        ASSERT_TRUE(t->CellRange(c, &start, &len));
        EXPECT_EQ(len, 0);
        ASSERT_EQ(TextCmds::InsertText(story, start, std::to_wstring(c.row) + std::to_wstring(c.col)), kSuccess);
    }
    // The first address is the corner and the second is a span of 1 row and 2 columns, not an
    // opposite corner. Nine cells become eight.
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(db, table), {1, 0}, {1, 2}), kSuccess);
    EXPECT_EQ(t->Cells().size(), 8u);
    // A covered address answers with the corner of the cell that covers it, and its range gives
    // the joined text, "10" followed by "11".
    EXPECT_EQ(t->AnchorOf({1, 1}), (GridAddress{1, 0}));
    EXPECT_EQ(t->SpanOf({1, 0}), (GridSpan{1, 2}));
    int32_t start = 0, len = 0;
    ASSERT_TRUE(t->CellRange({1, 1}, &start, &len));
    EXPECT_EQ(S()->WideText(start, len), L"1011");
    ASSERT_TRUE(t->CellRange({2, 2}, &start, &len));
    EXPECT_EQ(S()->WideText(start, len), L"22");
    // A merge that cuts the merged cell is refused.
    EXPECT_NE(TextCmds::MergeCells(UIDRef(db, table), {0, 1}, {2, 1}), kSuccess);
    // Undo brings the unmerged table and its texts back.
    ASSERT_EQ(db->Undo(), kSuccess);
    // Fetched again, since undo may have put another object in place of the one held before the
    // merge.
    t = db->Get<Table>(table);
    EXPECT_EQ(t->Cells().size(), 9u);
    ASSERT_TRUE(t->CellRange({1, 1}, &start, &len));
    EXPECT_EQ(S()->WideText(start, len), L"11");
    // Deleting the anchor deletes the inline item.
    ASSERT_EQ(TextCmds::DeleteText(story, 3, 1), kSuccess);
    EXPECT_FALSE(db->IsValidUID(inl));

    // Attributes on the four levels of a table.
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kTable, {}, {{kI32, int32_t(1)}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kRow, {2, 0}, {{kReal, 2.5}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kColumn, {0, 1}, {{kBoolA, true}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kCell, {1, 1}, {{kTextA, std::wstring(L"c")}}),
              kSuccess);
    // Rows run from 0 to 2, so row 3 does not exist and the command is refused.
    EXPECT_NE(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kRow, {3, 0}, {{kReal, 1.0}}), kSuccess);
    t = db->Get<Table>(table);
    EXPECT_EQ(t->TableAttributes().at(kI32), AttrValue(int32_t(1)));
    EXPECT_EQ(t->RowAttributes(2)->at(kReal), AttrValue(2.5));
    EXPECT_EQ(t->ColumnAttributes(1)->at(kBoolA), AttrValue(true));
    EXPECT_EQ(t->CellAttributes({1, 1})->at(kTextA), AttrValue(std::wstring(L"c")));
    // A row that was never given attributes answers with a null pointer, not an empty set, so
    // callers have to check before they read.
    EXPECT_EQ(t->RowAttributes(0), nullptr);

    // A table's text cannot be deleted, replaced or copied in part, without the table;
    // deleting its anchor takes all of its text.
    int32_t anchor = S()->AnchorOf(table);
    ASSERT_TRUE(t->CellRange({0, 0}, &start, &len));
    // One unit more than the cell's text is its end character, which holds the table together. The
    // three commands refuse the same range.
    EXPECT_NE(TextCmds::DeleteText(story, start, len + 1), kSuccess);
    EXPECT_NE(TextCmds::ReplaceText(story, start, len + 1, L"x"), kSuccess);
    EXPECT_NE(TextCmds::CopyText(story, start, len + 1, story, 0), kSuccess);
    ASSERT_EQ(TextCmds::DeleteText(story, start, len), kSuccess); // a cell's own text may go
    int32_t before = S()->TextLength(), span = t->TextSpan();
    // This makes 26: cell 0,0 has just been emptied, and the other eight still hold two digits
    // each.
    EXPECT_EQ(span, 1 + 9 + 2 * 8); // the anchor, nine cell ends, the eight texts left
    // One unit is asked for but 26 go, because the anchor stands for the whole of the table's
    // text.
    ASSERT_EQ(TextCmds::DeleteText(story, anchor, 1), kSuccess);
    EXPECT_EQ(S()->TextLength(), before - span);
    EXPECT_FALSE(db->IsValidUID(table));
    EXPECT_EQ(S()->Units().find(kTextChar_CellEnd), std::u16string::npos);
}

// Places two owned items on a page: an inline one that moves with its line and an anchored one at
// the start of the story. Growing text then pushes the inline item to the second spread and
// finally out of all frames.
TEST_F(TextTest, AnchoredObjectsAndInlineItemsAnswerTheirFrame)
{
    // Two spreads of one page each, a frame on each, threaded.
    UID spread2 = 0;
    ASSERT_EQ(LayoutCmds::NewSpread(db, 1, 1, false, &spread2), kSuccess);
    UID spread1 = GetDocument(db)->Spreads().front();
    UID page1 = db->Get<Spread>(spread1)->Pages().front(), page2 = db->Get<Spread>(spread2)->Pages().front();
    // Puts a frame 200 points wide at 36 points inside a page's corner. It works from the page's
    // bounds in the spread, so the same call suits both spreads.
    auto frameOn = [&](UID spread, UID page, double height) {
        PMRect pb = Geometry::SpreadBounds(db, page);
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss,
                                          {pb.left + 36, pb.top + 36, pb.left + 236, pb.top + 36 + height},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        return uid;
    };
    UID f1 = frameOn(spread1, page1, 60), f2 = frameOn(spread2, page2, 60);
    ASSERT_EQ(TextCmds::ThreadFrame(story, f1), kSuccess);
    ASSERT_EQ(TextCmds::ThreadFrame(story, f2), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab\r"), kSuccess);
    UID inl = 0, anchored = 0;
    ASSERT_EQ(TextCmds::InsertInline(story, 1, kSplineItemBoss, {0, 0, 10, 10}, &inl), kSuccess);
    ASSERT_EQ(TextCmds::InsertAnchored(story, 0, kSplineItemBoss, {0, 0, 30, 30}, &anchored), kSuccess);
    // The map is keyed by the index of the anchor character. The anchored object went in at 0 and
    // moved the inline item from 1 to 2.
    EXPECT_EQ(S()->OwnedItems().at(0), (OwnedItem{anchored, kAnchoredBoss}));
    EXPECT_EQ(S()->OwnedItems().at(2), (OwnedItem{inl, kInlineBoss}));
    // Collecting inline items leaves out the object of the anchored kind, although both are owned
    // by the same story.
    EXPECT_EQ(TextModel::CollectInlineItems(db, storyUid, 0, S()->TextLength(), false), std::vector<UID>{inl});
    // An existing item anchored by kind; only the two kinds are accepted.
    UID freeItem = 0;
    {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        freeItem = db->NewUID(kSplineItemBoss);
        db->Get<PageItem>(freeItem)->Init(kInvalidUID, {0, 0, 5, 5}, ItemShape::kRectangle, {});
        ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    }
    ASSERT_EQ(TextCmds::InsertText(story, 4, L"\uFFFC"), kSuccess);
    EXPECT_NE(TextCmds::AnchorItem(story, 4, freeItem, kTableModelBoss), kSuccess);
    ASSERT_EQ(TextCmds::AnchorItem(story, 4, freeItem, kAnchoredBoss), kSuccess);
    // Keeps the kind the caller gave, which is how two items of the same class can be treated as
    // inline or as anchored.
    EXPECT_EQ(S()->OwnedItems().at(4).cls, kAnchoredBoss);

    // On the first line of the first frame: after the anchored object's character and the 'a'.
    AnchorPlace p;
    ASSERT_TRUE(Anchors::Place(db, inl, &p));
    EXPECT_EQ(p.story, storyUid);
    EXPECT_EQ(p.anchor, 2);
    EXPECT_EQ(p.frame, f1);
    EXPECT_EQ(p.spread, spread1);
    EXPECT_EQ(p.page, page1);
    PMRect ib = db->Get<PageItem>(f1)->InnerBounds();
    const ComposedLine first = Composer::LinesOfFrame(db, f1).front();
    // The anchored object's character and the "a" come first on the line, so the point lies to the
    // right of the frame's edge but still within the line's width.
    EXPECT_GT(p.inFrame.x, ib.left);
    EXPECT_LT(p.inFrame.x, ib.left + first.width);
    // The point sits on the baseline of its line, which is measured from the top of the frame's
    // inner bounds.
    EXPECT_DOUBLE_EQ(p.inFrame.y, ib.top + first.baseline);
    EXPECT_EQ(p.inSpread, Geometry::InnerToSpread(db, f1).Transform(p.inFrame));
    AnchorPlace a;
    ASSERT_TRUE(Anchors::Place(db, anchored, &a));
    EXPECT_EQ(a.frame, f1);
    // Its character is the first of the story, so nothing stands before it on the line.
    EXPECT_DOUBLE_EQ(a.inFrame.x, ib.left);
    EXPECT_LT(a.inFrame.x, p.inFrame.x);

    // Text before it pushes the inline item into the second frame, on page 2.
    std::wstring lines;
    // The text goes in at 1, after the anchored object's character and before the "a". One item
    // stays on the first line while the other moves five lines down.
    for (int i = 0; i < 5; ++i) lines += L"line " + std::to_wstring(i) + L"\r";
    ASSERT_EQ(TextCmds::InsertText(story, 1, lines), kSuccess);
    ASSERT_TRUE(Anchors::Place(db, inl, &p));
    EXPECT_EQ(p.frame, f2);
    EXPECT_EQ(p.spread, spread2);
    EXPECT_EQ(p.page, page2);
    EXPECT_EQ(p.inSpread, Geometry::InnerToSpread(db, f2).Transform(p.inFrame));
    ASSERT_TRUE(Anchors::Place(db, anchored, &a));
    EXPECT_EQ(a.frame, f1);
    // Overset: owned, but no frame, spread or page.
    ASSERT_EQ(TextCmds::InsertText(story, 1, lines + lines), kSuccess);
    // Place still succeeds, because the item is owned; what is lacking is a line in a frame. The
    // anchor is by now at 107: 2, plus 35 and 70 units of inserted text.
    ASSERT_TRUE(Anchors::Place(db, inl, &p));
    EXPECT_EQ(p.anchor, S()->AnchorOf(inl));
    EXPECT_EQ(p.frame, kInvalidUID);
    EXPECT_EQ(p.spread, kInvalidUID);
    EXPECT_EQ(p.page, kInvalidUID);
    // Not owned by any story.
    EXPECT_FALSE(Anchors::Place(db, f1, &p));
}

// Checks that a table takes up height like a line of text, that its rows grow with their cells,
// and that its coordinates lead through the frame to the spread. Block pointers are fetched again
// after each edit, because an edit has the story composed anew.
TEST_F(TextTest, TablesTakeRoomInTheirFrameAndGrowWithTheirText)
{
    UID f1 = NewFrame({10, 20, 210, 320});
    ASSERT_EQ(TextCmds::ThreadFrame(story, f1), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Intro\r"), kSuccess);
    UID table = 0;
    ASSERT_EQ(TextCmds::NewTable(story, 6, 2, 2, 0, 0, &table), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, S()->TextLength(), L"After"), kSuccess);
    Table* t = db->Get<Table>(table);
    const ComposedTable* block = Composer::TableBlock(db, table);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->frame, f1);
    EXPECT_EQ(TableLayout::Frame(db, table), f1);
    auto lines = Composer::LinesOfFrame(db, f1);
    // The whole table counts as a single line between "Intro" and "After", however many rows it
    // has. That line's length is the table's span of text.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].kind, LineBreak::kTable);
    EXPECT_EQ(lines[1].start, 6);
    EXPECT_EQ(lines[1].length, t->TextSpan());
    // The block is as wide as the frame, its rows as tall as a line of text with the insets.
    PMRect bounds;
    ASSERT_TRUE(TableLayout::Bounds(db, table, &bounds));
    EXPECT_DOUBLE_EQ(bounds.Width(), 200);
    const double row = bounds.Height() / 2;
    // A text line is 12 times 1.2, or 14.4 points high, and a row is taller because the cell
    // insets are added.
    EXPECT_GT(row, 12 * 1.2);
    EXPECT_DOUBLE_EQ(block->rows[0], block->rows[1]);
    EXPECT_DOUBLE_EQ(lines[1].top, lines[0].top + 12 * 1.2);
    EXPECT_DOUBLE_EQ(lines[2].top, lines[1].top + bounds.Height()); // the text after it comes below
    PMMatrix toFrame, toSpread;
    ASSERT_TRUE(TableLayout::InnerToFrame(db, table, &toFrame));
    // The table starts at the frame's left edge and at the top of its line, so the mapping is a
    // plain shift downwards.
    EXPECT_EQ(toFrame, PMMatrix::Translation(0, lines[1].top));
    ASSERT_TRUE(TableLayout::InnerToSpread(db, table, &toSpread));
    // The frame's corner is at 10, 20 on the spread, and the table's offset within the frame is
    // added to that.
    EXPECT_EQ(toSpread.Transform(PMPoint{0, 0}), (PMPoint{10, 20 + lines[1].top}));

    // Text in a cell: its row grows, the other keeps its height; lines keep to the column.
    int32_t start = 0, len = 0;
    ASSERT_TRUE(t->CellRange({1, 0}, &start, &len));
    std::wstring words;
    for (int i = 0; i < 12; ++i) words += L"word" + std::to_wstring(i) + L" ";
    ASSERT_EQ(TextCmds::InsertText(story, start, words), kSuccess);
    EXPECT_EQ(Composer::FrameOfIndex(db, storyUid, start + 5), f1);
    // The earlier pointer describes the layout from before the insert, so the block is asked for
    // again.
    block = Composer::TableBlock(db, table);
    ASSERT_NE(block, nullptr);
    EXPECT_DOUBLE_EQ(block->rows[0], row);
    EXPECT_GT(block->rows[1], 3 * row);
    for (const ComposedCell& cell : block->cells) {
        // Two equal columns share the 200 points of the frame. The insets take 4 from each side,
        // which leaves 92 for the lines of a cell.
        EXPECT_DOUBLE_EQ(cell.box.Width(), 100);
        for (const ComposedLine& l : cell.lines) {
            EXPECT_LE(l.width, 100 - 8);
            EXPECT_GE(l.top, cell.box.top);
            EXPECT_LE(l.baseline, cell.box.bottom);
        }
        if (cell.row == 1 && cell.col == 0) {
            EXPECT_GT(cell.lines.size(), 3u);
        }
    }
    ASSERT_TRUE(TableLayout::Bounds(db, table, &bounds));
    EXPECT_DOUBLE_EQ(bounds.Height(), block->rows[0] + block->rows[1]);
    // An inline item in a cell is placed on its cell's line.
    ASSERT_TRUE(t->CellRange({0, 1}, &start, &len));
    UID inl = 0;
    ASSERT_EQ(TextCmds::InsertInline(story, start, kSplineItemBoss, {0, 0, 5, 5}, &inl), kSuccess);
    AnchorPlace place;
    ASSERT_TRUE(Anchors::Place(db, inl, &place));
    block = Composer::TableBlock(db, table);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(place.frame, f1);
    // The second column starts at 100, and the text in it begins after an inset of 4.
    EXPECT_DOUBLE_EQ(place.inFrame.x, 100 + 4);
    EXPECT_GT(place.inFrame.y, block->top);
    EXPECT_LT(place.inFrame.y, block->top + block->rows[0]);
    // A merged cell spans both columns.
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(db, table), {0, 0}, {1, 2}), kSuccess);
    block = Composer::TableBlock(db, table);
    ASSERT_NE(block, nullptr);
    // The merge joins the two cells of the first row, so three remain, and the joined one is as
    // wide as the table.
    EXPECT_EQ(block->cells.size(), 3u);
    EXPECT_DOUBLE_EQ(block->cells[0].box.Width(), 200);

    // A frame too short for the table: the table and what follows are overset.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(db, f1)), {10, 20, 210, 40}), kSuccess);
    // The frame is now 20 points high. The first line still fits, but a table row does not, so the
    // overset begins at 6, the table's anchor.
    EXPECT_TRUE(Composer::IsOverset(db, storyUid));
    EXPECT_EQ(Composer::Compose(db, storyUid).oversetStart, 6);
    EXPECT_EQ(TableLayout::Frame(db, table), kInvalidUID);
    // A table that is not in any frame has no geometry to give, so these calls answer false and
    // leave the caller to check.
    EXPECT_FALSE(TableLayout::Bounds(db, table, &bounds));
    EXPECT_FALSE(TableLayout::InnerToSpread(db, table, &toSpread));
}

// A hidden thread is stored behind the primary one in the same story. It can be edited through its
// own range, but length, search and composition stop at the end of the primary thread.
TEST_F(TextTest, HiddenThreadsAreKeptButNeverComposed)
{
    UID f = NewFrame({0, 0, 300, 300});
    ASSERT_EQ(TextCmds::ThreadFrame(story, f), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"shown text"), kSuccess);
    int level = db->GetUndoLevel();
    UID hidden = AddHiddenText(db, storyUid, 5, L"kept apart");
    ASSERT_NE(hidden, 0u);
    EXPECT_EQ(S()->WideText(), L"shown\uFEFF text");
    // Ten units and the anchor character. The hidden text is not counted.
    EXPECT_EQ(S()->TextLength(), 11);
    int32_t start = 0, len = 0;
    ASSERT_TRUE(S()->ThreadRange(hidden, &start, &len));
    // The primary thread takes 0 to 11, its end character included, so the hidden one starts at
    // 12.
    EXPECT_EQ(start, 12);
    EXPECT_EQ(S()->WideText(start, len), L"kept apart");
    // Edits of the primary thread move the hidden one; it can be edited in place; no edit
    // may cross or remove a thread's end character.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L">"), kSuccess);
    // The range is asked for again after each edit, because the typed unit moved the thread from
    // 12 to 13.
    ASSERT_TRUE(S()->ThreadRange(hidden, &start, &len));
    ASSERT_EQ(TextCmds::ReplaceText(story, start, 4, L"held"), kSuccess);
    ASSERT_TRUE(S()->ThreadRange(hidden, &start, &len));
    EXPECT_EQ(S()->WideText(start, len), L"held apart");
    // The unit before the hidden text is the primary thread's end character. The next check tries
    // the same with the hidden thread's own end.
    EXPECT_NE(TextCmds::DeleteText(story, start - 1, 2), kSuccess);
    EXPECT_NE(TextCmds::DeleteText(story, start, len + 1), kSuccess);
    // The word is in the story but only in the hidden thread, and Find does not look there.
    EXPECT_EQ(S()->Find(L"held"), -1);
    // The composer lays out the primary thread only.
    const Composition& c = Composer::Compose(db, storyUid);
    EXPECT_FALSE(c.IsOverset());
    // The last composed line ends exactly where the primary thread does, so none of the hidden
    // units got into a line.
    EXPECT_EQ(c.lines.back().start + c.lines.back().length, S()->PrimaryLength());
    // Deleting the anchor takes the hidden text and its owner with it; undo brings them back.
    int beforeDelete = db->GetUndoLevel();
    // The typed unit in front moved the anchor from 5 to 6.
    ASSERT_EQ(TextCmds::DeleteText(story, 6, 1), kSuccess);
    EXPECT_TRUE(S()->Threads().empty());
    EXPECT_FALSE(db->IsValidUID(hidden));
    EXPECT_EQ(S()->Length(), S()->PrimaryLength());
    // The owner comes back under its old UID, so the thread can still be found by it.
    ASSERT_EQ(db->ReturnToUndoLevel(beforeDelete), kSuccess);
    ASSERT_TRUE(S()->ThreadRange(hidden, &start, &len));
    EXPECT_EQ(S()->WideText(start, len), L"held apart");
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_TRUE(S()->Threads().empty());
    EXPECT_EQ(S()->WideText(), L"shown text");
}

// The selection is a single object outside the fixture. It adjusts itself when text commands run,
// sends one message for each change, and has to be left empty with the observer detached.
TEST_F(TextTest, SelectionFollowsEditsAndTellsItsObservers)
{
    struct Obs : CObserver {
        Obs() : CObserver(nullptr) {}
        void Update(ClassID c, Subject*, InterfaceID protocol, void*) override
        {
            if (c == kTextSelectionChangedMsg && protocol == IID_ITEXTSELECTION) ++count;
        }
        int count = 0;
    } obs;
    TextSelection& sel = TextSelection::Get();
    sel.GetSubject()->AttachObserver(&obs, IID_ITEXTSELECTION, IID_IOBSERVER);
    UID f1 = NewFrame({0, 0, 60, 20}), f2 = NewFrame({0, 50, 60, 70});
    ASSERT_EQ(TextCmds::ThreadFrame(story, f1), kSuccess);
    ASSERT_EQ(TextCmds::ThreadFrame(story, f2), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"alpha\rbeta gamma"), kSuccess);
    // The range passes the end of the text, so it is refused. It also sends no message, as the
    // count of 1 after the next call shows.
    EXPECT_FALSE(sel.Select(story, 3, 100));
    // The arguments are a start and an end, not a length: "alpha" and its return take 0 to 5, and
    // "beta" is 6 to 10.
    ASSERT_TRUE(sel.Select(story, 6, 10));
    EXPECT_EQ(obs.count, 1);
    EXPECT_EQ(sel.SelectedText(), L"beta");
    EXPECT_FALSE(sel.IsCaret());
    EXPECT_EQ(sel.Frames(), std::vector<UID>{f2});
    // Text typed before the selection moves it; text removed over its start cuts it.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L">> "), kSuccess);
    EXPECT_EQ(sel.SelectedText(), L"beta");
    // Three units typed in front moved the selection to 9. Deleting 8 to 10 takes the return and
    // "be", so the rest, "ta", starts at 8.
    ASSERT_EQ(TextCmds::DeleteText(story, 8, 3), kSuccess);
    EXPECT_EQ(sel.Start(), 8);
    EXPECT_EQ(sel.SelectedText(), L"ta");
    // One message each for the selection, the insert and the deletion.
    EXPECT_EQ(obs.count, 3);
    // A caret moves with text typed at it.
    ASSERT_TRUE(sel.Select(story, 2, 2));
    ASSERT_EQ(TextCmds::InsertText(story, 2, L"xy"), kSuccess);
    EXPECT_TRUE(sel.IsCaret());
    // The caret stood at 2 and two units were typed there, so it ends up after them and not
    // before.
    EXPECT_EQ(sel.Start(), 4);
    EXPECT_EQ(sel.Frames(), std::vector<UID>{f1});
    // A closed document leaves no text target.
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The selection must let go of the story when its document closes, because the database behind
    // it is gone.
    EXPECT_FALSE(sel.HasTextTarget());
    EXPECT_TRUE(sel.GetStory().IsNull());
    sel.Deselect();
    sel.GetSubject()->DetachObserver(&obs, IID_ITEXTSELECTION, IID_IOBSERVER);
}

// Builds a document with some of everything, saves it and lets a second process check it. In this
// process a lost value could still be answered from memory; a new process has only the file.
TEST_F(TextTest, EverythingSurvivesSaveAndReopenInAFreshProcess)
{
    UID heads = 0, inner = 0, title = 0, red = 0;
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &heads), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Inner", heads, &inner), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Title", {{kTextAttrPointSizeBoss, 30.0}}, 0, heads, &title), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Deep", {{kI32, int32_t(3)}}, title, inner), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Strong", {{kBoolA, true}}), kSuccess);
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"T\U0001F600tle\rbody text\r"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 1, title, true), kSuccess);
    // Units 7 to 10 are "body", since the emoji takes two units. The two anchors inserted later
    // move the word to 9, which is where the second process looks.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 7, 4, EveryType()), kSuccess);
    UID f[3];
    for (int i = 0; i < 3; ++i) {
        f[i] = NewFrame({0, 100.0 * i, 100, 100.0 * i + 60});
        ASSERT_EQ(TextCmds::ThreadFrame(story, f[i]), kSuccess);
    }
    UID inl = 0, table = 0;
    // Goes in at 1, just before the emoji, so an anchor and a surrogate pair stand side by side in
    // the saved text.
    ASSERT_EQ(TextCmds::InsertInline(story, 1, kTextFrameBoss, {0, 0, 40, 10}, &inl), kSuccess);
    ASSERT_EQ(TextCmds::NewTable(story, S()->TextLength(), 3, 3, 1, 0, &table), kSuccess);
    for (GridAddress c : db->Get<Table>(table)->Cells()) {
        int32_t start = 0, len = 0;
        ASSERT_TRUE(db->Get<Table>(table)->CellRange(c, &start, &len));
        ASSERT_EQ(TextCmds::InsertText(story, start, L"c" + std::to_wstring(c.row * 3 + c.col)), kSuccess);
    }
    // The span of 2 rows and 1 column joins the first cells of the first two rows, so their texts
    // "c0" and "c3" run together.
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(db, table), {0, 0}, {2, 1}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kRow, {1, 0}, EveryType()), kSuccess);
    UID anchored = 0;
    ASSERT_EQ(TextCmds::InsertAnchored(story, S()->TextLength(), kSplineItemBoss, {0, 0, 30, 20}, &anchored), kSuccess);
    ASSERT_EQ(TextCmds::ApplyTableAttributes(UIDRef(db, table), TableLevel::kCell, {2, 2}, {{kI16, int16_t(9)}}), kSuccess);
    // Index 4 follows the T, the inline anchor and the two units of the emoji.
    ASSERT_NE(AddHiddenText(db, storyUid, 4, L"hidden \U0001F600"), 0u);
    fs::path file = Dir() / "text.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    // Runs this test program again with a filter for the one test that reads the file. The
    // variable is set in front of the command, so it exists only for that process.
    std::string cmd = std::string("TERN_HOST_TEXT_REOPEN=") + file.string() + " " + TERN_BINARY_DIR +
                      "/bin/test_host --gtest_filter=TextReopen.ReadBack 2>&1";
    int status = 0;
    std::string out = terntest::RunCapture(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    // An exit status of 0 is not enough: a skipped test also ends that way. The summary line shows
    // that one test really ran and passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    // The frames' UIDs are known only here, so the second process prints what it found and this
    // one compares them, order included.
    EXPECT_NE(out.find("frames " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2])),
              std::string::npos)
        << out;
}

// Runs only as the second process of the test above.
TEST(TextReopen, ReadBack)
{
    const char* file = std::getenv("TERN_HOST_TEXT_REOPEN");
    // In an ordinary run of all tests the variable is not set, and the test is skipped and does
    // not fail.
    if (!file) GTEST_SKIP() << "run by EverythingSurvivesSaveAndReopenInAFreshProcess";
    Session session;
    // The file holds tag attributes, so their class has to be known in this process before the
    // document is opened.
    RegisterTagAttr();
    UIDRef ref = session.OpenDocument(file);
    ASSERT_FALSE(ref.IsNull()) << std::string(ErrorUtils::PMGetGlobalErrorString().begin(),
                                              ErrorUtils::PMGetGlobalErrorString().end());
    Database* db = ref.db;
    auto stories = TextModel::Stories(db);
    ASSERT_EQ(stories.size(), 1u);
    Story* s = db->Get<Story>(stories[0]);
    // Nineteen units: the T, the inline anchor, two for the emoji, the hidden text's anchor,
    // "tle", a return, nine of body text and a return.
    EXPECT_EQ(s->WideText(0, 19), L"T\uFFFC\U0001F600\uFEFFtle\rbody text\r");
    ASSERT_EQ(s->Threads().size(), 1u);
    int32_t hs = 0, hl = 0;
    ASSERT_TRUE(s->ThreadRange(s->Threads()[0].dict, &hs, &hl));
    EXPECT_EQ(s->WideText(hs, hl), L"hidden \U0001F600");
    // Ties the two records of the hidden text together: the item owned at its anchor must be the
    // one the thread is stored under.
    EXPECT_EQ(s->OwnedItems().at(4).uid, s->Threads()[0].dict);
    auto inl = TextModel::CollectInlineItems(db, stories[0], 0, s->TextLength(), true);
    ASSERT_EQ(inl.size(), 1u);
    EXPECT_TRUE(db->Get<PageItem>(inl[0])->IsTextFrame());
    EXPECT_EQ(s->AnchorOf(inl[0]), 1);
    // The inline frame, the owner of the hidden text, the table and the anchored object.
    ASSERT_EQ(s->OwnedItems().size(), 4u);
    // The anchored object comes last, after the table, with its kind and bounds.
    const auto& [anchoredAt, anchored] = *s->OwnedItems().rbegin();
    EXPECT_EQ(anchoredAt, s->TextLength() - 1);
    EXPECT_EQ(anchored.cls, kAnchoredBoss);
    ASSERT_NE(db->Get<PageItem>(anchored.uid), nullptr);
    EXPECT_EQ(db->Get<PageItem>(anchored.uid)->InnerBounds(), (PMRect{0, 0, 30, 20}));
    Table* t = db->Get<Table>(std::prev(s->OwnedItems().end(), 2)->second.uid);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Cells().size(), 8u);
    EXPECT_EQ(t->HeaderRows(), 1);
    int32_t start = 0, len = 0;
    // Address 1,0 was covered by the merge, so the range is that of the joined cell.
    ASSERT_TRUE(t->CellRange({1, 0}, &start, &len));
    EXPECT_EQ(s->WideText(start, len), L"c0c3");
    ASSERT_TRUE(t->CellRange({2, 2}, &start, &len));
    EXPECT_EQ(s->WideText(start, len), L"c8");
    ASSERT_NE(t->RowAttributes(1), nullptr);
    EXPECT_EQ(*t->RowAttributes(1), EveryType());
    EXPECT_EQ(t->CellAttributes({2, 2})->at(kI16), AttrValue(int16_t(9)));
    UID title = TextModel::FindStyleByPath(db, L"Heads/Title", true);
    ASSERT_NE(title, 0u);
    UID deep = TextModel::FindStyleByName(db, L"deep", true);
    ASSERT_EQ(deep, TextModel::FindStyleByPath(db, L"Heads/Inner/Deep", true));
    ASSERT_NE(deep, 0u);
    EXPECT_EQ(db->Get<Style>(deep)->BasedOn(), title);
    // Deep sets no size of its own, so the 30 comes from Title. This shows that the link to the
    // parent style was saved and not just its UID.
    EXPECT_EQ(db->Get<Style>(deep)->Resolved().at(kTextAttrPointSizeBoss), AttrValue(30.0));
    EXPECT_NE(TextModel::FindStyleByName(db, L"STRONG", false), 0u);
    EXPECT_EQ(s->ParaStyleAt(3), title);
    EXPECT_EQ(s->CodePointAt(2), U'\U0001F600');
    EXPECT_EQ(s->AttributeAt(0, kTextAttrPointSizeBoss), std::optional<AttrValue>(30.0));
    for (const auto& [cls, v] : EveryType()) {
        auto got = s->AttributeOver(9, 4, cls);
        ASSERT_TRUE(got) << cls.Get();
        EXPECT_EQ(*got, v) << cls.Get();
    }
    // The generic comparison above already includes the tag; here its number is read through the
    // interface, which needs a live object made by the registered class.
    EXPECT_EQ(TagValue(*s->AttributeAt(10, kTag)), 77);
    EXPECT_EQ(TextModel::FindSwatchByColor(db, Color::RGB(1, 0, 0)), TextModel::FindSwatchByName(db, L"Red"));
    ASSERT_EQ(s->Frames().size(), 3u);
    // The first process searches the captured output for this line, so the wording and spacing
    // here must match what it builds.
    std::printf("frames %u %u %u\n", s->Frames()[0], s->Frames()[1], s->Frames()[2]);
    EXPECT_EQ(Composer::FrameOfIndex(db, stories[0], 0), s->Frames()[0]);
}

// The font list that the start-up reads on a thread of its own is the one every caller
// sees, complete, whichever thread asks first.
TEST(FontList, PreloadedListIsWholeForEveryThread)
{
    // The list belongs to one shared manager, so an earlier test may have read it already. The
    // checks hold in that case too.
    FontManager& fonts = FontManager::Get();
    fonts.Preload();
    // Sized in advance, with one slot for each thread. The threads write to separate elements and
    // the vector does not grow, so no lock is needed.
    std::vector<size_t> seen(4, 0);
    std::vector<std::thread> askers;
    for (size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back([&, i] { seen[i] = fonts.Faces().size(); });
    // The results are read only after the threads have been joined, which makes their writes
    // visible here.
    for (auto& t : askers) t.join();
    EXPECT_GT(seen[0], 0u);
    // A thread that saw the list while it was still being filled would report a smaller number
    // than the others.
    for (size_t n : seen) EXPECT_EQ(n, seen[0]);
    EXPECT_NE(fonts.Find(L"DejaVu Sans", L"Bold"), nullptr);
}

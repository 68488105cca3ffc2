// The host's selection and text tools, typing and the Edit menu, driven through the calls
// JUCE's and scripted events take (TrackerSession): hit testing, word and paragraph bounds,
// caret keys, typing grouped into one undo step per word, locked text refused with the
// host's alert, and the selection tool's click, Shift+click, marquee and undoable move.
#include "app/Session.h"
#include "core/Database.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "ui/HostEditActions.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"
#include "ui/ScriptedAlerts.h"
#include "ui/SelectionManager.h"
#include "ui/TextEditing.h"
#include "ui/ToolBox.h"
#include "ui/TrackerSession.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace host;

namespace hostediting {

class HostEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        setup.pageWidth = 400;
        setup.pageHeight = 300;
        db = session->NewDocument(setup).db;
        GetToolBox().Load();
        SetKeyStates(0);
        const UID spread = GetDocument(db)->Spreads().front();
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kTextFrameBoss, {20, 20, 220, 120}, ItemShape::kRectangle,
                                          &frame),
                  kSuccess);
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {250, 20, 300, 70}, ItemShape::kRectangle,
                                          &box),
                  kSuccess);
        UID storyUid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &storyUid, frame), kSuccess);
        story = UIDRef(db, storyUid);
        EXPECT_EQ(TextCmds::InsertText(story, 0, L"alpha beta gamma\rsecond line"), kSuccess);
        db->ClearUndo();
        view = std::make_unique<LayoutView>(db, PMRect{0, 0, 600, 400});
        Click(view->GetBounds().right - 2, view->GetBounds().bottom - 2); // no earlier click counts
    }
    void TearDown() override
    {
        TrackerSession::Abort();
        view.reset();
        GetToolBox().Clear();
        SetKeyStates(0);
        session.reset();
        home.reset();
    }
    void Use(ClassID tool) { ASSERT_TRUE(GetToolBox().SetActiveTool(GetToolBox().QueryTool(tool), GetToolBox().SlotOf(GetToolBox().QueryTool(tool)))); }
    // A window point of a pasteboard point.
    PMPoint At(PMPoint board) const { return view->PasteboardToWindow(board); }
    // The window point of the caret place before `index`, a little below the line's top.
    PMPoint AtIndex(int32_t index) const
    {
        const auto caret = LayoutHitTest::CaretAt(db, story.uid, index);
        EXPECT_TRUE(caret);
        return At({caret->top.x + 0.5, (caret->top.y + caret->bottom.y) / 2});
    }
    void Mouse(HostEvent::Type type, PMPoint window, uint32_t mods = 0)
    {
        HostEvent e;
        e.type = type;
        e.global = view->WindowToGlobal(window);
        e.modifiers = mods;
        if (type == HostEvent::kLButtonDown) static_cast<void>(TrackerSession::MouseDown(view.get(), e));
        else if (type == HostEvent::kMouseDrag) TrackerSession::MouseDrag(e);
        else TrackerSession::MouseUp(e);
    }
    void Click(double x, double y, uint32_t mods = 0) { Click(PMPoint{x, y}, mods); }
    void Click(PMPoint p, uint32_t mods = 0)
    {
        Mouse(HostEvent::kLButtonDown, p, mods);
        Mouse(HostEvent::kLButtonUp, p, mods);
    }
    void Drag(PMPoint from, PMPoint to, uint32_t mods = 0)
    {
        Mouse(HostEvent::kLButtonDown, from, mods);
        Mouse(HostEvent::kMouseDrag, {(from.x + to.x) / 2, (from.y + to.y) / 2}, mods);
        Mouse(HostEvent::kMouseDrag, to, mods);
        Mouse(HostEvent::kLButtonUp, to, mods);
    }
    bool Key(VirtualKey key, wchar_t c = 0, uint32_t mods = 0)
    {
        HostEvent e;
        e.type = HostEvent::kKeyDown;
        e.key = key;
        e.character = c;
        e.modifiers = mods;
        const bool used = TrackerSession::Key(e);
        e.type = HostEvent::kKeyUp;
        e.character = 0;
        static_cast<void>(TrackerSession::Key(e));
        return used;
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) EXPECT_TRUE(Key(VirtualKey(static_cast<uint32_t>(std::towupper(c))), c));
    }
    std::wstring Text() const { return db->Get<Story>(story.uid)->WideText(); }
    std::pair<int32_t, int32_t> Range() const
    {
        SelectionManager* m = SelectionManager::Get();
        EXPECT_TRUE(m->HasTextSelection());
        return {m->TextStart(), m->TextEnd()};
    }
    std::vector<UID> Items() const { return SelectionManager::Get()->SelectedItems().UIDs(); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    std::unique_ptr<LayoutView> view;
    Database* db = nullptr;
    UID frame = kInvalidUID, box = kInvalidUID;
    UIDRef story;
};

TEST_F(HostEditingTest, WordAndParagraphBounds)
{
    const Story& s = *db->Get<Story>(story.uid);
    struct Case {
        int32_t index;
        std::pair<int32_t, int32_t> word, paragraph;
    };
    // "alpha beta gamma\rsecond line"
    const Case cases[] = {
        {0, {0, 5}, {0, 17}},   {3, {0, 5}, {0, 17}},    {5, {0, 5}, {0, 17}}, // a word's end is in it
        {6, {6, 10}, {0, 17}},  {16, {11, 16}, {0, 17}}, {17, {17, 23}, {17, 28}},
        {28, {24, 28}, {17, 28}}, {29, {29, 29}, {17, 28}}, // past the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TextEditing::WordAt(s, c.index), c.word);
        if (c.index <= s.TextLength()) {
            EXPECT_EQ(TextEditing::ParagraphAt(s, c.index), c.paragraph);
        }
    }
}

TEST_F(HostEditingTest, HitTestingFindsItemsTextAndCaretPlaces)
{
    EXPECT_EQ(LayoutHitTest::ItemAt(db, {260, 30}), box);
    EXPECT_EQ(LayoutHitTest::ItemAt(db, {30, 30}), frame);
    EXPECT_EQ(LayoutHitTest::ItemAt(db, {240, 200}), kInvalidUID);
    EXPECT_EQ(LayoutHitTest::ItemsIn(db, {300, 100, 10, 10}), (std::vector<UID>{frame, box}));
    EXPECT_EQ(LayoutHitTest::ItemsIn(db, {240, 10, 260, 30}), (std::vector<UID>{box}));
    EXPECT_FALSE(LayoutHitTest::TextAt(db, {260, 30}));
    // Every caret place of the first line is found again at its own place.
    for (int32_t i : {0, 1, 6, 16}) {
        const auto caret = LayoutHitTest::CaretAt(db, story.uid, i);
        ASSERT_TRUE(caret) << i;
        const auto hit = LayoutHitTest::TextAt(db, {caret->top.x + 0.3, (caret->top.y + caret->bottom.y) / 2});
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->index, i);
        EXPECT_EQ(hit->frame, frame);
    }
    // Past a line's end: before its return; below the text: on the last line.
    const auto first = LayoutHitTest::CaretAt(db, story.uid, 0);
    EXPECT_EQ(LayoutHitTest::IndexInFrame(db, frame, {210, first->bottom.y - 1}), 16);
    EXPECT_EQ(LayoutHitTest::IndexInFrame(db, frame, {210, 110}), 28);
    // Down from "al|pha" lands on the second line, up again on the first.
    const int32_t down = LayoutHitTest::IndexOnLine(db, story.uid, 2, 1);
    EXPECT_GE(down, 17);
    EXPECT_LE(down, 20);
    EXPECT_EQ(LayoutHitTest::IndexOnLine(db, story.uid, down, -1), 2);
}

TEST_F(HostEditingTest, TextToolSelectsAsTheSelectionManagerReports)
{
    Use(kTextToolBoss);
    Click(AtIndex(7));
    EXPECT_EQ(Range(), std::make_pair(7, 7));
    Click(AtIndex(7)); // the second click of a double click
    EXPECT_EQ(Range(), std::make_pair(6, 10));
    Click(AtIndex(7));
    EXPECT_EQ(Range(), std::make_pair(0, 17));
    Click(At({210, 110})); // elsewhere: a single click again
    EXPECT_EQ(Range(), std::make_pair(28, 28));
    Click(AtIndex(11), kShiftModifier);
    EXPECT_EQ(Range(), std::make_pair(11, 28));
    Drag(AtIndex(1), AtIndex(4));
    EXPECT_EQ(Range(), std::make_pair(1, 4));
    Drag(AtIndex(9), AtIndex(3)); // backwards
    EXPECT_EQ(Range(), std::make_pair(3, 9));
    // Shift+arrows extend from the anchor; an arrow collapses; Ctrl+A takes the story.
    EXPECT_TRUE(Key(kVirtualLeftArrowKey, 0, kShiftModifier));
    EXPECT_EQ(Range(), std::make_pair(2, 9));
    EXPECT_TRUE(Key(kVirtualRightArrowKey));
    EXPECT_EQ(Range(), std::make_pair(9, 9));
    EXPECT_TRUE(Key(kVirtualRightArrowKey, 0, kShiftModifier));
    EXPECT_TRUE(Key(kVirtualRightArrowKey, 0, kShiftModifier));
    EXPECT_EQ(Range(), std::make_pair(9, 11));
    EXPECT_TRUE(Key(kVirtualDownArrowKey, 0, kShiftModifier));
    EXPECT_EQ(Range().first, 9);
    EXPECT_GT(Range().second, 17);
    EXPECT_TRUE(Key(VirtualKey('A'), 0, kCommandModifier));
    EXPECT_EQ(Range(), std::make_pair(0, 28));
    EXPECT_TRUE(Key(kVirtualEscapeKey));
    EXPECT_TRUE(SelectionManager::Get()->IsEmpty());
}

TEST_F(HostEditingTest, TypingMakesOneUndoStepAWord)
{
    Use(kTextToolBoss);
    Click(AtIndex(5));
    Type(L" new word");
    EXPECT_TRUE(Key(kVirtualEnterKey));
    EXPECT_EQ(Text(), L"alpha new word\r beta gamma\rsecond line");
    EXPECT_EQ(Range(), std::make_pair(15, 15));
    // A word takes the white space after it: " ", "new ", "word\r".
    EXPECT_EQ(db->CountUndoSteps(), 3);
    EXPECT_EQ(HostEdit::UndoText(db), L"Undo Typing");
    EXPECT_TRUE(Key(VirtualKey('Z'), 0, kCommandModifier));
    EXPECT_EQ(Text(), L"alpha new  beta gamma\rsecond line");
    EXPECT_TRUE(Key(VirtualKey('Z'), 0, kCommandModifier));
    EXPECT_TRUE(Key(VirtualKey('Z'), 0, kCommandModifier));
    EXPECT_EQ(Text(), L"alpha beta gamma\rsecond line");
    EXPECT_EQ(HostEdit::UndoText(db), L"Undo");
    EXPECT_EQ(HostEdit::RedoText(db), L"Redo Typing");
    EXPECT_TRUE(Key(VirtualKey('Z'), 0, kCommandModifier | kShiftModifier));
    EXPECT_EQ(Text(), L"alpha  beta gamma\rsecond line");
    // Backspace and Delete at the caret, and typing over a range, each one step.
    ASSERT_TRUE(TextEditing::PlaceCaret(story, 6));
    EXPECT_TRUE(Key(kVirtualBackspaceKey));
    EXPECT_EQ(Text(), L"alpha beta gamma\rsecond line");
    EXPECT_TRUE(Key(kVirtualDeleteKey));
    EXPECT_EQ(Text(), L"alphabeta gamma\rsecond line");
    ASSERT_TRUE(HostEdit::Undo());
    EXPECT_EQ(Text(), L"alpha beta gamma\rsecond line");
    ASSERT_TRUE(TextEditing::SelectFromAnchor(story, 6, 10));
    Type(L"B");
    EXPECT_EQ(Text(), L"alpha B gamma\rsecond line");
    EXPECT_EQ(Range(), std::make_pair(7, 7));
    // A click ends the group: typing on at the same place is a step of its own.
    const int steps = db->CountUndoSteps();
    Click(AtIndex(7));
    Type(L"x");
    EXPECT_EQ(db->CountUndoSteps(), steps + 1);
}

TEST_F(HostEditingTest, LockedTextRefusesTypingWithTheHostsAlert)
{
    ScriptedAlerts alerts;
    Use(kTextToolBoss);
    Click(AtIndex(3));
    ASSERT_EQ(ItemLocks::SetLockData(UIDList(story), true), kSuccess);
    const int steps = db->CountUndoSteps();
    for (VirtualKey key : {VirtualKey('Q'), kVirtualBackspaceKey, kVirtualDeleteKey, kVirtualEnterKey}) {
        alerts.shown.clear();
        EXPECT_TRUE(Key(key, key == VirtualKey('Q') ? L'q' : 0));
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].icon, AlertIcon::kError);
        EXPECT_EQ(alerts.shown[0].message, L"The story is locked.");
    }
    EXPECT_EQ(Text(), L"alpha beta gamma\rsecond line");
    EXPECT_EQ(db->CountUndoSteps(), steps);
}

TEST_F(HostEditingTest, SelectionToolSelectsAddsMarqueesAndMovesInOneStep)
{
    Use(kSelectionToolBoss);
    Click(At({30, 30}));
    EXPECT_EQ(Items(), (std::vector<UID>{frame}));
    Click(At({260, 30}), kShiftModifier);
    EXPECT_EQ(Items(), (std::vector<UID>{frame, box}));
    Click(At({30, 30}), kShiftModifier);
    EXPECT_EQ(Items(), (std::vector<UID>{box}));
    Click(At({240, 200})); // empty space
    EXPECT_TRUE(Items().empty());
    Drag(At({240, 10}), At({310, 80})); // a marquee around the box only
    EXPECT_EQ(Items(), (std::vector<UID>{box}));
    Drag(At({10, 150}), At({30, 100}), kShiftModifier); // adds the frame
    EXPECT_EQ(Items(), (std::vector<UID>{box, frame}));
    EXPECT_TRUE(Key(kVirtualEscapeKey));
    EXPECT_TRUE(Items().empty());

    // A drag from an item moves it: one undo step, named.
    const PMRect before = LayoutHitTest::ItemBounds(db, box);
    Drag(At({260, 30}), At({280, 60}));
    EXPECT_EQ(Items(), (std::vector<UID>{box}));
    const PMRect after = LayoutHitTest::ItemBounds(db, box);
    EXPECT_DOUBLE_EQ(after.left - before.left, 20);
    EXPECT_DOUBLE_EQ(after.top - before.top, 30);
    EXPECT_EQ(db->CountUndoSteps(), 1);
    EXPECT_EQ(HostEdit::UndoText(db), L"Undo Move");
    ASSERT_TRUE(HostEdit::Undo());
    EXPECT_EQ(LayoutHitTest::ItemBounds(db, box), before);
    // The tool keys: T and V without a text selection.
    EXPECT_TRUE(Key(VirtualKey('T'), L't'));
    EXPECT_EQ(GetToolBox().GetActiveTool(), GetToolBox().QueryTool(kTextToolBoss));
    EXPECT_TRUE(Key(VirtualKey('V'), L'v'));
    EXPECT_EQ(GetToolBox().GetActiveTool(), GetToolBox().QueryTool(kSelectionToolBoss));
}

} // namespace hostediting

// The insertion-point navigator: the label of the point before the caret and the moves
// from point to point across the front document's stories.
#include "DeskSession.h"
#include "IconButtonTips.h"
#include "browser/BrowserTestSupport.h"

#include "document/ITernTagUtils.h"
#include "OvTranslate.h"
#include "TernInsertionPointNavigator.h"
#include "TernInsertionPointsMainComp.h"

#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace navigatortest {

using Nav = TernInsertionPointNavigator;

// Every test gets its own desk session with one saved document of one page. The helpers work on
// that document, and a caret is an empty selection at a character index.
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 1);
        ASSERT_TRUE(document.IsValid());
        tags = host::InterfacePtr<ITernTagUtils>(desk.session.GetWorkspace());
        ASSERT_TRUE(tags);
    }
    // Returns a value, so it can't use ASSERT macros, which need a void function. After a failed
    // step it carries on, and the returned reference may hold kInvalidUID.
    host::UIDRef NewStory(const wchar_t* text)
    {
        using namespace host;
        Database* db = document.GetUIDRef().db;
        UID frame = kInvalidUID, uid = kInvalidUID;
        // The story needs a frame to live in. All stories share the same rectangle on the first
        // spread, so tests tell them apart by UID, not by position.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), kTextFrameBoss,
                                          {10, 10, 200, 60}, ItemShape::kRectangle, &frame),
                  kSuccess);
        EXPECT_EQ(TextCmds::NewStory(db, &uid, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, uid), 0, text), kSuccess);
        return UIDRef(db, uid);
    }
    // A point takes up one character, so later indexes in the story move up by one.
    void InsertPoint(const host::UIDRef& story, int32_t at, int32_t ei)
    {
        ASSERT_EQ(tags->InsertInsPoint(story, at, ei), host::kSuccess);
    }
    void Caret(const host::UIDRef& story, int32_t at)
    {
        ASSERT_TRUE(host::SelectionManager::Get()->SelectText(story, at, at));
    }
    // Reads the selection's start only, which is the caret itself when nothing is spanned.
    std::pair<host::UID, int32_t> Where() const
    {
        const host::SelectionManager* s = host::SelectionManager::Get();
        return {s->TextStory().uid, s->TextStart()};
    }

    // Declared first so that it is destroyed last, after the document and the interface obtained
    // from its workspace.
    terntest::DeskSession desk;
    LxDocument document;
    host::InterfacePtr<ITernTagUtils> tags;
};

TEST_F(NavigatorTest, LabelNamesTheCachedEiOfThePointBeforeTheCaret)
{
    // JUCE must be running before the view below is built and until it is gone, hence its place
    // ahead of it.
    juce::ScopedJuceInitialiser_GUI juce;
    const TernItemRef lead = browsertest::MakeItem(6, 21, L"Lead story");
    const host::UIDRef story = NewStory(L"abcdef");
    InsertPoint(story, 2, 21);
    // The first point already shifted the text, giving a b [21] c [77] d e f. Caret 3 is therefore
    // just after EI 21's point and caret 5 just after EI 77's.
    InsertPoint(story, 4, 77); // EI 77 is not cached

    EXPECT_EQ(Nav::LabelText(story, 3), L"EI 21 Lead story");
    for (int32_t caret : {0, 2, 5}) // at the start, after a plain character, after EI 77's point
        EXPECT_EQ(Nav::LabelText(story, caret), L"") << caret;
    Caret(story, 3);
    EXPECT_EQ(Nav::CurrentLabelText(), L"EI 21 Lead story");

    TernInsertionPointsMainComp view;
    // An empty label text is shown as the translated "EI none", not as a blank.
    view.SetLabelText(Nav::LabelText(story, 0));
    EXPECT_EQ(view.GetLabel().getText(), juce::String(Translate(L"EI none").c_str()));
    view.SetLabelText(L"EI 21 Lead story");
    EXPECT_EQ(view.GetLabel().getText(), "EI 21 Lead story");
    // Setting a label alone leaves both arrows disabled.
    EXPECT_FALSE(view.GetLeftArrow().isEnabled());
    EXPECT_FALSE(view.GetRightArrow().isEnabled());
    EXPECT_EQ(terntest::UntippedIconButtons(view), std::vector<std::string>{});
}

// One point in the whole document: both directions go round every story and land on it.
TEST_F(NavigatorTest, MovesWrapAroundTheStoriesToTheOnePoint)
{
    const host::UIDRef first = NewStory(L"aaa"), middle = NewStory(L"bbbb"), last = NewStory(L"ccc");
    // The story becomes b b [21] b b, so a move to the point puts the caret at 3, just behind it.
    InsertPoint(middle, 2, 21);

    Caret(last, 1);
    ASSERT_TRUE(Nav::GoTo(Nav::kNext));
    EXPECT_EQ(Where(), std::make_pair(middle.uid, 3));
    ASSERT_TRUE(Nav::GoTo(Nav::kNext)); // from just after it, round again
    EXPECT_EQ(Where(), std::make_pair(middle.uid, 3));

    Caret(first, 1);
    ASSERT_TRUE(Nav::GoTo(Nav::kPrevious));
    EXPECT_EQ(Where(), std::make_pair(middle.uid, 3));
    // The point right before the caret is where the last move ended, so the search passes it and
    // comes back to it after a full round.
    ASSERT_TRUE(Nav::GoTo(Nav::kPrevious));
    EXPECT_EQ(Where(), std::make_pair(middle.uid, 3));
}

TEST_F(NavigatorTest, WithoutPointsOrTextNothingMoves)
{
    const host::UIDRef first = NewStory(L"aaa");
    NewStory(L"bbb");
    Caret(first, 2);
    for (auto direction : {Nav::kNext, Nav::kPrevious}) {
        EXPECT_FALSE(Nav::GoTo(direction));
        // A failed move must leave the caret in its story at 2, even though the search had another
        // story to visit.
        EXPECT_EQ(Where(), std::make_pair(first.uid, 2));
    }
    // With no text selected there is no starting place: the move fails and the label is empty.
    host::SelectionManager::Get()->DeselectAll();
    EXPECT_FALSE(Nav::GoTo(Nav::kNext));
    EXPECT_EQ(Nav::CurrentLabelText(), L"");
}

} // namespace navigatortest

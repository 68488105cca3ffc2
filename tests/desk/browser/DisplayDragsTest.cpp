// The kind displays' drag rules on real items lists: rows reordered inside their own
// list (EIs, pages) and tasks handed to another user's list; the target's drop mark
// follows the answer.
#include "DisplaysTestSupport.h"
#include "OvItemsList.h"
#include "TernItemKinds.h"

#include <gtest/gtest.h>

namespace displaydragstest {

using displaystest::BrowserDesk;
using displaystest::MakeItem;

// A list of `kind` holding `items`, sorted by column index `sortColumn`, with the rows of
// `selected` (indexes) selected.
std::unique_ptr<OvItemsList> List(int kind, const std::vector<const TernItemRef*>& items, int sortColumn,
                                  const std::vector<int>& selected)
{
    auto list = std::make_unique<OvItemsList>(kind, 0, 0);
    list->setSize(400, 300);
    for (const TernItemRef* item : items)
        EXPECT_TRUE(list->AddItem(item->Get()));
    list->GetTable()->getHeader().setSortColumnId(sortColumn + 1, true);
    for (int row : selected)
        list->GetTable()->selectRow(row, false, false);
    return list;
}

juce::DragAndDropTarget::SourceDetails Drag(OvItemsList& source)
{
    const juce::String description = TernItemDisplay::GetDisplay(source.GetKind())->GetDragDescription(source);
    return {description, source.GetViewComponent(), {10, 10}};
}

TEST(DisplayDrags, RowsAreReorderedInsideTheirOwnList)
{
    const TernItemRef e1 = MakeItem(kObjEi, 81, [](SOBase& r) { r.SetInt(11, 1); r.SetInt(24, 2); });
    const TernItemRef e2 = MakeItem(kObjEi, 82, [](SOBase& r) { r.SetInt(11, 1); r.SetInt(24, 1); });
    const TernItemRef p1 = MakeItem(kObjPage, 83, [](SOBase& r) { r.SetInt(12, 1); });
    const TernItemRef p2 = MakeItem(kObjPage, 84, [](SOBase& r) { r.SetInt(12, 1); });
    struct Case {
        std::vector<int> privileges;
        int kind, sortColumn;
        std::vector<int> selected;
        bool welcome;
    };
    const std::vector<Case> cases = {
        {{1116}, kObjEi, 10, {0}, true},     // "Contents sequence"
        {{1116}, kObjEi, 0, {0}, false},     // "Name"
        {{1116}, kObjEi, 10, {0, 1}, false}, // two selected
        {{}, kObjEi, 10, {0}, false},
        {{35}, kObjPage, 0, {0, 1}, true}, // "Tern number", several selected
        {{35}, kObjPage, 2, {0}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        BrowserDesk desk; // the privileges of a session only grow
        ASSERT_TRUE(desk.demo.loggedIn);
        desk.Grant(cases[i].privileges);
        const bool eis = cases[i].kind == kObjEi;
        auto list = List(cases[i].kind, eis ? std::vector{&e1, &e2} : std::vector{&p1, &p2}, cases[i].sortColumn,
                         cases[i].selected);
        auto other = List(cases[i].kind, eis ? std::vector{&e1, &e2} : std::vector{&p1, &p2}, cases[i].sortColumn,
                          cases[i].selected);
        const TernItemDisplay* display = TernItemDisplay::GetDisplay(cases[i].kind);
        const auto drag = Drag(*list);
        EXPECT_EQ(drag.description.toString(), eis ? "ei_OvItemsList" : "page_OvItemsList");
        EXPECT_EQ(display->IsInterestedInDrag(drag, *list), cases[i].welcome);
        EXPECT_EQ(list->IsDropEnabled(), cases[i].welcome);
        EXPECT_FALSE(display->IsInterestedInDrag(drag, *other)) << "another list";
        EXPECT_FALSE(other->IsDropEnabled());
    }
}

TEST(DisplayDrags, NoSelectionOrThumbnailsOfferNoDrag)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const TernItemRef e1 = MakeItem(kObjEi, 85);
    auto list = List(kObjEi, {&e1}, 10, {});
    EXPECT_TRUE(Drag(*list).description.toString().isEmpty());
    list->GetTable()->selectRow(0, false, false);
    EXPECT_FALSE(Drag(*list).description.toString().isEmpty());
    list->ShowThumbnails(1);
    EXPECT_TRUE(TernItemDisplay::GetDisplay(kObjEi)->GetDragDescription(*list).isEmpty());
}

// A task drag is welcome in another task list whose user (context id) is neither 0 nor
// the task's receptor; the task is the source list's first selected one.
TEST(DisplayDrags, TasksGoToAnotherUsersList)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    const TernItemRef forFive = MakeItem(kObjTask, 91, [](SOBase& r) { r.SetInt(4, 5); });
    const TernItemRef forGroup = MakeItem(kObjTask, 92, [](SOBase& r) { r.SetInt(5, 14); });
    struct Case {
        int selected;       // row of the source list
        int targetContext;  // -1: the source list itself
        bool welcome;
    };
    const std::vector<Case> cases = {
        {0, 13, true}, {0, 5, false}, {0, 0, false}, {0, -1, false}, {1, 5, true}, {1, 0, false},
    };
    const TernItemDisplay* display = TernItemDisplay::GetDisplay(kObjTask);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto source = List(kObjTask, {&forFive, &forGroup}, 9, {cases[i].selected}); // by id
        source->SetContextId(7);
        auto target = List(kObjTask, {}, 0, {});
        target->SetContextId(cases[i].targetContext);
        OvItemsList& into = cases[i].targetContext < 0 ? *source : *target;
        const auto drag = Drag(*source);
        EXPECT_TRUE(drag.description.toString().startsWith("task_OvItemsList_"));
        into.SetDropMode(!cases[i].welcome, true);
        EXPECT_EQ(display->IsInterestedInDrag(drag, into), cases[i].welcome);
        EXPECT_EQ(into.IsDropEnabled(), cases[i].welcome) << "the drop mark follows the answer";
    }
}

} // namespace displaydragstest

// Page-arrangement commands: shifting a page within its spread, a new page order in a
// spread and laying a spread's pages out again; items follow their pages, observers see
// each command before and after with its items, undo restores.
#include "app/Session.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pagearrangetest {

using namespace host;

// Runs the shift, relayout and shuffle commands on a spread of two pages and compares page order,
// positions and an item's offset on its page, then undoes them. The fixture makes three facing
// pages with an item on the last one and attaches an observer that logs the document's command
// notices. The second test feeds the commands wrong targets and expects the same layout as before.
// This helper keeps the UIDs in the order given, which is the page order ShufflePages is asked
// for.
UIDList ArrangeList(Database* db, std::initializer_list<UID> uids)
{
    UIDList list(db);
    for (UID uid : uids)
        list.push_back(uid);
    return list;
}

struct ArrangeObserver : CObserver {
    ArrangeObserver() : CObserver(nullptr) {}
    struct Seen {
        ClassID change;
        bool done;
        std::vector<UID> items;
        bool operator==(const Seen&) const = default;
    };
    // Logs notices of the document-command protocol, where `by` is the command; others are
    // ignored. The command's state tells the notice after it (kDone) from the one before. The
    // items are copied, so the log does not depend on the command living on.
    void Update(ClassID change, Subject*, InterfaceID protocol, void* by) override
    {
        if (protocol != IID_IDOCUMENT_COMMANDS || !by)
            return;
        auto* cmd = static_cast<ICommand*>(by);
        const UIDList& list = cmd->GetItemList();
        seen.push_back({change, cmd->GetCommandState() == ICommand::kDone, std::vector<UID>(list.begin(), list.end())});
    }
    std::vector<Seen> seen;
};

class PageArrangementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DocumentSetup setup;
        setup.pages = 3;
        setup.facingPages = true; // spreads [1] [2 3]
        db = session.NewDocument(setup).db;
        doc = GetDocument(db);
        pages = doc->Pages();
        spread = doc->Spreads().at(1);
        ASSERT_EQ(db->Get<Spread>(spread)->Pages(), (std::vector<UID>{pages[1], pages[2]}));
        // The item is 50 by 50, set 10 in from the top left corner of page 3 in spread
        // coordinates, so its offset from the page's left edge is 10.
        const PMRect page3 = Geometry::SpreadBounds(db, pages[2]);
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss,
                                          {page3.left + 10, page3.top + 10, page3.left + 60, page3.top + 60},
                                          ItemShape::kRectangle, &item),
                  kSuccess);
        // Attached after the item is made, so the log holds just the commands a test runs.
        doc->GetSubject()->AttachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    }
    // The observer is a fixture member declared after the session and so is destroyed before it.
    // Detaching here keeps the subject from pointing at a dead observer.
    void TearDown() override { doc->GetSubject()->DetachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER); }
    double Left(UID uid) const { return Geometry::SpreadBounds(db, uid).left; }

    Session session;
    Database* db = nullptr;
    Document* doc = nullptr;
    std::vector<UID> pages;
    UID spread = kInvalidUID, item = kInvalidUID;
    ArrangeObserver observer;
};

TEST_F(PageArrangementTest, PagesMoveShuffleAndRelayoutWithTheirItems)
{
    // The item's offset from its page's left edge is the value that has to survive each move.
    const double page2 = Left(pages[1]), page3 = Left(pages[2]), onPage = Left(item) - page3;

    ASSERT_EQ(LayoutCmds::MovePageInSpread(UIDRef(db, pages[2]), PMPoint{100, 20}), kSuccess);
    EXPECT_DOUBLE_EQ(Left(pages[2]), page3 + 100);
    EXPECT_DOUBLE_EQ(Left(item), page3 + 100 + onPage);
    EXPECT_DOUBLE_EQ(Left(pages[1]), page2);

    // Laying out again takes back the shift of 100, for the page and its item alike.
    ASSERT_EQ(LayoutCmds::RelayoutPages(UIDRef(db, spread)), kSuccess);
    EXPECT_DOUBLE_EQ(Left(pages[2]), page3);
    EXPECT_DOUBLE_EQ(Left(item), page3 + onPage);

    // Swapping the pages in the spread also changes the document's page order, from 1 2 3 to 1 3
    // 2.
    ASSERT_EQ(LayoutCmds::ShufflePages(ArrangeList(db, {pages[2], pages[1]})), kSuccess);
    EXPECT_EQ(db->Get<Spread>(spread)->Pages(), (std::vector<UID>{pages[2], pages[1]}));
    EXPECT_EQ(doc->Pages(), (std::vector<UID>{pages[0], pages[2], pages[1]}));
    EXPECT_EQ(Geometry::OwnerPage(db, item), pages[2]);
    EXPECT_DOUBLE_EQ(Left(item) - Left(pages[2]), onPage);

    using Seen = ArrangeObserver::Seen;
    // Three commands give six notices, one before and one after each, in the order run. The log is
    // compared before the undos below.
    EXPECT_EQ(observer.seen, (std::vector<Seen>{
                                 {kMovePageInSpreadCmdBoss, false, {pages[2]}},
                                 {kMovePageInSpreadCmdBoss, true, {pages[2]}},
                                 {kRelayoutPagesCmdBoss, false, {spread}},
                                 {kRelayoutPagesCmdBoss, true, {spread}},
                                 {kShufflePagesCmdBoss, false, {pages[2], pages[1]}},
                                 {kShufflePagesCmdBoss, true, {pages[2], pages[1]}},
                             }));

    // Each of the three commands is one undo step.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(db->Get<Spread>(spread)->Pages(), (std::vector<UID>{pages[1], pages[2]}));
    EXPECT_DOUBLE_EQ(Left(pages[2]), page3);
    EXPECT_DOUBLE_EQ(Left(item), page3 + onPage);
}

TEST_F(PageArrangementTest, WrongTargetsFailAndChangeNothing)
{
    // The lambdas capture nothing, so they convert to plain function pointers; database, pages and
    // spread come in as arguments.
    const struct {
        const char* name;
        ErrorCode (*run)(Database*, const std::vector<UID>&, UID);
    } cases[] = {
        {"shift of a spread", [](Database* d, const std::vector<UID>&, UID s) {
             return LayoutCmds::MovePageInSpread(UIDRef(d, s), PMPoint{5, 5});
         }},
        {"new order missing a page", [](Database* d, const std::vector<UID>& p, UID) {
             // The spread holds two pages but the list names one.
             return LayoutCmds::ShufflePages(ArrangeList(d, {p[2]}));
         }},
        {"new order over two spreads", [](Database* d, const std::vector<UID>& p, UID) {
             // Page 1 lies in the first spread, the other two in the second.
             return LayoutCmds::ShufflePages(ArrangeList(d, {p[2], p[0], p[1]}));
         }},
        {"page named twice", [](Database* d, const std::vector<UID>& p, UID) {
             // Two entries for a spread of two pages: the count fits, so the repeat itself has to
             // be noticed.
             return LayoutCmds::ShufflePages(ArrangeList(d, {p[2], p[2]}));
         }},
        {"relayout of a page", [](Database* d, const std::vector<UID>& p, UID) {
             return LayoutCmds::RelayoutPages(UIDRef(d, p[1]));
         }},
    };
    // Positions before the first case; since no case may change anything, they serve for all of
    // them.
    const double page3 = Left(pages[2]), itemLeft = Left(item);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.run(db, pages, spread), kSuccess);
        EXPECT_EQ(doc->Pages(), pages);
        EXPECT_DOUBLE_EQ(Left(pages[2]), page3);
        EXPECT_DOUBLE_EQ(Left(item), itemLeft);
    }
}

} // namespace pagearrangetest

/*
 * Exercises tagging page items with pairs of an entry number and a value, then reading, matching
 * and removing those pairs. The fixture builds a fresh session, one document and two rectangles on
 * its first spread for each test. The tests pass these to ItemFlags as single references or as a
 * list, and check results through Entries and Test. They also cover refused input, undo and redo,
 * and a save followed by a reopen.
 */
#include "app/Session.h"
#include "model/ItemFlags.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace itemflagstest {

using namespace host;
namespace fs = std::filesystem;
using Entries = std::vector<std::pair<int32_t, int32_t>>;

class ItemFlagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument().db;
        spread = GetDocument(db)->Spreads().front();
        // A failed assertion here is fatal, so GoogleTest skips the test body and it never runs
        // with invalid UIDs.
        for (UID* item : {&a, &b})
            ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, PMRect{10, 10, 50, 50},
                                              ItemShape::kRectangle, item),
                      kSuccess);
    }
    void TearDown() override
    {
        // Reverse of the creation order in SetUp, so the session is destroyed while the temporary
        // home still exists.
        session.reset();
        home.reset();
    }
    // Reads db at call time, so after a reopen reassigns db the same UIDs resolve in the new
    // database.
    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }
    UIDList Both() const
    {
        UIDList list(db);
        list.push_back(a);
        list.push_back(b);
        return list;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID spread = kInvalidUID, a = kInvalidUID, b = kInvalidUID;
};

TEST_F(ItemFlagsTest, EntriesAreAddedRemovedAndTestedUnderAMask)
{
    EXPECT_FALSE(ItemFlags::Test(Ref(a), 0x2CB5, 0x3FFF));
    ASSERT_EQ(ItemFlags::Add(Both(), 0x2CB5, 1), kSuccess);
    ASSERT_EQ(ItemFlags::Add(UIDList(Ref(a)), 0x10, 7), kSuccess);
    ASSERT_EQ(ItemFlags::Add(UIDList(Ref(a)), 0x10, 8), kSuccess); // a new value, not a second entry
    // The vector comparison is order-sensitive: entries come back in the order added, and changing
    // 0x10 from 7 to 8 keeps its place.
    EXPECT_EQ(ItemFlags::Entries(Ref(a)), (Entries{{0x2CB5, 1}, {0x10, 8}}));

    // Both items hold 0x2CB5 here. Masking with 0x3FFE drops the lowest bit, so 0x2CB5 becomes
    // 0x2CB4 and matches; under 0x3FFF the two still differ.
    struct Case {
        int32_t entry, mask;
        bool found;
    } cases[] = {
        {0x2CB5, 0x3FFF, true},
        {0x2CB5 | 0x4000, 0x3FFF, true}, // bits outside the mask do not count
        {0x2CB5 | 0x4000, 0x7FFF, false},
        {0x2CB4, 0x3FFF, false},
        {0x2CB4, 0x3FFE, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemFlags::Test(Ref(b), c.entry, c.mask), c.found) << std::hex << c.entry << " " << c.mask;

    // Removal needs the value the entry carries.
    ASSERT_EQ(ItemFlags::Remove(Both(), 0x2CB5, 2), kSuccess);
    // A value mismatch still returns kSuccess, so only the entry's survival shows that nothing was
    // removed.
    EXPECT_TRUE(ItemFlags::Test(Ref(a), 0x2CB5, 0x3FFF));
    ASSERT_EQ(ItemFlags::Remove(Both(), 0x2CB5, 1), kSuccess);
    EXPECT_FALSE(ItemFlags::Test(Ref(a), 0x2CB5, 0x3FFF));
    EXPECT_FALSE(ItemFlags::Test(Ref(b), 0x2CB5, 0x3FFF));
    EXPECT_EQ(ItemFlags::Entries(Ref(a)), (Entries{{0x10, 8}}));
}

TEST_F(ItemFlagsTest, RefusesWhatIsNotAPageItemAndChangesNothing)
{
    UIDList mixed = Both();
    mixed.push_back(GetDocument(db)->Pages().front());
    EXPECT_NE(ItemFlags::Add(mixed, 0x2CB5, 1), kSuccess);
    // Item a precedes the page in the list, so this checks that a refusal leaves no partial
    // change.
    EXPECT_TRUE(ItemFlags::Entries(Ref(a)).empty());
    EXPECT_FALSE(ItemFlags::Test(Ref(spread), 0x2CB5, 0x3FFF));
    EXPECT_FALSE(ItemFlags::Test(UIDRef(), 0x2CB5, 0x3FFF));
    EXPECT_EQ(ItemFlags::Add(UIDList(db), 0x2CB5, 1), kSuccess); // nothing to do
}

TEST_F(ItemFlagsTest, EachCallIsOneUndoStepAndEntriesAreSaved)
{
    // Taken after SetUp, so only the three calls below are counted; the first covers two items yet
    // adds one level.
    const int level = db->GetUndoLevel();
    ASSERT_EQ(ItemFlags::Add(Both(), 0x2CB5, 1), kSuccess);
    ASSERT_EQ(ItemFlags::Add(UIDList(Ref(b)), 0x20, 3), kSuccess);
    ASSERT_EQ(ItemFlags::Remove(UIDList(Ref(a)), 0x2CB5, 1), kSuccess);
    EXPECT_EQ(db->GetUndoLevel(), level + 3);

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_TRUE(ItemFlags::Test(Ref(a), 0x2CB5, 0x3FFF));
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(ItemFlags::Entries(Ref(b)), (Entries{{0x2CB5, 1}}));
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_FALSE(ItemFlags::Test(Ref(a), 0x2CB5, 0x3FFF));
    EXPECT_FALSE(ItemFlags::Test(Ref(b), 0x2CB5, 0x3FFF));
    // Two redos restore both adds but not the removal, so a still carries 0x2CB5 when the file is
    // saved.
    ASSERT_EQ(db->Redo(), kSuccess);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(ItemFlags::Entries(Ref(b)), (Entries{{0x2CB5, 1}, {0x20, 3}}));

    fs::path file = fs::path(home->Path().string()) / "flags.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The earlier database was closed, so db must be replaced before Ref is used again.
    db = session->OpenDocument(file).db;
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(ItemFlags::Entries(Ref(a)), (Entries{{0x2CB5, 1}}));
    EXPECT_EQ(ItemFlags::Entries(Ref(b)), (Entries{{0x2CB5, 1}, {0x20, 3}}));
}

} // namespace itemflagstest

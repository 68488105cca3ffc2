// Pending placements: the per-EI lists, and a frame threaded into a story taking over the
// EI of the frame before it (or raising the link error).
#include "EiDocumentFixture.h"

#include "document/ITernModelUtils.h"
#include "TernDPlaceProcessor.h"
#include "app/ActiveContext.h"

#include <gtest/gtest.h>

namespace pendingplacementstest {

using namespace host;

// Fixture for the frame processor, which is a process-wide singleton: what one test records there
// is still present for the next, so TearDown has to put it back to empty.
class PendingPlacementsTest : public eifixture::EiDocumentTest {
protected:
    void TearDown() override
    {
        // An empty UIDRef is the "nothing recorded" state. Without this reset the processor would
        // keep a reference into a database that belongs to the finished test.
        TernDPlaceProcessor::Instance().SetThreadedFrame(UIDRef());
        // gtest runs TearDown even when an ASSERT stopped SetUp, so utils may still be null here.
        if (utils)
            utils->SetLinkErrorPending(false);
        // Lets go of the workspace interface before the base fixture takes its environment down.
        utils = {};
        EiDocumentTest::TearDown();
    }
    void SetUp() override
    {
        // The base must run first, because env, used on the next line, comes from it.
        EiDocumentTest::SetUp();
        utils = InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
    }
    // Threads a new frame of EI `threadedEi` (0: untagged) after one of `firstEi`, both
    // type 2, and processes the pending work.
    std::pair<LxPageItem, LxPageItem> Thread(int32_t firstEi, int32_t threadedEi)
    {
        const UIDRef first = Frame(true, {10, 10, 200, 100}, firstEi);
        const UIDRef second = Frame(true, {10, 200, 200, 300}, threadedEi);
        // Clears the type as well as the EI, so the type 2 that the untagged test expects can only
        // have come from ProcessPending.
        if (threadedEi == 0)
            LxPageItem(second).SetEiType(0);
        EXPECT_EQ(TextCmds::ThreadAfter(first, second.uid), kSuccess);
        // The frames are already threaded when the later one is recorded, so ProcessPending can
        // find the frame before it.
        TernDPlaceProcessor::Instance().SetThreadedFrame(second);
        TernDPlaceProcessor::Instance().ProcessPending();
        return {LxPageItem(first), LxPageItem(second)};
    }

    InterfacePtr<ITernModelUtils> utils;
};

TEST_F(PendingPlacementsTest, PendingListsPerEi)
{
    auto& processor = TernDPlaceProcessor::Instance();
    // True means the first entry for this EI. The second call returns false, yet 102 is still
    // stored behind 101.
    EXPECT_TRUE(processor.AddPending(UIDRef(db, 101), 12));
    EXPECT_FALSE(processor.AddPending(UIDRef(db, 102), 12));
    EXPECT_EQ(processor.GetPending(12).UIDs(), (std::vector<UID>{101, 102}));
    EXPECT_TRUE(processor.GetPending(13).empty());
    // Two frames were listed but the result is 1: the whole list goes in one call, and 0 then
    // means there was none.
    EXPECT_EQ(processor.RemovePending(12), 1);
    EXPECT_EQ(processor.RemovePending(12), 0);
    EXPECT_TRUE(processor.GetPending(12).empty());
}

TEST_F(PendingPlacementsTest, AnUntaggedFrameThreadedAfterAnEiTakesIt)
{
    auto [first, second] = Thread(40, 0);
    EXPECT_EQ(second.GetStoredEiId(), 40);
    EXPECT_EQ(second.GetEiType(), 2);
    EXPECT_FALSE(utils->IsLinkErrorPending());
    EXPECT_TRUE(ActiveContext::LinkErrorNotices().empty());
    // Processing uses up the record, so a second ProcessPending would not handle the same frame
    // again.
    EXPECT_FALSE(TernDPlaceProcessor::Instance().GetThreadedFrame().db);
}

TEST_F(PendingPlacementsTest, ThreadingTwoEisRaisesTheLinkError)
{
    auto [first, second] = Thread(7, 5);
    // On a conflict neither frame is retagged: 7 and 5 both stay as they were.
    EXPECT_EQ(first.GetStoredEiId(), 7);
    EXPECT_EQ(second.GetStoredEiId(), 5);
    EXPECT_TRUE(utils->IsLinkErrorPending());
    // The document is told through the active context, once, with 1.
    const std::vector<ActiveContext::LinkErrorNotice> notices = ActiveContext::LinkErrorNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].value, 1);
    EXPECT_TRUE(notices[0].document == UIDRef(env->db, env->db->GetRootUID()));
}

TEST_F(PendingPlacementsTest, AFirstFrameOrNothingRecordedChangesNothing)
{
    TernDPlaceProcessor::Instance().ProcessPending(); // nothing recorded
    const UIDRef alone = Frame(true, {10, 10, 200, 100}, 0);
    LxPageItem(alone).SetEiType(0);
    TernDPlaceProcessor::Instance().SetThreadedFrame(alone);
    TernDPlaceProcessor::Instance().ProcessPending();
    // With no frame before it there is no EI to take over, but the record is cleared all the same.
    EXPECT_EQ(LxPageItem(alone).GetStoredEiId(), 0);
    EXPECT_FALSE(TernDPlaceProcessor::Instance().GetThreadedFrame().db);
    EXPECT_FALSE(utils->IsLinkErrorPending());
    EXPECT_TRUE(ActiveContext::LinkErrorNotices().empty());
}

} // namespace pendingplacementstest

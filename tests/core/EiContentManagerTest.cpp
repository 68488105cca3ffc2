// The update of a placed EI from new content: tagged text rewritten, a frame copied for a
// new graphic node, unused inlines and the text of vanished nodes removed, and a locked
// EI left alone.
#include "EiDocumentFixture.h"

#include "OvException.h"
#include "TernEIContentManager.h"

#include "TestOutput.h"

#include "model/ItemLocks.h"
#include "output/Render.h"

#include "model/Compose.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace eicontentmanagertest {

using namespace host;

constexpr int32_t kEi = 50;

const char* const kCurrent = "<EI lastid='3'><head nodeid='1'>Old title</head><body nodeid='2'>Old body</body>"
                             "<pic nodeid='3'><GRAPHIC preview='a.png'/></pic></EI>";
// Changes the head, drops the body and adds a graphic sibling.
const char* const kNew = "<EI lastid='4'><head nodeid='1'>New title</head><pic nodeid='3'><GRAPHIC preview='a.png'/>"
                         "</pic><pic nodeid='4'><GRAPHIC preview='b.png'/></pic></EI>";

class EiContentManagerTest : public eifixture::EiDocumentTest {
protected:
    void SetUp() override
    {
        EiDocumentTest::SetUp();
        textFrame = Frame(true, {10, 10, 300, 200}, kEi);
        story = StoryOf(textFrame);
        AppendTagged(story, L"Old title", L"head", 1, kEi);
        AppendTagged(story, L"Old body", L"body", 2, kEi);
        // An inline inside the body's text that the new content no longer names.
        ASSERT_EQ(TextCmds::InsertInline(story, 12, kSplineItemBoss, {0, 0, 10, 10}, &inlineUid), kSuccess);
        graphicFrame = Frame(false, {50, 300, 150, 400}, kEi, 3);
        Cache(kEi, kCurrent);
    }
    std::vector<UID> AllItems()
    {
        std::vector<LxPageItem> items;
        LxDocument(env->doc).GetPageItemsOfEis({kEi}, items, false, false);
        std::vector<UID> out;
        for (const auto& item : items)
            out.push_back(item.GetUIDRef().uid);
        return out;
    }

    UIDRef textFrame, story, graphicFrame;
    UID inlineUid = kInvalidUID;
};

TEST_F(EiContentManagerTest, UpdateRewritesTextCopiesAFrameAndDropsWhatIsUnused)
{
    ASSERT_EQ(TextOf(story)->WideText(), L"Old titleOld\uFFFC body");
    ASSERT_TRUE(manager->UpdateEi(eifixture::kDocumentId, Dom(kNew), 10, kEi, 0));

    // The dropped node's text and its inline are gone; the head has its new text, tagged.
    EXPECT_EQ(TextOf(story)->WideText(), L"New title");
    EXPECT_TRUE(TextOf(story)->OwnedItems().empty());
    RangeData range;
    auto tag = tags->FindTagRange(story, 0, &range);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetNodeId(), 1);
    EXPECT_EQ(range.end, 9);

    // The new graphic node got a copy of its sibling's frame, 20 pt right and down.
    const std::vector<UID> items = AllItems();
    ASSERT_EQ(items.size(), 3u);
    const UID copy = items.back();
    EXPECT_NE(copy, graphicFrame.uid);
    const PMRect source = KdPageItem(graphicFrame).GetSpreadBounds();
    const PMRect copied = KdPageItem(UIDRef(db, copy)).GetSpreadBounds();
    EXPECT_DOUBLE_EQ(copied.left, source.left + 20);
    EXPECT_DOUBLE_EQ(copied.top, source.top + 20);

    // The cache holds the new content; the placements name the story and the frame.
    EXPECT_NE(CachedXml(kEi).find("New title"), std::string::npos);
    auto* concrete = dynamic_cast<TernEIContentManager*>(static_cast<ITernEIContentManager*>(manager.get()));
    ASSERT_NE(concrete, nullptr);
    EXPECT_TRUE(concrete->GetPlacedNodes().at(1).isText);
    EXPECT_EQ(concrete->GetPlacedNodes().at(3).target, graphicFrame);

    // The page as printed shows the new text only.
    const std::filesystem::path pdf = std::filesystem::path(env->home.Path().string()) / "ei-update.pdf";
    ASSERT_EQ(Output::ExportPDF(db, {GetDocument(db)->Pages()[0]}, pdf, L"[Press Quality]"), kSuccess);
    terntest::KeepOutputFile("core/ei-update", "page.pdf", boost::filesystem::path(pdf.string()));
    int status = -1;
    const std::string text = terntest::RunCapture("timeout 60 pdftotext '" + pdf.string() + "' - 2>&1", &status);
    ASSERT_EQ(status, 0) << text;
    EXPECT_NE(text.find("New title"), std::string::npos) << text;
    EXPECT_EQ(text.find("Old"), std::string::npos) << text;
}

TEST_F(EiContentManagerTest, AGraphicFrameWhoseNodeVanishedIsKeptByAnUpdate)
{
    ASSERT_TRUE(manager->UpdateEi(eifixture::kDocumentId, Dom("<EI lastid='1'><head nodeid='1'>T</head></EI>"), 10,
                                  kEi, 0));
    EXPECT_EQ(TextOf(story)->WideText(), L"T");
    EXPECT_NE(db->Get<PageItem>(graphicFrame.uid), nullptr);
}

TEST_F(EiContentManagerTest, ALockedEiIsLeftAsItWas)
{
    ASSERT_EQ(ItemLocks::SetContentLocked(graphicFrame, true), kSuccess);
    const std::string cached = CachedXml(kEi);
    EXPECT_THROW(manager->UpdateEi(eifixture::kDocumentId, Dom(kNew), 10, kEi, 0), OvException);
    EXPECT_EQ(CachedXml(kEi), cached);
    EXPECT_EQ(TextOf(story)->WideText(), L"Old titleOld\uFFFC body");
    EXPECT_EQ(AllItems().size(), 2u);
}

TEST_F(EiContentManagerTest, NothingHappensWithoutDocumentOrCachedContent)
{
    EXPECT_FALSE(manager->UpdateEi(eifixture::kDocumentId + 1, Dom(kNew), 10, kEi, 0));
    EXPECT_FALSE(manager->UpdateEi(eifixture::kDocumentId, Dom(kNew), 10, kEi + 1, 0));
    EXPECT_EQ(TextOf(story)->WideText(), L"Old titleOld\uFFFC body");
}

} // namespace eicontentmanagertest

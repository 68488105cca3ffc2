// The update of a placed EI from new content: tagged text rewritten, a frame copied for a
// new graphic node, unused inlines and the text of vanished nodes removed, a locked EI left
// alone, and the placed node a new node is copied from.
#include "EiDocumentFixture.h"

#include "OvException.h"
#include "TernCompression.h"
#include "TernEIContentManager.h"
#include "content/TernEiPackageMerger.h"

#include "TestOutput.h"

#include "model/ItemLocks.h"
#include "output/Render.h"

#include "model/Compose.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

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

namespace eicontentanchortest {

using namespace host;

// Each case's EI has two stories, each holding the node of one of two sections: "one"
// (node 2 of section 1) in the first, "two" (node 3 of section 5) in the second.
class EiContentAnchorTest : public eifixture::EiDocumentTest {
protected:
    std::pair<UIDRef, UIDRef> TwoStories(int32_t eiId, double top)
    {
        const UIDRef first = StoryOf(Frame(true, {10, top, 300, top + 100}, eiId));
        const UIDRef second = StoryOf(Frame(true, {310, top, 600, top + 100}, eiId));
        AppendTagged(first, L"one", L"p", 2, eiId);
        AppendTagged(second, L"two", L"p", 3, eiId);
        Cache(eiId, "<EI lastid='5'><s nodeid='1'><p nodeid='2'>one</p></s><s nodeid='5'><p nodeid='3'>two</p></s></EI>");
        return {first, second};
    }
};

// A new node's text goes to the story of the same-named node the search picks: the
// earlier sibling when placed, else the last placed one below the grandparent whose parent
// has the name of the new node's parent. (Nodes match by name and ordinal, so the new ones
// come last among their siblings.)
TEST_F(EiContentAnchorTest, ANewNodeJoinsTheStoryOfTheChosenSameNamedNode)
{
    const struct {
        const char* what;
        const char* xml;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {"the earlier sibling", "<s nodeid='1'><p nodeid='2'>one</p><p nodeid='4'>new</p></s><s nodeid='5'><p nodeid='3'>two</p></s>",
         L"onenew", L"two"},
        // "newer" follows "new", which has no placement of its own: the last placed p of
        // the root's sections is "two", after it (nodes are written in document order).
        {"the last below the grandparent",
         "<s nodeid='1'><p nodeid='2'>one</p><p nodeid='4'>new</p><p nodeid='6'>newer</p></s><s nodeid='5'><p nodeid='3'>two</p></s>",
         L"onenew", L"newertwo"},
        {"a new section",
         "<s nodeid='1'><p nodeid='2'>one</p></s><s nodeid='5'><p nodeid='3'>two</p></s><s nodeid='6'><p nodeid='4'>new</p></s>",
         L"one", L"twonew"},
        {"another parent name",
         "<s nodeid='1'><p nodeid='2'>one</p></s><s nodeid='5'><p nodeid='3'>two</p></s><t nodeid='6'><p nodeid='4'>new</p></t>",
         L"one", L"two"},
    };
    int32_t eiId = 60;
    double top = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [first, second] = TwoStories(eiId, top);
        ASSERT_TRUE(manager->UpdateEi(eifixture::kDocumentId, Dom(std::string("<EI lastid='6'>") + c.xml + "</EI>"),
                                      10, eiId, 0));
        EXPECT_EQ(TextOf(first)->WideText(), c.first);
        EXPECT_EQ(TextOf(second)->WideText(), c.second);
        ++eiId;
        top += 110;
    }
}

// A package whose EI content has 200,000 same-named new nodes in one section merges in a
// few index steps per node (a search through the whole section for each took minutes).
TEST_F(EiContentAnchorTest, APackageOfManySameNamedSiblingsMergesInLinearSteps)
{
    constexpr int32_t kSiblings = 200000;
    constexpr int32_t kEi = 70, kOriginal = 170;
    const UIDRef story = StoryOf(Frame(true, {10, 10, 300, 200}, kEi));
    AppendTagged(story, L"Title", L"head", 1, kEi);
    Cache(kEi, "<EI lastid='1'><head nodeid='1'>Title</head></EI>");
    LxDocument document(env->doc);
    document.SetEiInfo(kEi, kOriginal, 0, false, false);

    std::string content = "<EI lastid='" + std::to_string(kSiblings + 2) +
                          "'><head nodeid='1'>Title</head><s nodeid='2'>";
    for (int32_t id = 3; id < kSiblings + 3; ++id)
        content += "<q nodeid='" + std::to_string(id) + "'>x</q>";
    content += "</s></EI>";
    const std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TernEiDoc docid=\"0\"><LAYOUT/><EIFILES>"
                              "<EIFILE idei=\"170\" contentid=\"0\" type=\"0\"/></EIFILES></TernEiDoc>";
    const std::filesystem::path package = std::filesystem::path(env->home.Path().string()) / "siblings.terne";
    TernCompression archive(package.wstring());
    ASSERT_TRUE(archive.OpenForWrite());
    ASSERT_TRUE(archive.AddEntry(L"document.xml", index.data(), index.size()));
    ASSERT_TRUE(archive.AddEntry(L"EI-170.xml", content.data(), content.size()));
    ASSERT_TRUE(archive.Close());

    TernEiPackageMerger(document, 0).MakeMerge(package.wstring());
    auto* concrete = dynamic_cast<TernEIContentManager*>(static_cast<ITernEIContentManager*>(manager.get()));
    ASSERT_NE(concrete, nullptr);
    EXPECT_NE(CachedXml(kEi).find("<q nodeid=\"200002\">x</q>"), std::string::npos);
    EXPECT_EQ(TextOf(story)->WideText(), L"Title"); // no placed node of that name to copy
    EXPECT_GT(concrete->GetAnchorSearchSteps(), uint64_t(kSiblings));
    EXPECT_LE(concrete->GetAnchorSearchSteps(), uint64_t(4) * kSiblings);
}

} // namespace eicontentanchortest

// The engine's page operations: tag replacement by page plan and the re-import of the
// binaries and virtual-path files a page's boxes show, against the server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "SCCatalogue.h"
#include "SessionWithDocument.h"

#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace enginepageopstest {

using namespace host;
namespace fs = std::filesystem;

class EnginePageOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        terntest::CoreServer().ResetScript();
        env = std::make_unique<terntest::SessionWithDocument>();
        db = env->db;
        folder = fs::path(env->home.Path().string()) / "doc";
        fs::create_directories(folder);
        // Saving gives the document a place on disk; the import test later expects its downloaded
        // file in this same folder. A failed assertion here also keeps the test body from running.
        ASSERT_EQ(env->session.SaveDocumentAs(db, folder / "page.indd"), kSuccess);
        page = LxPage(UIDRef(db, GetDocument(db)->Pages().at(0)));
    }
    void MakePng(const fs::path& file)
    {
        // Starts as a failure value, so a command that never reports a status can't pass the check
        // below.
        int status = -1;
        terntest::RunCapture("gm convert -size 20x10 xc:red '" + file.string() + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
    }
    // A graphic frame on the page showing `image`, with the binary id.
    LxPageItem PlacedFrame(const fs::path& image, int32_t binaryId)
    {
        UID uid = kInvalidUID;
        // EXPECT, not ASSERT: googletest's fatal assertions return without a value, which a
        // function returning an item can't do.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), kSplineItemBoss,
                                          PMRect{-100, -100, 100, 100}, ItemShape::kGraphicFrame, &uid),
                  kSuccess);
        LxPageItem frame(UIDRef(db, uid));
        EXPECT_TRUE(frame.PlaceFile(image.wstring(), false, false));
        frame.SetBinaryId(binaryId);
        return frame;
    }
    fs::path LinkedFile(const LxPageItem& frame) const
    {
        // The link belongs to the placed content, not to the frame, so the content's UID is looked
        // up first.
        return Links::FileOf(db, Place::ContentOf(db, frame.GetUIDRef().uid));
    }
    size_t ServerCalls() const { return terntest::CoreServer().Requests().size(); }
    bool IsPlacing() const
    {
        InterfacePtr<ITernModelUtils> utils(env->session.GetWorkspace());
        return utils && utils->IsPlacing();
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    Database* db = nullptr;
    fs::path folder;
    LxPage page;
};

TEST_F(EnginePageOpsTest, ImportFilesSkipsMissingLinksOnlyWhenAsked)
{
    // The served file sits in a subfolder so that its path differs from where the import should
    // leave it.
    const fs::path old = folder / "old.png", fresh = folder / "stage" / "fresh.png";
    MakePng(old);
    fs::create_directories(fresh.parent_path());
    MakePng(fresh);
    LxPageItem frame = PlacedFrame(old, 321);
    // The refresh that follows the removal makes the link notice the loss; the assertion then
    // confirms the missing state before the import is tried.
    fs::remove(old);
    (void)Links::RefreshState(db, Links::GetLink(db, Links::LinksOf(db, Place::ContentOf(db, frame.GetUIDRef().uid)).at(0))->GetResource());
    ASSERT_TRUE(frame.HasLinkState2());

    // With the first argument true, a frame whose link is missing is passed over: nothing is
    // requested and the link still names old.png.
    page.ImportFiles(true, true);
    EXPECT_EQ(ServerCalls(), 0u);
    EXPECT_EQ(LinkedFile(frame), old);

    ternpeers::StandinAnswer answer;
    answer.files = {fresh.string()};
    terntest::CoreServer().Queue(99, answer);
    page.ImportFiles(false, true);
    EXPECT_EQ(LinkedFile(frame), folder / "fresh.png");
    EXPECT_FALSE(frame.HasLinkState2());
    EXPECT_FALSE(IsPlacing());
    // Read once into a local, so the count and the parameter check look at the same requests.
    const auto requests = terntest::CoreServer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 321);
}

TEST_F(EnginePageOpsTest, ItemsWithoutFileToPlaceMakeNoServerCall)
{
    const fs::path image = folder / "a.png";
    MakePng(image);
    // Binary id 0 means the frame has no binary to fetch, so PlaceBinary returns false.
    LxPageItem unbound = PlacedFrame(image, 0);
    EXPECT_FALSE(unbound.PlaceBinary(false));
    // A virtual path without its text is no file to place either.
    unbound.SetVirtualPathId(8);
    page.ImportFiles(false, false);
    EXPECT_EQ(ServerCalls(), 0u);
    EXPECT_EQ(LinkedFile(unbound), image);
}

TEST_F(EnginePageOpsTest, ADownloadWithoutFileEndsTheImport)
{
    const fs::path image = folder / "a.png";
    MakePng(image);
    // The image is still on disk, so this also shows that an intact link is downloaded again when
    // the first argument is false.
    PlacedFrame(image, 5);
    terntest::CoreServer().Queue(99, ternpeers::StandinAnswer{}); // names no file
    EXPECT_THROW(page.ImportFiles(false, false), OvImportImageException);
}

TEST_F(EnginePageOpsTest, TemplatePagesAreCopiedToTheStartInOrder)
{
    LxDocument document(env->doc);
    std::vector<LxPage> made;
    EXPECT_TRUE(document.CopyTemplatePages(made, {}).empty());

    // The templates live in a second document: its own first page plus the added spread's page
    // make the two sources.
    const UIDRef templates = env->session.NewDocument(DocumentSetup{});
    ASSERT_EQ(LayoutCmds::NewSpread(templates.db, -1, 1, false), kSuccess);
    const std::vector<UID> sources = GetDocument(templates.db)->Pages();
    ASSERT_EQ(sources.size(), 2u);
    InterfacePtr<ITernModelUtils> utils(env->session.GetWorkspace());
    ASSERT_TRUE(utils);
    // Set to off beforehand, so the last check proves that copying doesn't leave text processing
    // suppressed.
    utils->SetTextProcessingSuppressed(false);

    // The sources go in reversed, so the result must follow the list's order and not the
    // template's. The copies become pages 0 and 1, pushing the original page to 2.
    const std::vector<LxPage>& result =
        document.CopyTemplatePages(made, {LxPage(UIDRef(templates.db, sources[1])), LxPage(UIDRef(templates.db, sources[0]))});
    EXPECT_EQ(&result, &made);
    const std::vector<UID> pages = GetDocument(db)->Pages();
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].GetUIDRef().uid, pages[0]);
    EXPECT_EQ(made[1].GetUIDRef().uid, pages[1]);
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
}

TEST_F(EnginePageOpsTest, TemplatePagesAreAppendedAfterTheLastPage)
{
    LxDocument document(env->doc);
    const UIDRef templates = env->session.NewDocument(DocumentSetup{});
    ASSERT_EQ(LayoutCmds::NewSpread(templates.db, -1, 1, false), kSuccess);
    const std::vector<UID> sources = GetDocument(templates.db)->Pages();
    std::vector<LxPage> made;
    document.AppendPagesFrom(made, {LxPage(UIDRef(templates.db, sources[1])), LxPage(UIDRef(templates.db, sources[0]))});
    const std::vector<UID> pages = GetDocument(db)->Pages();
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(made.size(), 2u);
    // The original page keeps index 0, so the two copies are at 1 and 2.
    EXPECT_EQ(made[0].GetUIDRef().uid, pages[1]);
    EXPECT_EQ(made[1].GetUIDRef().uid, pages[2]);
    // Finding the id through the document shows that the returned page object refers to the real
    // copy.
    made[1].SetPageId(77);
    LxPage found;
    document.GetPageById(found, 77);
    EXPECT_EQ(found.GetUIDRef(), made[1].GetUIDRef());
}

TEST_F(EnginePageOpsTest, ReloadTakesTheDocumentAsNew)
{
    // A copy of a server document opens with the original's record; reloaded it has none.
    LxDocument document(env->doc);
    document.SetKind(1);
    ASSERT_TRUE(document.SetDocumentId(20));
    document.SaveData();
    document.Reload();
    EXPECT_EQ(document.GetDocumentId(), 0);
    EXPECT_EQ(document.GetKind(), 0);
    // A new LxDocument on the same document also reads 0, so the saved record is gone and not just
    // this object's values.
    EXPECT_EQ(LxDocument(env->doc).GetDocumentId(), 0);
    EXPECT_FALSE(LxDocument::ByDocumentId(20, 1).IsValid());
}

TEST_F(EnginePageOpsTest, ReplaceTagsNeedsThePlanPage)
{
    SDApplyDocPage plan;
    // Slot 0 holds the plan's page id; no page of the new document was given 77.
    plan.SetInt(0, 77);
    LxDocument document(env->doc);
    // Caught by hand because EXPECT_THROW alone would not check the code and text attached to the
    // exception.
    try {
        document.ReplaceTags(plan);
        ADD_FAILURE() << "no exception";
    } catch (const OvSoapException& e) {
        // get_error_info returns null when the exception lacks that detail, so both pointers are
        // checked before use.
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        ASSERT_TRUE(code && text);
        EXPECT_EQ(*code, kSCErrorInternal);
        EXPECT_EQ(*text, "Page not found");
    }
}

} // namespace enginepageopstest

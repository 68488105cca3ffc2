// The content updater's images: the preview transform, package previews, PlaceImage's
// naming and links, inline graphics, cell graphics and insertion points.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "OvUCSConv.h"
#include "TempHome.h"
#include "TernCompression.h"
#include "TernContentUpdater.h"
#include "document/TernHostHelpers.h"

#include "model/Anchors.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "output/Place.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace contentimagestest {

using namespace host;
namespace fs = std::filesystem;

std::wstring AttrOf(xercesc::DOMElement* e, const char* name)
{
    return e->hasAttribute(OvUCSConv(name).GetXMLCh()) ? std::wstring(OvUCSConv(e->getAttribute(OvUCSConv(name).GetXMLCh())).GetWChar())
                                                       : L"<none>";
}

// Searches the descendants in document order, not the node itself, and gives null when there is no
// GRAPHIC below it.
xercesc::DOMElement* FirstGraphic(xercesc::DOMElement* node)
{
    return static_cast<xercesc::DOMElement*>(node->getElementsByTagName(OvUCSConv("GRAPHIC").GetXMLCh())->item(0));
}

// Keeps every report in order, duplicates included, so a test that checks the size also proves
// that nothing was reported twice.
class RecordingListener : public TernBaseContentUpdater::Listener {
public:
    void ItemCreated(const UIDRef& item, int32_t nodeId) override { told.emplace_back(item.uid, nodeId); }
    std::vector<std::pair<UID, int32_t>> told;
};

class ContentImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        terntest::CoreServer().ResetScript();
        dir = fs::path(home.Path().string());
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        // This frame holds the story that the inline, insertion point and table tests write into.
        textFrame = NewItem(kTextFrameBoss, {10, 10, 300, 400}, ItemShape::kRectangle);
        UID story = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &story, textFrame.uid), kSuccess);
        storyRef = UIDRef(db, story);
        updater = std::make_unique<TernContentUpdater>(TextModel::GetWorkspace(db));
        updater->AddListener(&listener);
        png = dir / "img200x100.png";
        MakePng(png, 200, 100);
    }
    void TearDown() override
    {
        if (auto* contents = coreutiltest::SessionContents(session))
            contents->Clear();
    }

    // At 72 pixels per inch a pixel is one point, so the 200 x 100 picture measures 200 x 100
    // points once placed; the expected scales below rest on that. A failed ASSERT returns from
    // this function alone, but as it is called last in SetUp, the test body is skipped all the
    // same.
    static void MakePng(const fs::path& file, int w, int h)
    {
        int status = -1;
        terntest::RunCapture("gm convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                 " xc:red -units PixelsPerInch -density 72 '" + file.string() + "' 2>&1",
                             &status);
        ASSERT_EQ(status, 0);
    }
    UIDRef NewItem(ClassID cls, PMRect r, ItemShape shape)
    {
        UID uid = kInvalidUID;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. After a failure the returned reference holds kInvalidUID.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), cls, r, shape, &uid), kSuccess);
        return UIDRef(db, uid);
    }
    UIDRef NewGraphicFrame(PMRect r = {50, 50, 250, 200})
    {
        return NewItem(kSplineItemBoss, r, ItemShape::kGraphicFrame);
    }
    // The returned element belongs to the content's document, so the content is stored in keep and
    // lives as long as the fixture. It is reference counted, which is why the shared_ptr is given
    // a deleter that calls Release instead of delete.
    xercesc::DOMElement* Element(const std::string& xml)
    {
        auto* content = new LxXMLContent(6, 1);
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        keep.emplace_back(content, [](LxXMLContent* c) { c->Release(); });
        return content->GetDocument()->getDocumentElement();
    }
    // A frame without content gives the default matrix, the same as content that was never
    // transformed. Tests that need to tell the two apart ask Place::ContentOf.
    PMMatrix ContentTransform(const UIDRef& frame)
    {
        const PageItem* content = db->Get<PageItem>(Place::ContentOf(db, frame.uid));
        return content ? content->InnerToParent() : PMMatrix{};
    }
    // A package (tar.gz) with the given entries, each holding `data`.
    fs::path MakePackage(const std::vector<std::wstring>& entries, const fs::path& source)
    {
        // The package always goes to the same path in the test's folder, so a second call in one
        // test would replace the first package.
        std::ifstream in(source, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const fs::path package = dir / "package.tgz";
        TernCompression writer(package.wstring());
        EXPECT_TRUE(writer.OpenForWrite());
        for (const std::wstring& entry : entries)
            EXPECT_TRUE(writer.AddEntry(entry, data.data(), data.size()));
        EXPECT_TRUE(writer.Close());
        return package;
    }
    bool IsPlacing()
    {
        InterfacePtr<ITernModelUtils> utils(session.GetWorkspace());
        return utils && utils->IsPlacing();
    }

    // Members are destroyed in reverse order, so the home folder, declared first, outlasts the
    // session and the updater that use files in it.
    terntest::TempHome home;
    Session session;
    fs::path dir, png;
    UIDRef doc;
    Database* db = nullptr;
    UIDRef textFrame, storyRef;
    std::unique_ptr<TernContentUpdater> updater;
    RecordingListener listener;
    std::vector<std::shared_ptr<LxXMLContent>> keep;
};

TEST_F(ContentImagesTest, TransformPreScalesThePreviewOrFitsWithoutSizes)
{
    // An unrotated, unscaled matrix whose last column, mat02 and mat12, moves the content by (10,
    // 5).
    const std::string six = "mat00='1' mat10='0' mat01='0' mat11='1' mat02='10' mat12='5'";
    // The picture is 200 x 100, so a preview of 400 x 200 gives a factor of 2 each way. The
    // factors apply before the matrix, so the translation stays (10, 5) and is not doubled. In the
    // rotated case the factors are 100/200 = 0.5 and 200/100 = 2, turning b = 1 into 0.5 and c =
    // -1 into -2. Without a full matrix and both sizes, the result is false and the content
    // unchanged, unless fitting is asked for: then the picture is stretched to the 200 x 150
    // frame, 200/200 = 1 by 150/100 = 1.5.
    const struct {
        const char* what;
        std::string attrs;
        bool fit;
        bool result;
        PMMatrix expected;
    } cases[] = {
        {"identity at 2x", "mat00='1' mat10='0' mat01='0' mat11='1' mat02='0' mat12='0' previewwidth='400' "
                           "previewheight='200'",
         false, true, PMMatrix::Scale(2, 2)},
        {"translated", six + " previewwidth='400' previewheight='200'", false, true, {2, 0, 0, 2, 10, 5}},
        {"rotated, half width", "mat00='0' mat10='1' mat01='-1' mat11='0' mat02='0' mat12='0' previewwidth='100' "
                                "previewheight='200'",
         false, true, {0, 0.5, -2, 0, 0, 0}},
        {"no previewheight", six + " previewwidth='400'", false, false, PMMatrix{}},
        {"no previewheight, fit", six + " previewwidth='400'", true, true, PMMatrix::Scale(1, 1.5)},
        {"a matrix value missing, fit", "mat00='1' mat10='0' mat01='0' mat11='1' mat02='0' previewwidth='400' "
                                        "previewheight='200'",
         true, true, PMMatrix::Scale(1, 1.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own frame, so no transform carries over from the one before.
        const UIDRef frame = NewGraphicFrame(); // 200 x 150
        ASSERT_NE(TernPlaceFileInFrame(db, png, frame.uid), kInvalidUID);
        EXPECT_EQ(updater->ApplyTransform(frame, Element("<GRAPHIC " + c.attrs + "/>"), c.fit), c.result);
        const PMMatrix m = ContentTransform(frame);
        EXPECT_NEAR(m.a, c.expected.a, 1e-9);
        EXPECT_NEAR(m.b, c.expected.b, 1e-9);
        EXPECT_NEAR(m.c, c.expected.c, 1e-9);
        EXPECT_NEAR(m.d, c.expected.d, 1e-9);
        EXPECT_NEAR(m.tx, c.expected.tx, 1e-9);
        EXPECT_NEAR(m.ty, c.expected.ty, 1e-9);
    }
    // Two children: no image item, nothing transformed or fitted.
    const UIDRef two = NewGraphicFrame();
    ASSERT_NE(TernPlaceFileInFrame(db, png, two.uid), kInvalidUID);
    UID extra = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(two, kSplineItemBoss, {0, 0, 5, 5}, ItemShape::kRectangle, &extra), kSuccess);
    // The attributes are complete and fitting is allowed, so the refusal can come from nothing but
    // the second child.
    EXPECT_FALSE(updater->ApplyTransform(two, Element("<GRAPHIC " + six + " previewwidth='400' previewheight='200'/>"),
                                         true));
    EXPECT_EQ(ContentTransform(two), PMMatrix{});
    // An empty frame: nothing to fit.
    EXPECT_FALSE(updater->ApplyTransform(NewGraphicFrame(), Element("<GRAPHIC/>"), true));
}

TEST_F(ContentImagesTest, PackagePreviewsStayInsideThePreviewFolder)
{
    // One entry is stored with backslashes and has to be found by its slash name. The y.png and
    // z.png entries exist so that an absolute, drive or server name is not refused merely for lack
    // of a matching entry: "/y.png" appended to "previews/" would spell "previews//y.png", which
    // is there.
    const fs::path package = MakePackage({L"previews/a.png", L"previews\\sub\\b.png", L"previews/y.png",
                                          L"previews//y.png", L"previews/z.png"},
                                         png);
    const fs::path previews = dir / "out" / "previews";
    fs::create_directories(previews);
    updater->SetPackage(true, package.wstring(), previews.wstring());
    const UIDRef frame = NewGraphicFrame();
    LxPageItem item(frame);
    const struct {
        const wchar_t* name;
        fs::path expected; // empty: refused or missing
    } cases[] = {
        {L"a.png", previews / "a.png"},
        {L"sub/b.png", previews / "sub" / "b.png"}, // found under its backslash entry
        {L"../x.png", {}},
        {L"/y.png", {}},
        {L"sub/../../x.png", {}},
        {L"C:\\z.png", {}},
        {L"\\\\server\\share\\z.png", {}},
        {L"missing.png", {}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fs::path(c.name).string());
        item.SetPreviewName(c.name);
        // An empty expected path turns into an empty string, so refused and missing names go
        // through the same comparison as extracted ones.
        EXPECT_EQ(updater->ExtractPreview(frame), c.expected.wstring());
        if (!c.expected.empty()) {
            int status = -1;
            // Reading the file as an image proves that its bytes came out of the package whole,
            // not just that a file of that name exists.
            terntest::RunCapture("gm identify '" + c.expected.string() + "' 2>&1", &status);
            EXPECT_EQ(status, 0);
        }
    }
    // Both "../x.png" and "sub/../../x.png" lead from out/previews to out/x.png. The checks after
    // it look one folder higher, at the absolute name with its slash dropped, and at the file
    // system root.
    EXPECT_FALSE(fs::exists(dir / "out" / "x.png"));
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_FALSE(fs::exists(previews / "y.png"));
    EXPECT_FALSE(fs::exists("/y.png"));
    EXPECT_FALSE(fs::exists(previews / "missing.png"));
    // A sub-folder linked outside the preview folder is not written through.
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", previews / "link");
    item.SetPreviewName(L"link/a.png");
    EXPECT_EQ(updater->ExtractPreview(frame), L"");
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "a.png"));

    // From package off: no archive is read.
    updater->SetPackage(false, package.wstring(), previews.wstring());
    // The package does hold z.png and it has not been extracted so far, so the empty answer is due
    // to the package flag alone.
    item.SetPreviewName(L"z.png");
    EXPECT_EQ(updater->ExtractPreview(frame), L"");
    EXPECT_FALSE(fs::exists(previews / "z.png"));
}

TEST_F(ContentImagesTest, PlaceImageNamesThePreviewAndRecordsTheTag)
{
    // A non-inline frame: the frame name, whatever the GRAPHIC said.
    const UIDRef frame = NewGraphicFrame();
    // A picture is placed first so that the empty frame checked further down shows that PlaceImage
    // removed it.
    ASSERT_NE(TernPlaceFileInFrame(db, png, frame.uid), kInvalidUID);
    xercesc::DOMElement* node = Element("<pic><GRAPHIC nodeid='99' preview='old.png' binaryId='x1'/></pic>");
    // The name is built as prev_, object type, object id and the index argument: 6, 1234 and 17.
    // The tag takes type and id from the same arguments, but its index from the GRAPHIC's nodeid,
    // 99, and not from the 17.
    updater->PlaceImage(frame, node, 17, 6, 1234);
    xercesc::DOMElement* graphic = FirstGraphic(node);
    EXPECT_EQ(AttrOf(graphic, "preview"), L"prev_6_1234_17.png");
    EXPECT_EQ(AttrOf(graphic, "src"), L"<none>"); // emptied frame: no child
    LxPageItem item(frame);
    EXPECT_EQ(item.GetPreviewName(), L"prev_6_1234_17.png");
    EXPECT_TRUE(item.HasPreview());
    EXPECT_TRUE(item.IsPreviewPending());
    EXPECT_EQ(item.GetTagObjectType(), 6);
    EXPECT_EQ(item.GetTagObjectId(), 1234);
    EXPECT_EQ(item.GetTagIndex(), 99); // the GRAPHIC's node id
    EXPECT_EQ(item.GetBinaryId(), 0);  // a non-decimal binaryId counts as 0
    EXPECT_EQ(Place::ContentOf(db, frame.uid), kInvalidUID); // neither binary nor package: emptied
    EXPECT_FALSE(IsPlacing());

    // A node without GRAPHIC gets an empty one as its first child.
    xercesc::DOMElement* bare = Element("<pic>text<b/></pic>");
    updater->PlaceImage(NewGraphicFrame(), bare, 3, 6, 1);
    ASSERT_NE(bare->getFirstChild(), nullptr);
    // The new element has to come before the existing text and b element, not after them.
    EXPECT_EQ(std::wstring(OvUCSConv(bare->getFirstChild()->getNodeName()).GetWChar()), L"GRAPHIC");
    EXPECT_EQ(AttrOf(FirstGraphic(bare), "preview"), L"prev_6_1_3.png");

    // Inline frames keep an inline name, or get a new one.
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"ab"), kSuccess);
    UID inl = kInvalidUID;
    // Position 1 puts the inline between a and b.
    ASSERT_EQ(TextCmds::InsertInline(storyRef, 1, kSplineItemBoss, {0, 0, 20, 20}, &inl), kSuccess);
    const UIDRef inlineFrame(db, inl);
    // The form a generated inline name has as well: inl_, 36 characters of hex digits and dashes,
    // then .png.
    const std::wstring kept = L"inl_0b5e1a8c-3f7d-4c1e-9a2b-6d4e8f0a1b2c.png";
    xercesc::DOMElement* withName = Element("<pic><GRAPHIC preview='" + fs::path(kept).string() + "'/></pic>");
    updater->PlaceImage(inlineFrame, withName, 4, 6, 1);
    EXPECT_EQ(AttrOf(FirstGraphic(withName), "preview"), kept);
    // The same frame is used again, so a name recorded on it by the call above must go first;
    // otherwise the next result could be that old name and not a new one.
    LxPageItem(inlineFrame).SetPreviewName(L"");
    xercesc::DOMElement* unnamed = Element("<pic><GRAPHIC/></pic>");
    updater->PlaceImage(inlineFrame, unnamed, 4, 6, 1);
    const std::string made = fs::path(AttrOf(FirstGraphic(unnamed), "preview")).string();
    EXPECT_TRUE(std::regex_match(made, std::regex("^inl_[0-9a-f-]{36}\\.png$"))) << made;
    // The name is random, so the test compares the two places it is written to: the GRAPHIC's
    // attribute and the item must agree.
    EXPECT_EQ(LxPageItem(inlineFrame).GetPreviewName(), fs::path(made).wstring());
}

TEST_F(ContentImagesTest, PlaceImageFromPackageLinksTheFileAndTransforms)
{
    const fs::path previews = dir / "previews";
    // The preview folder is not created by the test, and the GRAPHIC names its file relative to
    // it.
    updater->SetPackage(true, MakePackage({L"previews/a.png"}, png).wstring(), previews.wstring());
    const UIDRef frame = NewGraphicFrame(); // 200 x 150
    xercesc::DOMElement* node = Element("<pic><GRAPHIC preview='a.png'/></pic>");
    updater->PlaceImage(frame, node, 17, 6, 1234);
    EXPECT_EQ(AttrOf(FirstGraphic(node), "src"), L"file://" + (previews / "a.png").wstring());
    // The attribute served two purposes in turn: a.png first picked the entry to extract, then the
    // attribute was overwritten with the frame's own name. Writing the new name before extracting
    // would look for an entry the package does not have.
    EXPECT_EQ(AttrOf(FirstGraphic(node), "preview"), L"prev_6_1234_17.png");
    // The frame is 200 x 150 and the picture 200 x 100, which gives 1 by 1.5.
    EXPECT_EQ(ContentTransform(frame), PMMatrix::Scale(1, 1.5)); // fitted: no matrix given

    // An entry the package lacks: nothing placed, "src" left alone.
    const UIDRef empty = NewGraphicFrame();
    xercesc::DOMElement* missing = Element("<pic><GRAPHIC preview='none.png' src='kept'/></pic>");
    updater->PlaceImage(empty, missing, 1, 6, 1);
    // The existing value survives because src is replaced only when a picture has been placed.
    EXPECT_EQ(AttrOf(FirstGraphic(missing), "src"), L"kept");
    EXPECT_EQ(Place::ContentOf(db, empty.uid), kInvalidUID);
}

TEST_F(ContentImagesTest, FailedBinaryPlacementRaisesAndClearsThePlacingFlag)
{
    fs::create_directories(dir / "doc");
    // The document is saved so that it has a folder; the path in the expected message is that
    // folder plus the file name from the server's answer.
    ASSERT_EQ(session.SaveDocumentAs(db, dir / "doc" / "page.indd"), kSuccess);
    ternpeers::StandinAnswer answer;
    // Answers with a file entry that has a name but no data, which makes the placement fail after
    // the request itself went through. The objects are allocated on the response's soap context,
    // which owns them, so nothing is deleted here. The array is created only if the response has
    // none yet.
    answer.fill = [](ovs__CResponseData& data) {
        if (!data.mData)
            data.mData = soap_new_ovs__array(data.soap, -1);
        auto* file = soap_new_ovs__attachedDataFile(data.soap, -1);
        file->mName = L"never.png";
        file->file = nullptr;
        data.mData->Append(file);
    };
    terntest::CoreServer().Queue(99, answer);
    const UIDRef frame = NewGraphicFrame();
    xercesc::DOMElement* node = Element("<pic><GRAPHIC binaryId='321'/></pic>");
    // Written as try and catch because the message carried by the exception is checked, not just
    // its type.
    try {
        updater->PlaceImage(frame, node, 1, 6, 1);
        ADD_FAILURE() << "no exception";
    } catch (const OvImportImageException& e) {
        const std::string* message = boost::get_error_info<TernExcInfo>(e);
        // get_error_info gives null when no text is attached, so this is tested before the pointer
        // is read.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(*message, "Placing: " + (dir / "doc" / "never.png").string());
    }
    // The flag must be cleared on the exception path too, or the workspace would go on reporting a
    // placement in progress.
    EXPECT_FALSE(IsPlacing());
    // The binary id is recorded on the frame before the placement is tried, so it outlasts the
    // failure.
    EXPECT_EQ(LxPageItem(frame).GetBinaryId(), 321);
}

TEST_F(ContentImagesTest, InlineItemsAreMadeOrReusedAndReported)
{
    InterfacePtr<ITernModelUtils> utils(session.GetWorkspace());
    // The new inline below is expected to take over this id and type from the frame that holds its
    // story.
    LxPageItem(textFrame).SetEiId(55);
    LxPageItem(textFrame).SetEiType(2);
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"abcd"), kSuccess);
    const fs::path previews = dir / "previews";
    updater->SetPackage(true, MakePackage({L"previews/inl_p.png", L"previews/inl_keep.png"}, png).wstring(),
                        previews.wstring());

    // A new inline: one character, anchored, recorded, fitted, reported.
    xercesc::DOMElement* graphic = Element("<GRAPHIC preview='p.png'/>");
    // The size is 50 x 20, the story position 2 and the node id 8. kInvalidUID asks for a new item
    // and the last 0 means no binary. The result is the number of characters added to the story,
    // which a caller needs to keep later positions right.
    EXPECT_EQ(updater->ProcessInlineItem(graphic, storyRef, L"inl_p.png", 50, 20, 2, 8, kInvalidUID, 0), 1);
    Story* story = db->Get<Story>(storyRef.uid);
    EXPECT_EQ(story->WideText(), L"ab\uFFFCcd");
    auto owned = story->OwnedItemsIn(2, 1);
    ASSERT_EQ(owned.size(), 1u);
    // The story's list of owned items is how the new item's uid is found, as the call returns just
    // a character count.
    const UIDRef made(db, owned[0].second.uid);
    EXPECT_TRUE(LxPageItem(made).IsInline());
    EXPECT_EQ(LxPageItem(made).GetStoredEiId(), 55);
    EXPECT_EQ(LxPageItem(made).GetEiType(), 2);
    EXPECT_EQ(LxPageItem(made).GetPreviewName(), L"inl_p.png");
    EXPECT_EQ(AttrOf(graphic, "preview"), L"p.png"); // not rewritten
    // The 200 x 100 picture is fitted into 50 x 20: 50/200 = 0.25 and 20/100 = 0.2.
    EXPECT_EQ(ContentTransform(made), PMMatrix::Scale(0.25, 0.2));
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_EQ(listener.told[0], std::make_pair(made.uid, 8));
    EXPECT_FALSE(utils->IsPlacing());

    // Reused: nothing inserted, the preview placed without fitting.
    const UIDRef reused = NewGraphicFrame({0, 0, 50, 20});
    EXPECT_EQ(updater->ProcessInlineItem(graphic, storyRef, L"inl_keep.png", 0, 0, 0, 0, reused.uid, 7), 0);
    EXPECT_EQ(story->WideText(), L"ab\uFFFCcd");
    EXPECT_EQ(ContentTransform(reused), PMMatrix{});
    EXPECT_EQ(LxPageItem(reused).GetPreviewName(), L"inl_keep.png");
    // The binary id is recorded even though the picture came from the package.
    EXPECT_EQ(LxPageItem(reused).GetBinaryId(), 7);
    EXPECT_EQ(listener.told.size(), 1u); // node id 0: nobody told
    // This uid stands for no item. The call inserts nothing, and though it passes node id 3 the
    // listener hears nothing: the count of 2 checked below is reached by the next call alone.
    EXPECT_EQ(updater->ProcessInlineItem(graphic, storyRef, L"", 0, 0, 0, 3, 99999, 0), 0);

    // Neither binary nor package: nothing placed, the listeners still told.
    updater->SetPackage(false, L"", L"");
    EXPECT_EQ(updater->ProcessInlineItem(Element("<GRAPHIC/>"), storyRef, L"", 10, 10, 0, 9, kInvalidUID, 0), 1);
    ASSERT_EQ(listener.told.size(), 2u);
    EXPECT_EQ(listener.told[1].second, 9);
    EXPECT_EQ(Place::ContentOf(db, listener.told[1].first), kInvalidUID);
    // No name was passed in, so one was generated and recorded even though no picture was placed.
    EXPECT_TRUE(std::regex_match(fs::path(LxPageItem(UIDRef(db, listener.told[1].first)).GetPreviewName()).string(),
                                 std::regex("^inl_[0-9a-f-]{36}\\.png$")));
}

TEST_F(ContentImagesTest, InsertedContentPlacesInlinesAndInsertionPoints)
{
    InterfacePtr<ITernTagUtils> tags(session.GetWorkspace());
    ASSERT_TRUE(tags);
    std::set<UID> inlines;
    updater->InsertContent(Element("<p>ab<?TernINSPOINT 1:57?>cd<?TernINSPOINT 2:57?>"
                                   "<GRAPHIC inlineid='1' nodeid='12' width='30' height='20' binaryId='q'/>e</p>"),
                           storyRef, kInvalidUID, 7, 2, 40, inlines);
    Story* story = db->Get<Story>(storyRef.uid);
    // Two letters, one marker, two letters, one inline and one letter make 7. The second insertion
    // point is of kind 2 and adds nothing; if it did, the inline would not be at index 5.
    ASSERT_EQ(story->TextLength(), 7); // a b marker c d inline e
    EXPECT_EQ(story->Units()[5], u'\uFFFC');
    RangeData range;
    ASSERT_TRUE(tags->FindTagRange(storyRef, 0, &range));
    EXPECT_EQ(range.start, 0);
    // The end is exclusive: the tag covers indexes 0 to 6, including the marker and the inline.
    EXPECT_EQ(range.end, 7);
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_EQ(listener.told[0].second, 12);
    const PageItem* inlineFrame = db->Get<PageItem>(listener.told[0].first);
    ASSERT_NE(inlineFrame, nullptr);
    // The new inline takes its size from the GRAPHIC's width attribute.
    EXPECT_DOUBLE_EQ(inlineFrame->InnerBounds().Width(), 30);

    // The insertion point directly: kind 1 inserts one marker, others nothing.
    EXPECT_EQ(updater->ProcessInsPoint(storyRef, 0, L"1:58"), 1);
    EXPECT_EQ(updater->ProcessInsPoint(storyRef, 0, L"2:58"), 0);
    // Without a colon and a second part the text is not a valid insertion point and is ignored.
    EXPECT_EQ(updater->ProcessInsPoint(storyRef, 0, L"1"), 0);
    // Of the three calls just the first added a character: 7 + 1.
    EXPECT_EQ(story->TextLength(), 8);
}

TEST_F(ContentImagesTest, ANonDecimalInlineUidMakesANewInline)
{
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"xy"), kSuccess);
    UID old = kInvalidUID;
    ASSERT_EQ(TextCmds::InsertInline(storyRef, 1, kSplineItemBoss, {0, 0, 20, 20}, &old), kSuccess);
    Story* story = db->Get<Story>(storyRef.uid);
    ASSERT_EQ(story->WideText(), L"x\uFFFCy");
    // Gives the position of the item's anchor in this story, or -1 when it has no anchor or is
    // anchored in another story.
    const auto anchorOf = [&](UID item) {
        UID in = kInvalidUID;
        int32_t at = -1;
        return Anchors::FindAnchor(db, item, &in, &at) && in == storyRef.uid ? at : -1;
    };

    // Not a decimal number: a new inline; the named one stays where it is and in the set.
    std::set<UID> inlines{old};
    // The value is the real uid followed by an x. Reading just its leading digits would find the
    // old inline and move it, so the whole text has to be checked as a number.
    updater->InsertContent(Element("<p><GRAPHIC inlineid='1' INDDinlineUID='" + std::to_string(old) +
                                   "x' nodeid='13'/></p>"),
                           storyRef, kInvalidUID, 8, 2, 40, inlines);
    EXPECT_EQ(inlines, std::set<UID>{old});
    // The new content goes in after the existing text, so the old anchor keeps position 1.
    EXPECT_EQ(anchorOf(old), 1);
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_NE(listener.told[0].first, old);
    EXPECT_EQ(listener.told[0].second, 13);
    const std::wstring text = story->WideText();
    // One object character belongs to the old inline and one to the new.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\uFFFC'), 2);
}

TEST_F(ContentImagesTest, AnInlineUidOfTheInlineSetMovesThatInlineAndRemovesItFromTheSet)
{
    InterfacePtr<ITernTagUtils> tags(session.GetWorkspace());
    ASSERT_TRUE(tags);
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"xy"), kSuccess);
    UID old = kInvalidUID;
    ASSERT_EQ(TextCmds::InsertInline(storyRef, 1, kSplineItemBoss, {0, 0, 20, 20}, &old), kSuccess);
    Story* story = db->Get<Story>(storyRef.uid);
    ASSERT_EQ(story->WideText(), L"x\uFFFCy");

    // The second uid is not named by the content and has to stay in the set, showing that just the
    // inline that was used is taken out.
    std::set<UID> inlines{old, 424242};
    updater->InsertContent(Element("<p>ab<GRAPHIC inlineid='1' INDDinlineUID='" + std::to_string(old) +
                                   "' nodeid='14'/>c</p>"),
                           storyRef, kInvalidUID, 9, 2, 40, inlines);
    // Moving takes the object character from between x and y, which leaves "xy", and puts it after
    // "ab" in the new text. The inline therefore lands at 2 + 2 = 4, and the tag runs from 2 to 6
    // over a, b, the inline and c. These positions hold only if the start of the tag follows the
    // text as it shrinks.
    EXPECT_EQ(story->WideText(), L"xyab\uFFFCc");
    EXPECT_EQ(inlines, std::set<UID>{424242});
    // The same item, now anchored in the inserted text, which the tag covers whole.
    EXPECT_EQ(story->AnchorOf(old), 4);
    ASSERT_NE(db->Get<PageItem>(old), nullptr);
    // A single owned item shows that the inline was moved and not copied.
    EXPECT_EQ(story->OwnedItems().size(), 1u);
    RangeData range;
    ASSERT_TRUE(tags->FindTagRange(storyRef, 4, &range));
    EXPECT_EQ(range.start, 2);
    EXPECT_EQ(range.end, 6);
    ASSERT_EQ(listener.told.size(), 1u);
    // A reused inline is reported under its old uid with the node id from the new content.
    EXPECT_EQ(listener.told[0], std::make_pair(old, 14));
}

TEST_F(ContentImagesTest, CellGraphicTakesTheCellBoundsOnlyInsideACell)
{
    UID tableUid = kInvalidUID;
    ASSERT_EQ(TextCmds::InsertText(storyRef, 0, L"x"), kSuccess);
    // A table of 2 rows and 2 columns at position 1, so the valid cell addresses run from {0, 0}
    // to {1, 1}.
    ASSERT_EQ(TextCmds::NewTable(storyRef, 1, 2, 2, 0, 0, &tableUid), kSuccess);
    const UIDRef table(db, tableUid);
    xercesc::DOMElement* graphic = Element("<GRAPHIC preview='c.png'/>");
    const size_t before = db->Get<Table>(tableUid)->CellGraphics().size();
    // Neither a missing address nor row 4 of a two-row table names a cell, so the number of cell
    // graphics must not change.
    updater->ParseTableCellGraphicContent(graphic, storyRef, 3, table, std::nullopt, L"c.png", 0);
    updater->ParseTableCellGraphicContent(graphic, storyRef, 3, table, GridAddress{4, 0}, L"c.png", 0);
    EXPECT_EQ(db->Get<Table>(tableUid)->CellGraphics().size(), before);

    updater->ParseTableCellGraphicContent(graphic, storyRef, 3, table, GridAddress{1, 1}, L"inl_c.png", 0);
    const UID cellFrame = db->Get<Table>(tableUid)->CellGraphic({1, 1});
    ASSERT_NE(cellFrame, kInvalidUID);
    PMRect cell;
    ASSERT_TRUE(TableLayout::CellBounds(db, tableUid, {1, 1}, &cell));
    const PageItem* frame = db->Get<PageItem>(cellFrame);
    ASSERT_NE(frame, nullptr);
    // The frame's inner bounds are taken into its parent's coordinates before they are compared
    // with the cell.
    EXPECT_EQ(frame->InnerToParent().Transform(frame->InnerBounds()), cell);
    // The recorded name is the one passed as an argument, not the c.png of the GRAPHIC.
    EXPECT_EQ(LxPageItem(UIDRef(db, cellFrame)).GetPreviewName(), L"inl_c.png");
    // Unlike new inlines in running text, the cell's frame is not reported to the listeners.
    EXPECT_TRUE(listener.told.empty());
}

} // namespace contentimagestest

// The layout client's content updater: markup inserted before a story's final paragraph
// end, previews fetched from the editorial stand-in and placed with the GRAPHIC's matrix,
// and duplicated boxes and stories.
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "KdServerEnv.h"
#include "content/LxContentUpdater.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "document/TernCommandSequence.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Place.h"

#include "SessionWithDocument.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

using namespace host;
using namespace xercesc;
namespace fs = std::filesystem;

namespace contentupdatertest {

// Each test gets its own session with a one-page document, an XML document to build elements in,
// and an updater on that document's workspace. db is borrowed from env, so it is valid only until
// TearDown resets env.
class ContentUpdaterTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        XMLPlatformUtils::Initialize();
        Magick::InitializeMagick(nullptr);
    }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        DocumentSetup setup;
        setup.pages = 1;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        db = env->db;
        // PhotoElement hangs its elements under the root CONTENT. The document owns each node
        // created from it, attached or not, so the tests release none themselves.
        dom = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"CONTENT", nullptr);
        updater = std::make_unique<LxContentUpdater>(TextModel::GetWorkspace(db));
    }
    void TearDown() override
    {
        // The updater was built on the workspace of env's database, so it has to go before env
        // does.
        updater.reset();
        dom->release();
        env.reset();
    }
    UID NewFrame(ClassID cls, ItemShape shape, PMRect bounds)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), cls, bounds, shape, &uid),
                  kSuccess);
        return uid;
    }
    // With the default frame the story is created without one, as the last check of CopyStory
    // needs. Text goes in at position 0, ahead of the paragraph end a new story already holds, and
    // an empty string skips the insertion.
    UIDRef NewStory(const std::wstring& text, UID frame = kInvalidUID)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &uid, frame), kSuccess);
        const UIDRef story(db, uid);
        if (!text.empty()) {
            EXPECT_EQ(TextCmds::InsertText(story, 0, text), kSuccess);
        }
        return story;
    }
    // The story's own final paragraph end is left out of the result: a story whose primary length
    // is 4 can read as the three characters A, CR, B. A CR inserted before that end does show.
    std::wstring TextOf(const UIDRef& story) { return TextModel::GetStory(db, story.uid)->WideText(); }
    PMRect SpreadBoundsOf(UID uid) { return Geometry::InnerToSpread(db, uid).Transform(db->Get<PageItem>(uid)->InnerBounds()); }
    // An element <Photo nodeid="3"><GRAPHIC preview=... attributes/></Photo>.
    DOMElement* PhotoElement(const std::u16string& preview, const std::vector<std::pair<std::u16string, std::u16string>>& attrs)
    {
        DOMElement* photo = dom->createElement(u"Photo");
        DOMElement* graphic = dom->createElement(u"GRAPHIC");
        // An empty name leaves the attribute off instead of writing an empty one, so a case with
        // an empty preview exercises an element without the attribute.
        if (!preview.empty())
            graphic->setAttribute(u"preview", preview.c_str());
        for (const auto& [name, value] : attrs)
            graphic->setAttribute(name.c_str(), value.c_str());
        photo->appendChild(graphic);
        dom->getDocumentElement()->appendChild(photo);
        return photo;
    }
    // A red 4 x 3 pixel PNG at 72 ppi in the server's folder.
    std::string ServerImage(const std::string& name)
    {
        const fs::path folder = fs::path(env->home.Path().string()) / "server";
        fs::create_directories(folder);
        Magick::Image image(Magick::Geometry(4, 3), Magick::Color("red"));
        image.density(Magick::Geometry(72, 72));
        // Magick++ takes the file format from the extension, so the name has to end in .png for a
        // PNG to be written.
        image.write((folder / name).string());
        return (folder / name).string();
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    Database* db = nullptr;
    DOMDocument* dom = nullptr;
    std::unique_ptr<LxContentUpdater> updater;
};

TEST_F(ContentUpdaterTest, InsertContentGoesBeforeTheFinalParagraphEnd)
{
    std::set<UID> inlines;
    DOMElement* element = dom->createElement(u"Body");
    element->appendChild(dom->createTextNode(u"A\nB"));
    const UIDRef empty = NewStory(L"");
    updater->InsertContent(element, empty, kInvalidUID, 0, 0, 0, inlines);
    EXPECT_EQ(TextOf(empty), L"A\rB");
    const Story* s = TextModel::GetStory(db, empty.uid);
    // A at 0, CR at 1 and B at 2 come from the element, whose line feed has become a CR; the CR at
    // 3 is the end the story had from the start. Hence 4 and not 3.
    EXPECT_EQ(s->PrimaryLength(), 4);
    EXPECT_EQ(s->WideText(3, 1), L"\r");

    const UIDRef full = NewStory(L"Head\r");
    updater->InsertContent(element, full, kInvalidUID, 0, 0, 0, inlines);
    // The CR after Head is ordinary text and not the final end, so the insertion point is 5: the
    // new characters take 5 to 7 and the story's own end moves on to 8.
    EXPECT_EQ(TextOf(full), L"Head\rA\rB");
    // Not a story: nothing.
    updater->InsertContent(element, UIDRef(db, kInvalidUID), kInvalidUID, 0, 0, 0, inlines);

    // The count of ProcessStoryNode: X, EMSPACE, Y, Z gives four characters.
    DOMElement* counted = dom->createElement(u"Body");
    counted->appendChild(dom->createTextNode(u"X"));
    counted->appendChild(dom->createProcessingInstruction(u"EMSPACE", u""));
    counted->appendChild(dom->createTextNode(u"Y"));
    counted->appendChild(dom->createTextNode(u"Z"));
    const UIDRef story = NewStory(L"");
    int32_t inserted = 0;
    EXPECT_EQ(updater->ProcessStoryNode(counted, story, 0, &inserted), 0);
    EXPECT_EQ(TextOf(story), L"X\u2003YZ");
    EXPECT_EQ(inserted, 4);

    // Inside the caller's command sequence: one undo step.
    CommandSequence* sequence = OpenCommandSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(updater->ProcessStoryNode(counted, story, 0, nullptr), 0);
    EXPECT_EQ(CloseCommandSequence(sequence), kSuccess);
    EXPECT_EQ(TextOf(story), L"X\u2003YZX\u2003YZ");
}

TEST_F(ContentUpdaterTest, PlaceImageFetchesThePreviewAndSetsTheMatrixFromTheFrameTopLeft)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    struct Case {
        const char* name;
        std::vector<std::pair<std::u16string, std::u16string>> attrs;
        PMMatrix expected; // before the move to the frame's top left
    };
    // PMMatrix takes a, b, c, d, tx, ty, which the attributes fill in the order mat00, mat10,
    // mat01, mat11, mat02, mat12: the last case gives 2, 0.5, -0.25, 1.5, 5, 7. A missing
    // attribute falls back to its identity value, whereas one that is present but no number counts
    // as 0.
    const std::vector<Case> cases = {
        {"no matrix: identity", {}, PMMatrix{}},
        {"mat00 not a number: no horizontal scale", {{u"mat00", u"wide"}}, PMMatrix{0, 0, 0, 1, 0, 0}},
        {"full matrix",
         {{u"mat00", u"2.000000"}, {u"mat10", u"0.500000"}, {u"mat01", u"-0.250000"}, {u"mat11", u"1.500000"},
          {u"mat02", u"5.000000"}, {u"mat12", u"7.000000"}},
         PMMatrix{2, 0.5, -0.25, 1.5, 5, 7}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "prev_44_" + std::to_string(++n) + ".png";
        ternpeers::StandinAnswer answer;
        answer.files = {ServerImage(name)};
        // The answer has to be waiting before PlaceImage runs, because the request is made inside
        // that call. Each round uses a new file name and a new frame, so an earlier picture cannot
        // pass for this one.
        standin.Queue(127, answer);
        const UID frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame, PMRect{30, 40, 130, 140});
        updater->PlaceImage(UIDRef(db, frame), PhotoElement(std::u16string(name.begin(), name.end()), c.attrs), 3,
                            6, 44);

        const std::vector<ternpeers::StandinRequest> requests = standin.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().request->mCommandType, 127);
        const UIDList placed = LxContentUpdater::GetPlacedGraphicList(UIDRef(db, frame));
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0], Place::ContentOf(db, frame));
        const PMRect inner = db->Get<PageItem>(frame)->InnerBounds();
        // The frame's inner top left is the origin the matrix is measured from, so the move
        // touches only tx and ty; a to d must come through exactly as in the case.
        const PMMatrix expected = c.expected * PMMatrix::Translation(inner.left, inner.top);
        const PMMatrix m = db->Get<PageItem>(placed[0])->InnerToParent();
        EXPECT_DOUBLE_EQ(m.a, expected.a);
        EXPECT_DOUBLE_EQ(m.b, expected.b);
        EXPECT_DOUBLE_EQ(m.c, expected.c);
        EXPECT_DOUBLE_EQ(m.d, expected.d);
        EXPECT_DOUBLE_EQ(m.tx, expected.tx);
        EXPECT_DOUBLE_EQ(m.ty, expected.ty);

        // The numbers passed to PlaceImage come back from the frame: 3 as tag index, 6 as object
        // type and 44 as object id, which is stored as the EI id as well. The tag name comes from
        // the element, Photo, and not from its GRAPHIC.
        LxPageItem item(UIDRef(db, frame));
        EXPECT_EQ(item.GetTagObjectType(), 6);
        EXPECT_EQ(item.GetTagObjectId(), 44);
        EXPECT_EQ(item.GetTagIndex(), 3);
        EXPECT_EQ(OvKdItemData(UIDRef(db, frame)).GetTagName(), L"Photo");
        EXPECT_EQ(item.GetStoredEiId(), 44);
    }
}

TEST_F(ContentUpdaterTest, PlaceImageWithoutAPlainPreviewNameFetchesNothing)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    // Parent steps, absolute paths and subfolders with either slash are turned down, and so is a
    // missing name. The frame is new in each round, so its empty content and its tag index 5 are
    // due to that round alone.
    for (const std::u16string preview : {u"../x.png", u"/tmp/x.png", u"sub/x.png", u"sub\\x.png", u"..", u""}) {
        const UID frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame, PMRect{0, 0, 50, 50});
        updater->PlaceImage(UIDRef(db, frame), PhotoElement(preview, {}), 5, 6, 45);
        EXPECT_EQ(Place::ContentOf(db, frame), kInvalidUID);
        // The tag is recorded all the same.
        EXPECT_EQ(LxPageItem(UIDRef(db, frame)).GetTagIndex(), 5);
    }
    // No GRAPHIC at all.
    DOMElement* bare = dom->createElement(u"Photo");
    const UID frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame, PMRect{0, 0, 50, 50});
    updater->PlaceImage(UIDRef(db, frame), bare, 8, 6, 46);
    EXPECT_EQ(LxPageItem(UIDRef(db, frame)).GetStoredEiId(), 46);
    EXPECT_TRUE(standin.Requests().empty());
    EXPECT_TRUE(LxContentUpdater::GetPlacedGraphicList(UIDRef(db, frame)).empty());
}

TEST_F(ContentUpdaterTest, CopyItemAndCopyStory)
{
    // A frame on a layer, with EI data.
    const UID source = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame, PMRect{10, 20, 110, 120});
    {
        LxPageItem item(UIDRef(db, source));
        item.SetEiType(3);
        item.SetEiId(77);
    }
    const UIDRef copy = updater->CopyItem(UIDRef(db, source));
    ASSERT_NE(copy.uid, kInvalidUID);
    EXPECT_NE(copy.uid, source);
    EXPECT_EQ(db->Get<PageItem>(copy.uid)->Parent(), db->Get<PageItem>(source)->Parent());
    const PMRect a = SpreadBoundsOf(source), b = SpreadBoundsOf(copy.uid);
    // The copy lies 20 to the right of and 20 below its source, under the same parent and with its
    // width kept, so the two do not coincide.
    EXPECT_DOUBLE_EQ(b.left, a.left + 20);
    EXPECT_DOUBLE_EQ(b.top, a.top + 20);
    EXPECT_DOUBLE_EQ(b.Width(), a.Width());
    LxPageItem copied(copy);
    EXPECT_EQ(copied.GetEiType(), 3);
    EXPECT_EQ(copied.GetStoredEiId(), 77);
    EXPECT_EQ(updater->CopyItem(UIDRef(db, kInvalidUID)).uid, kInvalidUID);

    // A story threaded through three frames.
    UID frames[3];
    for (int i = 0; i < 3; ++i)
        frames[i] = NewFrame(kTextFrameBoss, ItemShape::kRectangle, PMRect{200.0 + 110 * i, 10, 300.0 + 110 * i, 60});
    const UIDRef story = NewStory(L"Some text that runs on\rthrough frames\r", frames[0]);
    for (int i = 1; i < 3; ++i)
        ASSERT_EQ(TextCmds::ThreadFrame(story, frames[i]), kSuccess);
    {
        // Only the first frame is given EI data here, yet type 2 and id 88 are expected below from
        // each of the three copied frames.
        LxPageItem first(UIDRef(db, frames[0]));
        first.SetEiType(2);
        first.SetEiId(88);
    }
    const UIDRef copiedStory = updater->CopyStory(story);
    ASSERT_NE(copiedStory.uid, kInvalidUID);
    EXPECT_NE(copiedStory.uid, story.uid);
    const Story* text = TextModel::GetStory(db, copiedStory.uid);
    ASSERT_NE(text, nullptr);
    // CopyStory rebuilds the chain of frames but brings no text along; the source keeps its own,
    // as the check after the loop confirms.
    EXPECT_EQ(text->TextLength(), 0);
    ASSERT_EQ(text->Frames().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const UID f = text->Frames()[i];
        // Reaching the end of the search means the copied frame is none of the originals. Pairs
        // are matched by position, so a reversed chain would fail on the left edge.
        EXPECT_EQ(std::find(std::begin(frames), std::end(frames), f), std::end(frames));
        EXPECT_DOUBLE_EQ(SpreadBoundsOf(f).left, SpreadBoundsOf(frames[i]).left + 20);
        EXPECT_EQ(LxPageItem(UIDRef(db, f)).GetEiType(), 2);
        EXPECT_EQ(LxPageItem(UIDRef(db, f)).GetStoredEiId(), 88);
    }
    EXPECT_EQ(TextOf(story), L"Some text that runs on\rthrough frames\r");
    // A story without frames.
    EXPECT_EQ(updater->CopyStory(NewStory(L"alone")).uid, kInvalidUID);
}

} // namespace contentupdatertest

/*
 * Exercises placing files into frames and pointing their links elsewhere, including the error
 * texts, the link state and the text style that survives a placement. The fixture saves its
 * document in a folder of its own, because a file fetched by virtual path is expected beside the
 * document. Helpers write small images, make frames and place into them; LinkedFile then follows a
 * frame to its content and on to the linked file, which is how the tests see where a link really
 * points.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "document/TernPlacedFileUri.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Change.h"
#include "model/ItemLocks.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"
#include "output/Place.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace placerelinktest {

using namespace host;
namespace fs = std::filesystem;

class PlaceRelinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A local static is initialised once per process, so the library is set up by the first
        // test and not again. The comma expression supplies a value because InitializeMagick
        // returns none.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        doc = session->NewDocument(DocumentSetup{});
        db = doc.db;
        fs::create_directories(Dir() / "doc");
        // Gives the document a location on disk; the virtual path test expects its downloads in
        // this same folder.
        LxDocument(doc).SaveAs((Dir() / "doc" / "page.indd").wstring());
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    // Writes a 4 x 3 red image, creating the folder if needed, and returns the full path. The
    // format follows from the extension in the name.
    fs::path Image(const fs::path& folder, const std::string& name) const
    {
        fs::create_directories(folder);
        Magick::Image image(Magick::Geometry(4, 3), Magick::Color("red"));
        image.write((folder / name).string());
        return folder / name;
    }
    LxPageItem NewFrame(ClassID cls, ItemShape shape)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), cls, PMRect{0, 0, 100, 100}, shape,
                                          &uid),
                  kSuccess);
        return LxPageItem(UIDRef(db, uid));
    }
    // A graphic frame showing the image.
    LxPageItem Placed(const fs::path& image)
    {
        LxPageItem frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
        EXPECT_TRUE(frame.PlaceFile(image.wstring(), false, false));
        return frame;
    }
    // Compares as text with fs::path::wstring(), so callers must pass the path in the same
    // spelling that was placed.
    std::wstring LinkedFile(const KdPageItem& frame) const
    {
        return Links::FileOf(db, Place::ContentOf(db, frame.GetUIDRef().uid)).wstring();
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
    Database* db = nullptr;
};

TEST_F(PlaceRelinkTest, RelinkResultsAndErrorTexts)
{
    // The same file name exists in old and new, so a relink that is given just the folder new can
    // find its counterpart.
    const fs::path original = Image(Dir() / "old", "pic.png");
    (void)Image(Dir() / "new", "pic.png");
    fs::create_directories(Dir() / "empty");
    // A folder whose entry cannot be read: a loop of links.
    fs::create_directories(Dir() / "loop");
    // Link and target are the same path, so resolving it never ends and the system reports an
    // error. The text expected in the table below is the system's own wording for it.
    fs::create_symlink(Dir() / "loop" / "pic.png", Dir() / "loop" / "pic.png");

    // The wrapper outlives its item: it still holds the UID after the deletion, which is the state
    // the first case needs.
    LxPageItem deleted = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(deleted.GetUIDRef())), kSuccess);
    LxPageItem empty = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
    // Starts as a plain rectangle and is reassigned to the group that contains it. The group does
    // have a child, so it gets past the child count error and fails at the link list.
    LxPageItem group = NewFrame(kSplineItemBoss, ItemShape::kRectangle);
    {
        UIDList pair(db);
        pair.push_back(group.GetUIDRef().uid);
        pair.push_back(NewFrame(kSplineItemBoss, ItemShape::kRectangle).GetUIDRef().uid);
        UID g = kInvalidUID;
        ASSERT_EQ(LayoutCmds::GroupItems(pair, &g), kSuccess);
        group = LxPageItem(UIDRef(db, g)); // its first child has no link
    }
    LxPageItem noResource = Placed(original);
    {
        DatabaseTransaction transaction(db);
        const UID content = Place::ContentOf(db, noResource.GetUIDRef().uid);
        // Deletes the resource and leaves the link that refers to it, so the failure comes one
        // step later than for content without a link.
        db->DeleteUID(Links::GetLink(db, Links::LinksOf(db, content).front())->GetResource());
    }

    // text is a folder to search when fullPath is false, and the file itself when it is true.
    struct Case {
        const char* what;
        LxPageItem* item;
        std::wstring text;
        bool fullPath;
        bool result;
        std::wstring error;
        std::wstring linkedAfter; // empty: not checked
    };
    // Each case gets a frame of its own, since a successful relink changes the link and would
    // spoil the starting point of the next case.
    LxPageItem byFolder = Placed(original), byPath = Placed(original), same = Placed(original),
               missing = Placed(original), loop = Placed(original), emptyPath = Placed(original),
               missingFile = Placed(original);
    // The first four cases lack the item, its child, the link and the resource in turn, so there
    // is no linked file to compare afterwards. The later failures must leave the link on
    // old/pic.png. Relinking to the file already linked counts as success.
    Case cases[] = {
        {"deleted item", &deleted, (Dir() / "new").wstring(), false, false, L"Invalid page item ref", L""},
        {"empty frame", &empty, (Dir() / "new").wstring(), false, false, L"Invalid page item child count", L""},
        {"content without link", &group, (Dir() / "new").wstring(), false, false, L"Invalid page item link list", L""},
        {"resource gone", &noResource, (Dir() / "new").wstring(), false, false, L"Invalid page item link resource", L""},
        {"folder without the file", &missing, (Dir() / "empty").wstring(), false, false, L"File not found",
         original.wstring()},
        {"unreadable entry", &loop, (Dir() / "loop").wstring(), false, false,
         L"Too many levels of symbolic links", original.wstring()},
        {"empty full path", &emptyPath, L"", true, false, L"Invalid file to resource id", original.wstring()},
        {"full path of no file", &missingFile, (Dir() / "new" / "gone.png").wstring(), true, false, L"File not found",
         original.wstring()},
        {"by folder", &byFolder, (Dir() / "new").wstring(), false, true, L"", (Dir() / "new" / "pic.png").wstring()},
        {"by full path", &byPath, (Dir() / "new" / "pic.png").wstring(), true, true, L"",
         (Dir() / "new" / "pic.png").wstring()},
        {"same file", &same, (Dir() / "old").wstring(), false, true, L"", original.wstring()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a failure code, so the check for kSuccess below proves that the code was
        // reset, even in the cases where Relink returns false.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        EXPECT_EQ(c.item->Relink(c.text, c.fullPath), c.result);
        EXPECT_EQ(c.item->GetLastError(true), c.error);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
        if (!c.linkedAfter.empty()) { EXPECT_EQ(LinkedFile(*c.item), c.linkedAfter); }
    }
}

TEST_F(PlaceRelinkTest, LinkQueries)
{
    const fs::path image = Image(Dir() / "old", "pic.png");
    LxPageItem empty = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
    LxPageItem placed = Placed(image);
    EXPECT_FALSE(empty.HasLink());
    // A frame without a link passes the state check, so a true result here does not mean that a
    // link exists. HasLink answers that.
    EXPECT_TRUE(empty.CheckLinkState());
    EXPECT_FALSE(empty.HasLinkOfType());
    EXPECT_TRUE(placed.HasLink());
    EXPECT_TRUE(placed.CheckLinkState());
    EXPECT_EQ(TernGetPlacedFileUri(placed), LinkUtils::FileToURI(image));
    EXPECT_EQ(TernGetPlacedFileUri(empty), L"");
    EXPECT_EQ(TernGetPlacedFileUri(NewFrame(kTextFrameBoss, ItemShape::kRectangle)), L"");
    EXPECT_EQ(TernGetPlacedFileUri(KdPageItem()), L"");
    // Uses a separate file, so that removing the first image below concerns the linked frame
    // alone.
    LxPageItem embedded = Placed(Image(Dir() / "embedded", "pic.png"));
    const UID embeddedContent = Place::ContentOf(db, embedded.GetUIDRef().uid);
    ASSERT_EQ(Links::Embed(UIDRef(db, Links::LinksOf(db, embeddedContent).front())), kSuccess);
    EXPECT_EQ(TernGetPlacedFileUri(embedded), L"") << "an embedded link has no file to report";
    // With the file gone and the resource state refreshed, the link still exists but its state
    // check fails: the two queries are independent.
    fs::remove(image);
    const UID content = Place::ContentOf(db, placed.GetUIDRef().uid);
    (void)Links::RefreshState(db, Links::GetLink(db, Links::LinksOf(db, content).front())->GetResource());
    EXPECT_TRUE(placed.HasLink());
    EXPECT_FALSE(placed.CheckLinkState());
}

TEST_F(PlaceRelinkTest, PlacingIsRefusedOnLockedContent)
{
    const fs::path image = Image(Dir() / "old", "pic.png");
    LxPageItem frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
    frame.SetLocked(true);
    ASSERT_TRUE(frame.IsContentLocked());
    EXPECT_FALSE(frame.PlaceFile(image.wstring(), false, true));
    // The refusal must leave the frame empty, not merely return false.
    EXPECT_EQ(Place::ContentOf(db, frame.GetUIDRef().uid), kInvalidUID);
    frame.SetLocked(false);
    // The same call with the same arguments now succeeds, which shows that the lock was the reason
    // for the refusal.
    EXPECT_TRUE(frame.PlaceFile(image.wstring(), false, true));
    EXPECT_NE(Place::ContentOf(db, frame.GetUIDRef().uid), kInvalidUID);
}

TEST_F(PlaceRelinkTest, KeepingTheTextStyleRestylesOnlyRootAndDefaultRuns)
{
    UID s = kInvalidUID, t = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"S", {}, kInvalidUID, kInvalidUID, &s), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"T", {}, kInvalidUID, kInvalidUID, &t), kSuccess);
    LxPageItem frame = NewFrame(kTextFrameBoss, ItemShape::kRectangle);
    UID storyUid = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
    ASSERT_EQ(TextCmds::ThreadFrame(UIDRef(db, storyUid), frame.GetUIDRef().uid), kSuccess);
    const UIDRef story(db, storyUid);
    // Positions: "one" and its return take 0 to 3, "two" and its return 4 to 7, "three" 8 to 12.
    // Styling 4 characters from 0 and 5 from 8 leaves the middle paragraph in the root style, so
    // position 5 probes the root run and 9 the T run.
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one\rtwo\rthree"), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 4, s, true), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 8, 5, t, true), kSuccess);
    EXPECT_EQ(frame.GetLeadingTextStyle(), s);
    // A frame that holds no text has no leading style and reports kInvalidUID.
    EXPECT_EQ(NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame).GetLeadingTextStyle(), kInvalidUID);

    // Restoring over [S, root, T]: the root run takes S, T stays.
    const Story* text = TextModel::GetStory(db, story.uid);
    ASSERT_EQ(text->ParaStyleAt(5), TextModel::GetWorkspace(db)->RootParaStyle());
    frame.RestoreTextStyle(s);
    EXPECT_EQ(text->ParaStyleAt(5), s);
    EXPECT_EQ(text->ParaStyleAt(9), t);

    // A placed text file (in the root style) takes the story's leading style.
    ASSERT_EQ(TextCmds::ApplyStyle(story, 8, 5, TextModel::GetWorkspace(db)->RootParaStyle(), true), kSuccess);
    const fs::path file = Dir() / "copy.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before PlaceFile reads it.
    std::ofstream(file) << "first\nsecond\n";
    ASSERT_TRUE(frame.PlaceFile(file.wstring(), true, false));
    // Looks the story up again through the frame, so the check holds whether placing kept the old
    // story or put another in its place.
    text = TextModel::GetStory(db, TextModel::StoryOfFrame(db, frame.GetUIDRef().uid));
    ASSERT_NE(text, nullptr);
    for (int32_t pos = 0; pos < text->TextLength(); ++pos) EXPECT_EQ(text->ParaStyleAt(pos), s) << pos;
}

TEST_F(PlaceRelinkTest, VirtualPathFilePlacing)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    LxPageItem frame = NewFrame(kSplineItemBoss, ItemShape::kGraphicFrame);
    // Without id or without name: nothing asked.
    for (const auto& [id, name] : {std::pair{0, L"a.png"}, std::pair{4, L""}}) {
        frame.SetVirtualPathId(id);
        frame.SetTagRegistration(name);
        EXPECT_FALSE(frame.PlaceVirtualPathFile(false));
    }
    EXPECT_TRUE(standin.Requests().empty());

    // A download that cannot be placed.
    const fs::path server = Dir() / "server";
    fs::create_directories(server);
    std::ofstream((server / "junk.png").string()) << "not an image";
    ternpeers::StandinAnswer junk;
    junk.files = {(server / "junk.png").string()};
    // The answer must be queued before the frame asks for its file.
    standin.Queue(187, junk);
    frame.SetVirtualPathId(4);
    // The last part of this path, junk.png, is the file name expected in the document's folder.
    frame.SetTagRegistration(L"/art/junk.png");
    try {
        (void)frame.PlaceVirtualPathFile(false);
        // Reached if nothing was thrown. FAIL records the failure and returns, so the catch block
        // is not involved.
        FAIL() << "no exception";
    } catch (const OvImportImageException& e) {
        // get_error_info yields null when the exception carries no such detail, hence the fatal
        // check before the pointer is used.
        const std::string* message = boost::get_error_info<TernExcInfo>(e);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(*message, "Placing: " + (Dir() / "doc" / "junk.png").string());
    }

    // A file that can.
    ternpeers::StandinAnswer art;
    art.files = {Image(server, "art.png").string()};
    standin.Queue(187, art);
    // The frame is the one whose placement just failed; keeping its id and changing the name is
    // enough to try again.
    frame.SetTagRegistration(L"/art/art.png");
    EXPECT_TRUE(frame.PlaceVirtualPathFile(false));
    // The link points at the copy beside the document, not at the file in the server folder.
    EXPECT_EQ(LinkedFile(frame), (Dir() / "doc" / "art.png").wstring());
}

} // namespace placerelinktest

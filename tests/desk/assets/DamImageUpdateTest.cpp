// The DAM image update: its dialog, one download per binary, the relinks by scope and
// image type, the checked-out rule of system documents, relink failures and TernCore's
// placing flag.
#include "DamTestSupport.h"

#include "TernDAMImageUpdater.h"
#include "TernDAMUpdateDlg.h"

#include "document/ITernModelUtils.h"

#include "ui/LinksPanelSelection.h"

#include <map>

namespace damimageupdatetest {

using damtest::MakeFile;
using damtest::fs::path;

class DamImageUpdateTest : public damtest::DamDocumentTest {
protected:
    // Reads the flag from the workspace of the session. It also answers false if the interface is
    // not there, so a false result alone does not prove that the flag was ever set.
    bool Placing()
    {
        host::InterfacePtr<ITernModelUtils> utils(desk.session.GetWorkspace());
        return utils && utils->IsPlacing();
    }
};

// The radios form two groups, scope and image type, and a click in one must leave the other alone.
// The steps build on each other: after rbEpsImages gives type 1, rbLinksPanel moves the scope to 3
// and the type is still 1, until rbAllTypes sets it to 2.
TEST_F(DamImageUpdateTest, DialogStartsWithAllItemsOfAllTypesAndFollowsItsRadios)
{
    TernDAMUpdateDlg dialog;
    EXPECT_EQ(dialog.getWidth(), 445);
    EXPECT_EQ(dialog.getHeight(), 160);
    EXPECT_EQ(dialog.GetScope(), TernDAMUpdateDlg::kAllItems);
    EXPECT_EQ(dialog.GetImageType(), TernDAMUpdateDlg::kAllTypes);
    const struct {
        const char* radio;
        int32_t scope, type;
    } steps[] = {{"rbSelectedItems", 1, 2}, {"rbEpsImages", 1, 1}, {"rbLinksPanel", 3, 1},
                 {"rbAllTypes", 3, 2},      {"rbAllItems", 2, 2}};
    for (const auto& step : steps) {
        juce::Button* radio = nullptr;
        // Looks through the direct children only, by component name; the cast leaves null if that
        // child is not a button.
        for (juce::Component* child : dialog.getChildren())
            if (child->getName() == step.radio) radio = dynamic_cast<juce::Button*>(child);
        ASSERT_NE(radio, nullptr) << step.radio;
        radio->setToggleState(true, juce::sendNotification);
        EXPECT_EQ(dialog.GetScope(), step.scope) << step.radio;
        EXPECT_EQ(dialog.GetImageType(), step.type) << step.radio;
    }
}

TEST_F(DamImageUpdateTest, CancelChangesNothingAndDownloadsNothing)
{
    MakeFile(Dir() / "img" / "old.png");
    NewDocument();
    LxPageItem frame = AddFrame(Dir() / "img" / "old.png", 903);
    // The scripted answer 0 cancels the dialog, as 1 confirms it in the next test. Run shows the
    // dialog first and must then stop before any request or relink.
    desk.dialogs.answers = {0};
    TernDAMImageUpdater(doc).Run();
    EXPECT_TRUE(InterchangeRequests(terntest::DeskServer().Requests()).empty());
    EXPECT_EQ(LinkedFile(frame), Dir() / "img" / "old.png");
    EXPECT_EQ(frame.GetBinaryId(), 903);
    EXPECT_FALSE(Placing());
}

// The ten frames share binary 903, so the expected request list holds that id once, while every
// frame has to point to the new file and keep its id.
TEST_F(DamImageUpdateTest, TenFramesOfOneBinaryDownloadItOnceAndRelinkEach)
{
    MakeFile(Dir() / "img" / "old.png");
    MakeFile(Dir() / "server" / "photo-1.png", "30x20", "blue");
    NewDocument();
    std::vector<LxPageItem> frames;
    for (int i = 0; i < 10; ++i) frames.push_back(AddFrame(Dir() / "img" / "old.png", 903));
    // One answer is queued because one download is expected for all ten frames.
    QueueInterchange(Dir() / "server" / "photo-1.png");
    desk.dialogs.answers = {1};
    TernDAMImageUpdater(doc).Run();

    EXPECT_EQ(InterchangeRequests(terntest::DeskServer().Requests()), std::vector<int>{903});
    for (const LxPageItem& frame : frames) {
        // The downloaded file lands in the document's folder under the name the server gave it,
        // not beside the old image.
        EXPECT_EQ(LinkedFile(frame), Dir() / "doc" / "photo-1.png");
        EXPECT_EQ(frame.GetBinaryId(), 903) << "the placing flag keeps the binary id";
    }
    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_FALSE(Placing());
}

// Which frames an update takes: by image type, without binary id, without placed link,
// and by the EIs a system document holds checked out.
TEST_F(DamImageUpdateTest, FramesTakenByTypeBinaryLinkAndCheckOut)
{
    MakeFile(Dir() / "img" / "old.png");
    MakeFile(Dir() / "img" / "old.eps");
    MakeFile(Dir() / "server" / "new.png", "30x20", "blue");
    // Both kSystem and kReadOnly give the document an id. They differ in the rule for checked-out
    // EIs, which applies only while the document can be written.
    enum DocState { kLocal, kSystem, kReadOnly };
    struct Frame {
        const char* file; // placed file in img/, or none
        int32_t binary, ei;
        bool locked;
        bool relinked;     // to the downloaded file
        int32_t binaryAfter;
    };
    // The image type is judged by the file placed now: with EPS only, old.eps is taken although
    // its replacement is new.png. In the system document the frame of EI 21 is relinked, while
    // that of EI 22 is skipped and binary 911 is not even requested. A frame without a placed link
    // does cause a download, but gets no link and ends with binary id 0.
    const struct {
        const char* what;
        DocState state;
        int32_t imageType;
        std::vector<Frame> frames;
        std::vector<int> downloads;
    } cases[] = {
        {"all types", kLocal, 2, {{"old.png", 910, 0, false, true, 910}, {"old.eps", 911, 0, false, true, 911}}, {910, 911}},
        {"EPS only", kLocal, 1, {{"old.png", 910, 0, false, false, 910}, {"old.eps", 911, 0, false, true, 911}}, {911}},
        {"no binary id", kLocal, 2, {{"old.png", 0, 0, false, false, 0}}, {}},
        {"no placed link loses its id", kLocal, 2, {{nullptr, 912, 0, false, false, 0}}, {912}},
        {"system document: EI not checked out", kSystem, 2,
         {{"old.png", 910, 21, false, true, 910}, {"old.png", 911, 22, false, false, 911}}, {910}},
        {"system document: locked frame without EI", kSystem, 2, {{"old.png", 910, 0, true, false, 910}}, {}},
        {"read-only document: every EI", kReadOnly, 2,
         {{"old.png", 910, 22, false, true, 910}, {"old.png", 911, 0, true, true, 911}}, {910, 911}},
        {"local document: every EI", kLocal, 2, {{"old.png", 910, 22, false, true, 910}}, {910}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        if (c.state != kLocal) {
            ASSERT_TRUE(doc.SetDocumentId(301));
            doc.SetKind(1);
            // EI 21 is the one held checked out, EI 22 the one that is not; the cases refer to
            // them by these numbers.
            doc.SetEiInfo(21, 21, 0, true, true);
            doc.SetEiInfo(22, 22, 0, false, false);
            doc.SetReadOnly(c.state == kReadOnly);
        }
        std::vector<LxPageItem> frames;
        for (const Frame& f : c.frames) {
            frames.push_back(AddFrame(f.file ? Dir() / "img" / f.file : path(), f.binary, f.ei));
            // Without an EI the lock decides: in a writable system document a locked frame is
            // passed over, in a read-only one it is relinked like the others.
            if (f.locked) frames.back().SetLocked(true);
        }
        // One answer per expected download, so a frame taken wrongly would show up as an extra
        // request.
        for (size_t i = 0; i < c.downloads.size(); ++i) QueueInterchange(Dir() / "server" / "new.png");
        // Calls Update directly, which leaves out the dialog and takes scope and type as
        // arguments.
        TernDAMImageUpdater(doc).Update(TernDAMUpdateDlg::kAllItems, c.imageType);

        EXPECT_EQ(InterchangeRequests(terntest::DeskServer().Requests()), c.downloads);
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = c.frames[i];
            // A relinked frame shows the download, an untouched one its old file, and a frame that
            // never had a file an empty path.
            const path expected = f.relinked ? Dir() / "doc" / "new.png" : f.file ? Dir() / "img" / f.file : path();
            EXPECT_EQ(LinkedFile(frames[i]), expected) << "frame " << i;
            EXPECT_EQ(frames[i].GetBinaryId(), f.binaryAfter) << "frame " << i;
        }
        EXPECT_TRUE(desk.Messages().empty());
        EXPECT_EQ(desk.session.CloseDocument(doc.GetUIDRef().db), host::kSuccess);
        // The fixture lives through the whole loop while each case gets a new document, so its
        // member has to be reset by hand after the old document is closed.
        mFrames = 0;
    }
}

// The answers are used in the order of the frames: 920 gets a name without a file, 921 a real
// file, 922 no name at all. Only the first is an error and gives a message; the last is skipped
// silently, and the failure before it does not keep 921 from being relinked.
TEST_F(DamImageUpdateTest, FailedRelinkNamesThePathAndTheErrorAndGoesOn)
{
    MakeFile(Dir() / "img" / "old.png");
    MakeFile(Dir() / "server" / "new.png", "30x20", "blue");
    NewDocument();
    LxPageItem lost = AddFrame(Dir() / "img" / "old.png", 920);
    LxPageItem kept = AddFrame(Dir() / "img" / "old.png", 921);
    LxPageItem none = AddFrame(Dir() / "img" / "old.png", 922);
    QueueInterchange(path(), L"gone.png"); // named, never sent: the relink fails
    QueueInterchange(Dir() / "server" / "new.png");
    QueueInterchange(path(), L""); // no interchange file: passed over
    TernDAMImageUpdater(doc).Update(TernDAMUpdateDlg::kAllItems, TernDAMUpdateDlg::kAllTypes);

    const std::vector<std::wstring> messages = desk.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::wstring gone = (Dir() / "doc" / "gone.png").wstring();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The error text after the line break is not compared, only required to be there.
    EXPECT_EQ(messages[0].rfind(L"Error placing: " + gone + L"\n", 0), 0u) << messages[0];
    EXPECT_GT(messages[0].size(), (L"Error placing: " + gone + L"\n").size()) << "the frame's error text";
    EXPECT_EQ(desk.dialogs.calls.back().icon, kOvIconWarning);
    EXPECT_EQ(desk.dialogs.calls.back().title, juce::String("Tern"));
    EXPECT_EQ(LinkedFile(lost), Dir() / "img" / "old.png");
    EXPECT_EQ(LinkedFile(kept), Dir() / "doc" / "new.png");
    EXPECT_EQ(LinkedFile(none), Dir() / "img" / "old.png");
    // A failed relink leaves both the old link and the binary id, so the frame can be updated
    // again later.
    EXPECT_EQ(lost.GetBinaryId(), 920);
    EXPECT_FALSE(Placing()) << "cleared after a failure too";
}

TEST_F(DamImageUpdateTest, LinksPanelSelectionTakesFramesInSelectionOrder)
{
    MakeFile(Dir() / "img" / "old.png");
    MakeFile(Dir() / "server" / "new.png", "30x20", "blue");
    NewDocument();
    std::vector<LxPageItem> frames;
    for (int32_t binary : {930, 931, 932}) frames.push_back(AddFrame(Dir() / "img" / "old.png", binary));
    host::Database* db = doc.GetUIDRef().db;
    // The link belongs to the image inside the frame, not to the frame, hence the step to the
    // first child before its first link is taken.
    auto linkOf = [&](const LxPageItem& frame) {
        return host::Links::LinksOf(db, db->Get<host::PageItem>(frame.GetUIDRef().uid)->ChildUID(0)).at(0);
    };
    host::UIDList selected(db);
    // Out of document order and with one frame twice on purpose: the collected list has to keep
    // both the order and the repeat.
    for (size_t i : {2, 0, 2}) selected.push_back(linkOf(frames[i]));
    ASSERT_TRUE(host::LinksPanelSelection::Select(selected));

    std::vector<LxPageItem> collected;
    TernDAMImageUpdater::CollectLinksPanelSelection(collected);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(collected[0], frames[2]);
    EXPECT_EQ(collected[1], frames[0]);
    EXPECT_EQ(collected[2], frames[2]);

    QueueInterchange(path(), L"gone.png");
    QueueInterchange(Dir() / "server" / "new.png");
    TernDAMImageUpdater(doc).Update(TernDAMUpdateDlg::kLinksPanelSelection, TernDAMUpdateDlg::kAllTypes);
    // The repeat does not cause a second download: 2, 0, 2 becomes requests for 932 and 930. So
    // the answer without a file goes to 932 and the real file to 930.
    EXPECT_EQ(InterchangeRequests(terntest::DeskServer().Requests()), (std::vector<int>{932, 930}));
    // Relinking runs per list entry, not per binary, so the failed frame is tried and reported
    // twice after a single request.
    EXPECT_EQ(desk.Messages().size(), 2u) << "the frame listed twice fails twice";
    EXPECT_EQ(LinkedFile(frames[0]), Dir() / "doc" / "new.png");
    // Frame 1 was not selected and keeps its old file, even though it is in the same document.
    EXPECT_EQ(LinkedFile(frames[1]), Dir() / "img" / "old.png");
}

} // namespace damimageupdatetest

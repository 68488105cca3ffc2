// TernDesk's responders to document and link signals, driven through the host's own
// signals: copies written and opened again, the image relink on open, link updates.
#include "content/COvLxTagIterator.h"
#include "ContentManager/LxXMLContent.h"
#include "DeskSession.h"
#include "DocWchResponder.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/IOvTransDocData.h"
#include "ITernContentManager.h"
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "OvLocalLoginDocData.h"
#include "OvLocalLoginUtils.h"
#include "OvPasswordVerifier.h"
#include "OvSerializer.h"
#include "ProcessStandin.h"
#include "TernClientConfig.h"
#include "TernIDs.h"
#include "document/TernInsPointIterator.h"

#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Place.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace responderstest {

namespace fs = boost::filesystem;

// KeepsSystemData compares a document's id with this one to choose between its two complete sets
// of expected values, so the id has to differ from what a stripped copy reports.
constexpr int kDocumentId = 301;

// Adds data tags and insertion points over the full length of each story in the database. The
// system document below gives 2, one of each, and a stripped copy gives 0. Both kinds share one
// counter, so the result does not tell which of them is left.
int CountTagsAndPoints(host::Database* db)
{
    int count = 0;
    for (host::UID uid : host::TextModel::Stories(db)) {
        const host::Story* story = host::TextModel::GetStory(db, uid);
        if (!story)
            continue;
        const host::TextRange range(host::UIDRef(db, uid), 0, story->TextLength());
        COvLxTagIterator tags(range);
        while (tags.Next())
            ++count;
        TernInsPointIterator points(range);
        while (points.Next(false))
            ++count;
    }
    return count;
}

// The fixture builds its paths with Boost while the host session takes standard ones; the
// conversion goes through the narrow string form.
std::filesystem::path Std(const fs::path& p) { return std::filesystem::path(p.string()); }

// Sets IMPORT values in the process's configuration for the scope; the file as it was
// afterwards.
class ImportConfig {
public:
    // Keeps the whole text of the file, writes it back with an IMPORT section appended, and
    // reloads the shared configuration so that code reading the instance sees the values. An empty
    // folder gives a "reimportpath=" line with nothing after it.
    ImportConfig(bool reimport, const std::wstring& folder)
        : mFile(terntest::ProcessStandin().home.Path() / "TernClient.cfg")
    {
        std::ifstream in(mFile.string());
        std::ostringstream text;
        text << in.rdbuf();
        mSaved = text.str();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Load reads the file.
        std::ofstream(mFile.string()) << mSaved << "\n[IMPORT]\nreimportimages=" << (reimport ? "true" : "false")
                                      << "\nreimportpath=" << fs::path(folder).string() << "\n";
        TernClientConfig::Instance().Load();
    }
    // Runs at the end of each loop pass in the relink test, and also when a failed ASSERT leaves
    // the test early, so the values do not reach later tests. The reload is needed as well, since
    // the instance would otherwise keep the IMPORT values in memory.
    ~ImportConfig()
    {
        std::ofstream(mFile.string()) << mSaved;
        TernClientConfig::Instance().Load();
    }

private:
    fs::path mFile;
    std::string mSaved;
};

class RespondersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responders have to be registered before any signal is sent, including the one on the
        // next line.
        desk.session.RegisterServices(host::PluginID(tern::kTernDeskPrefix));
        // The remembered copy URLs are read through static functions, so they do not belong to one
        // session and could carry over from an earlier test.
        desk.session.Signal(host::ServiceID(3606), host::UIDRef::gNull); // no copy remembered
    }

    fs::path Dir() const { return fs::path(desk.home.Path().string()); }

    // A saved system document kept open: document id, kind, an EI, a page record, a locked
    // text frame of the EI whose story carries a data tag and an insertion point.
    LxDocument MakeSystemDocument(const fs::path& file)
    {
        LxDocument doc = desk.NewSavedDocument(file, 1);
        EXPECT_TRUE(doc.IsValid());
        EXPECT_TRUE(doc.SetDocumentId(kDocumentId));
        doc.SetKind(1);
        doc.SetEiInfo(21, 21, 501, true, true);
        std::vector<LxPage> pages;
        doc.GetPages(pages);
        // The page record gets the same 501 that the EI information above was given;
        // KeepsSystemData looks for it on the first page.
        OvKdPageData(pages[0].GetUIDRef()).SetPageId(501);

        host::Database* db = doc.GetUIDRef().db;
        host::UID frame = 0;
        // Nothing else here gives the frame EI 21 and box 7, which KeepsSystemData expects, so
        // they come with the frame made by this helper.
        const host::UIDRef story = terntest::AddTaggedTextFrame(db, &frame);
        host::InterfacePtr<ITernTagUtils> tags(desk.session.GetWorkspace());
        int32_t at = 8;
        EXPECT_EQ(tags->InsertInsPoint(story, at, 44), host::kSuccess);
        // Proves the starting count, without which a count of 0 in a stripped copy would show
        // nothing.
        EXPECT_EQ(CountTagsAndPoints(db), 2);
        LxPageItem(host::UIDRef(db, frame)).SetLocked(true);
        doc.SaveData();
        EXPECT_TRUE(doc.Save());
        return doc;
    }

    host::Database* Open(const fs::path& file)
    {
        const host::UIDRef ref = desk.session.OpenDocument(Std(file));
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed open is
        // only recorded here, and callers that go on to use the database check the pointer
        // themselves.
        EXPECT_FALSE(ref.IsNull()) << file;
        return ref.db;
    }

    // Whether an opened copy still carries the system document's data; it carries all or none.
    bool KeepsSystemData(host::Database* db)
    {
        LxDocument doc((host::UIDRef(db, db->GetRootUID())));
        std::vector<LxPage> pages;
        doc.GetPages(pages);
        std::vector<LxPageItem> items;
        doc.GetPageItems(items, true, false, true, true);
        // The frame itself stays in a stripped copy and loses only its data, so one item is
        // expected in both cases.
        EXPECT_EQ(items.size(), 1u);
        std::set<int32_t> eis;
        doc.GetEiIds(eis);
        // The document id alone decides which outcome is expected, and the checks after it must
        // agree. A kept document has kind 1, one EI, page 501, a locked frame of EI 21 and box 7,
        // and a count of 2; a stripped one has zeros throughout and an unlocked frame. A
        // half-stripped document therefore fails whichever value is returned.
        const bool kept = doc.GetDocumentId() == kDocumentId;
        EXPECT_EQ(doc.GetKind(), kept ? 1 : 0);
        EXPECT_EQ(eis.size(), kept ? 1u : 0u);
        EXPECT_EQ(OvKdPageData(pages.at(0).GetUIDRef()).GetPageId(), kept ? 501 : 0);
        for (const LxPageItem& item : items) {
            EXPECT_EQ(item.GetEiId(), kept ? 21 : 0);
            EXPECT_EQ(item.GetBoxId(), kept ? 7 : 0);
            EXPECT_EQ(item.IsContentLocked(), kept);
        }
        EXPECT_EQ(CountTagsAndPoints(db), kept ? 2 : 0);
        return kept;
    }

    terntest::DeskSession desk;
};

TEST_F(RespondersTest, PlainCopiesLoseTheSystemDataOwnCopiesKeepIt)
{
    LxDocument doc = MakeSystemDocument(Dir() / "Paginas" / "doc.indd");
    host::Database* db = doc.GetUIDRef().db;
    const fs::path plain = Dir() / "plain.indd", own = Dir() / "own.indd", later = Dir() / "later.indd";

    // Written before the extra flag is set, so this copy is remembered as the plain one.
    ASSERT_EQ(desk.session.SaveDocumentCopy(db, Std(plain)), host::kSuccess);
    host::InterfacePtr<IOvTransDocData> transient(doc.GetUIDRef(), tern::IID_IOVTRANSDOCDATA);
    ASSERT_TRUE(transient);
    // The flag is raised only around the next copy and is what makes it an own copy. Both copies
    // come from the same open document, so nothing else distinguishes them.
    transient->SetExtraFlag(true);
    ASSERT_EQ(desk.session.SaveDocumentCopy(db, Std(own)), host::kSuccess);
    transient->SetExtraFlag(false);
    // Both addresses are held at once: writing the own copy did not replace the remembered plain
    // one.
    EXPECT_EQ(DocWchResponder::GetPlainCopyURL(), host::LinkUtils::FileToURI(Std(plain)));
    EXPECT_EQ(DocWchResponder::GetOwnCopyURL(), host::LinkUtils::FileToURI(Std(own)));

    // The data goes when the remembered copy is opened, not when it is written; the last check of
    // this test shows that, where a plain copy is opened after being forgotten and still has its
    // data.
    EXPECT_FALSE(KeepsSystemData(Open(plain)));
    EXPECT_TRUE(KeepsSystemData(Open(own)));
    EXPECT_TRUE(KeepsSystemData(db)) << "the original is untouched";

    // Forgotten: a copy opened afterwards is left as it is.
    ASSERT_EQ(desk.session.SaveDocumentCopy(db, Std(later)), host::kSuccess);
    // Has to come between writing the copy and opening it. The flag is off again, so without this
    // signal the copy would count as plain and be stripped on opening.
    desk.session.Signal(host::ServiceID(3606), host::UIDRef::gNull);
    EXPECT_TRUE(DocWchResponder::GetPlainCopyURL().empty());
    EXPECT_TRUE(DocWchResponder::GetOwnCopyURL().empty());
    EXPECT_TRUE(KeepsSystemData(Open(later)));
}

TEST_F(RespondersTest, OpenedDocumentsRelinkTheirImagesOnlyWithAFolder)
{
    const fs::path original = Dir() / "images" / "pic.png", folder = Dir() / "reimport";
    fs::create_directories(original.parent_path());
    fs::create_directories(folder);
    int status = -1;
    terntest::RunCapture("gm convert -size 20x10 xc:red '" + original.string() + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    // The copy has the same file name as the original, which is how the third case finds its
    // expected target. The original stays where it is, so a changed link comes from the settings
    // and not from a missing file.
    fs::copy_file(original, folder / "pic.png");

    LxDocument doc = desk.NewSavedDocument(Dir() / "doc.indd", 1);
    host::Database* db = doc.GetUIDRef().db;
    host::UID frame = 0;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]), host::kSplineItemBoss,
                                           host::PMRect(10, 10, 200, 200), host::ItemShape::kGraphicFrame, &frame),
              host::kSuccess);
    ASSERT_EQ(host::Place::PlaceFileInFrame(db, Std(original), frame), host::kSuccess);
    ASSERT_TRUE(doc.Save());
    // The relink happens on open, so the document must be saved with its link to the original and
    // closed before the cases start.
    ASSERT_EQ(desk.session.CloseDocument(db), host::kSuccess);

    // Follows the document's first link to its resource and turns the resource's URI into a path.
    // The document holds one placed image, so the first link is the one under test.
    auto linkedFile = [](host::Database* opened) {
        const host::UID link = host::Links::AllLinks(opened).at(0);
        const host::DataLink* l = host::Links::GetLink(opened, link);
        return fs::path(host::LinkUtils::URIToFile(host::Links::GetResource(opened, l->GetResource())->GetURI()).string());
    };
    // The switch and the folder are both needed: either one alone leaves the link on the original.
    // The case that does relink stands last, so nothing it leaves behind can affect the other two.
    const struct {
        bool reimport;
        std::wstring folder;
        fs::path expected;
    } cases[] = {
        {true, L"", original},
        {false, folder.wstring(), original},
        {true, folder.wstring(), folder / "pic.png"},
    };
    for (const auto& c : cases) {
        // Must be set before the document is opened, because the settings take effect during the
        // open.
        ImportConfig config(c.reimport, c.folder);
        host::Database* opened = Open(Dir() / "doc.indd");
        ASSERT_TRUE(opened);
        EXPECT_EQ(linkedFile(opened), c.expected) << c.reimport << " " << fs::path(c.folder);
        ASSERT_EQ(desk.session.CloseDocument(opened), host::kSuccess);
    }
}

TEST_F(RespondersTest, UpdatedLinksOfTaggedFramesMarkTheirNodeModified)
{
    const fs::path image = Dir() / "pic.png";
    // A failed ASSERT in here returns from the lambda only, so the test itself goes on after
    // recording the failure.
    auto writeImage = [&](const char* size) {
        int status = -1;
        terntest::RunCapture(std::string("gm convert -size ") + size + " xc:red '" + image.string() + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
    };
    writeImage("20x10");
    LxDocument doc = desk.NewSavedDocument(Dir() / "doc.indd", 1);
    host::Database* db = doc.GetUIDRef().db;
    const host::UIDRef spread(db, host::GetDocument(db)->Spreads()[0]);
    host::UID links[2] = {};
    for (int i = 0; i < 2; ++i) {
        host::UID frame = 0;
        // The second frame is offset by 250, running from 260 to 450 where the first runs from 10
        // to 200, so the two do not overlap.
        ASSERT_EQ(host::LayoutCmds::NewPageItem(spread, host::kSplineItemBoss, host::PMRect(10, 10 + 250 * i, 200, 200 + 250 * i),
                                               host::ItemShape::kGraphicFrame, &frame),
                  host::kSuccess);
        host::UID content = 0;
        ASSERT_EQ(host::Place::PlaceFileInFrame(db, Std(image), frame, &content), host::kSuccess);
        links[i] = host::Links::LinksOf(db, content).at(0);
        LxPageItem item(host::UIDRef(db, frame));
        item.SetTagObjectType(6);
        item.SetTagObjectId(21);
        // Index 3 matches nodeid 3 in the content cached below. Both frames carry the same type,
        // object id and image, which leaves the index as the only difference that can explain a
        // different result.
        item.SetTagIndex(i == 0 ? 3 : 0); // the second frame is not tagged
    }

    // The EI's content, cached with node 3.
    host::InterfacePtr<ITernContentManager> contents(desk.session.GetWorkspace());
    ASSERT_TRUE(contents);
    {
        auto* fresh = new LxXMLContent(6, 21);
        const std::string xml = "<ei lastid='4'><p nodeid='3'>x</p></ei>";
        ASSERT_TRUE(fresh->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        OvMemSerializer record(nullptr, 0, true);
        // The && chain fixes the order of the writes and stops at the first failure. The content
        // reaches the manager only through this record, so the local object can be released
        // straight afterwards.
        ASSERT_TRUE(record.WriteInt32(1) && record.WriteInt32(1) && fresh->Write(record) && record.WriteInt32(0));
        fresh->Release();
        // Writing leaves the position at the end; ReadCache has to start from the beginning.
        record.Rewind();
        ASSERT_TRUE(contents->ReadCache(record));
    }
    LxXMLContent* content = contents->GetContent(6, 21, true, false);
    ASSERT_NE(content, nullptr);
    // Starts from a known false, so a later true can only come from the steps below.
    content->SetModified(false);

    auto update = [&](host::UID link) {
        writeImage("30x10");
        // The date is set five seconds ahead so that the file is clearly newer than when it was
        // linked. This matters most on the second call, when the picture already measures 30x10
        // and its size no longer changes.
        std::filesystem::last_write_time(Std(image), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
        static_cast<void>(host::Links::RefreshState(db, host::Links::GetLink(db, link)->GetResource()));
        ASSERT_EQ(host::Links::Update(host::UIDRef(db, link)), host::kSuccess);
    };
    // The two cases that must leave the content alone come first, because the flag is not cleared
    // again between the steps.
    update(links[1]);
    EXPECT_FALSE(content->IsModified()) << "an untagged frame";
    // Sent for the tagged frame's link, so the signal's id is the only reason for the content to
    // stay unmodified.
    desk.session.SignalLinks(host::ServiceID(35869), db, {links[0]});
    EXPECT_FALSE(content->IsModified()) << "another link signal";
    update(links[0]);
    EXPECT_TRUE(content->IsModified());
    content->Release();
}

TEST_F(RespondersTest, OfflineSavedDocumentsTakeTheLocalUsersAndOpenedOnesGiveTheirs)
{
    host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    // The session's flags as they were, afterwards.
    struct Restore {
        // The plain pointer stays valid in the destructor because restore is declared after login
        // and is therefore destroyed before it.
        ITernLoginData* data;
        bool started, offline;
        ~Restore()
        {
            data->SetModelStarted(started);
            data->SetOffline(offline);
        }
    } restore{login.get(), login->GetModelStarted(), login->GetOffline()};
    login->SetModelStarted(true);
    login->SetOffline(false);
    OvLocalLoginUtils& users = OvLocalLoginUtils::GetInstance();
    const std::wstring eva = terntest::FreshUserName(L"resp-eva"); // known from the first open on

    // Written online: the document carries only the user it was given.
    const fs::path theirs = Dir() / "theirs.indd", ours = Dir() / "ours.indd";
    LxDocument other = desk.NewSavedDocument(theirs, 1);
    OvLocalLoginDocData(other.GetUIDRef()).SetUsers({{eva, OvPasswordVerifier::Make(L"eva")}});
    ASSERT_TRUE(other.Save());
    ASSERT_EQ(desk.session.CloseDocument(other.GetUIDRef().db), host::kSuccess);
    // The user is still unknown after the online save, so finding the name after the offline open
    // proves the merge.
    EXPECT_EQ(users.KnownUsers().count(eva), 0u);

    login->SetOffline(true);
    // This is the step that brings resp-ana into play; both files are expected to hold that name
    // later, although the opened document was never given it.
    ASSERT_TRUE(users.CheckUserPassword(L"resp-ana", L"secret"));
    host::Database* opened = Open(theirs);
    EXPECT_EQ(users.KnownUsers().count(eva), 1u) << "merged on open";

    // Saving and writing a copy put every known user into the file.
    ASSERT_EQ(desk.session.SaveDocumentAs(opened, Std(ours)), host::kSuccess);
    ASSERT_EQ(desk.session.SaveDocumentCopy(opened, Std(Dir() / "copy.indd")), host::kSuccess);
    ASSERT_EQ(desk.session.CloseDocument(opened), host::kSuccess);
    // Back online before the files are read, so that the offline handling on open has no part in
    // what is found in them.
    login->SetOffline(false);
    for (const fs::path& file : {ours, Dir() / "copy.indd"}) {
        host::Database* db = Open(file);
        ASSERT_TRUE(db);
        const OvLocalUsers stored = OvLocalLoginDocData(host::UIDRef(db, db->GetRootUID())).Users();
        EXPECT_EQ(stored.count(L"resp-ana"), 1u) << file;
        EXPECT_EQ(stored.count(eva), 1u) << file;
    }
}

} // namespace responderstest

namespace responderstest {

// Quitting the host with a document in use asks once whether to check everything in, as
// the desktop client's close does; No leaves it checked out, and a document not in use
// asks nothing.
TEST_F(RespondersTest, QuittingAsksToCheckInTheDocumentsInUse)
{
    // The file lies in the repository's pages folder for 41, the same number that is set as its
    // document id.
    LxDocument document = desk.NewSavedDocument(fs::path(desk.Repository().GetPagesPath(41)) / "Pages.indd");
    ASSERT_TRUE(document.SetDocumentId(41));
    document.SetKind(1);
    document.SetEiInfo(11, 11, 0, false, false);
    desk.dialogs.calls.clear();
    desk.session.Signal(host::kBeforeQuitSignal, host::UIDRef::gNull);
    EXPECT_TRUE(desk.dialogs.calls.empty());

    // Only the last two values differ from the first call, so they alone turn the silent quit into
    // one that asks.
    document.SetEiInfo(11, 11, 0, true, true);
    // One answer is queued for one question, and the comparison with a one-element list below
    // fails if a second message appears.
    desk.dialogs.answers = {2}; // No
    (void)terntest::DeskServer().Requests();
    desk.session.Signal(host::kBeforeQuitSignal, host::UIDRef::gNull);
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"The client is closing.\nDo you want to check in all document?"});
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_TRUE(document.IsEiInUse(11));
}

} // namespace responderstest

// TernCore's document-watch responder: observers attached and detached with the document's
// life, and the files and folders removed after a close.
#include "CoreUtilityFixture.h"
#include "SessionWithDocument.h"

#include "IHidTxtModel.h"
#include "document/IOvTransDocData.h"
#include "document/ITernModelUtils.h"
#include "document/ITernInsPointDataAttr.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "ITernLoginData.h"
#include "LxRepositorioLocal.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "core/HostConstants.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace docrsptest {

namespace fs = std::filesystem;

// Drives a document through create, save, close and open in one session, then checks what those
// events leave behind: files on disk, observers attached to subjects, tags queued to a listener
// and hidden text in a story. The tests share env, whose db and doc stand for the current
// document, and login, which switches tracking. Closing a document makes its db stale, so a test
// either points env at the next document or sets db to null before going on. Flags, tags and
// document ids are set before the close, because the close or the following open acts on them.
class DocumentResponderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        env->session.RegisterServices(host::PluginID(tern::kTernCorePrefix));
        TernLoginData::Instance().Open();
        // The removal test builds its repository root from this same name, so the two have to
        // change together.
        TernLoginData::Instance().SetUserName(L"ana");
        login = host::InterfacePtr<ITernLoginData>(env->session.GetWorkspace());
        ASSERT_TRUE(login);
    }
    void TearDown() override
    {
        // ObserversFollowTheDocumentsLife ends with this preference at 1, so it is put back to 0
        // while the session still exists.
        login->SetPref12(0);
        // The interface came from the session's workspace, so it is let go before env.reset()
        // destroys the session.
        login = {};
        env.reset();
        TernLoginData::Instance().Close();
    }
    // Saves the session's document as `file` and closes it with the given removal flags.
    void SaveAndClose(const fs::path& file, bool deleteFile, bool deleteFolder)
    {
        fs::create_directories(file.parent_path());
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, file), host::kSuccess);
        // Queried from env->doc, which must therefore be the document open in env->db. The flags
        // are set after the save, so the close takes them from the open document and not from the
        // saved file.
        host::InterfacePtr<IOvTransDocData> data(env->doc, tern::IID_IOVTRANSDOCDATA);
        ASSERT_TRUE(data);
        data->SetDeleteFileAfterClose(deleteFile);
        data->SetDeleteFolderAfterClose(deleteFolder);
        ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    host::InterfacePtr<ITernLoginData> login;
};

// Each row saves a document into a folder of its own, closes it with the row's flags and then
// looks at the disk.
TEST_F(DocumentResponderTest, RemovalAfterCloseOnlyInsideTheRepository)
{
    struct Case {
        const char* name;
        bool inside, deleteFile, deleteFolder;
        bool folderGone, fileGone;
    };
    // With only the file flag inside the repository, page.ind goes and its folder stays. With both
    // flags the folder goes with all it holds, so fileGone is true there too. Outside the
    // repository neither flag removes anything.
    const Case cases[] = {
        {"file flagged", true, true, false, false, true},
        {"file and folder flagged: only the folder", true, true, true, true, true},
        {"outside the repository", false, false, true, false, false},
        {"outside the repository, file", false, true, false, false, false},
    };
    const fs::path root = GetLocalDataPath(L"ana");
    // Numbers the folders 1 to 4, so that what one case leaves on disk cannot affect the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the fixture's document. Later ones find db null and create their
        // own, setting doc and db together.
        if (!env->db)
            env->db = (env->doc = env->session.NewDocument({})).db;
        const fs::path folder = (c.inside ? root / "Documentos" : fs::path(env->home.Path().string()) / "outside") /
                                std::to_string(++n);
        const fs::path file = folder / "page.ind";
        fs::create_directories(folder);
        // A neighbour the document knows nothing of: it must survive when only the file is
        // removed. The temporary stream closes at the end of the statement, so the file is
        // complete before the document closes.
        std::ofstream(folder / "other.txt") << "x";
        SaveAndClose(file, c.deleteFile, c.deleteFolder);
        // The close ended this database's life; null makes the next round create a new document.
        env->db = nullptr;
        EXPECT_EQ(!fs::exists(folder), c.folderGone);
        EXPECT_EQ(!fs::exists(file), c.fileGone);
        if (!c.folderGone) {
            EXPECT_TRUE(fs::exists(folder / "other.txt"));
        }
    }
    // Removing a document's folder must not climb up to the repository root.
    EXPECT_TRUE(fs::exists(root));
}

// Runs through three stages: a document created with tracking on, a close with tracking off, and a
// reopening with tracking on again.
TEST_F(DocumentResponderTest, ObserversFollowTheDocumentsLife)
{
    login->SetPref12(1);
    // The fixture's document was created before the preference was set, so it is replaced by one
    // created with tracking on.
    ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);
    env->doc = env->session.NewDocument({});
    env->db = env->doc.db;
    host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(env->db, host::GetDocument(env->db)->Spreads()[0]),
                                            host::kTextFrameBoss, {0, 0, 100, 100}, host::ItemShape::kRectangle,
                                            &frame),
              host::kSuccess);
    ASSERT_EQ(host::TextCmds::NewStory(env->db, &story, frame), host::kSuccess);
    host::InterfacePtr<host::IObserver> storyObserver(host::UIDRef(env->db, story), tern::IID_ITERNEDTSTORYOBSERVER);
    ASSERT_TRUE(storyObserver);
    host::Subject* storySubject = env->db->Get<host::Story>(story)->GetSubject();
    // A new story is watched while tracking is on.
    EXPECT_TRUE(storySubject->IsAttached(storyObserver.get(), host::IID_ITEXTMODEL, tern::IID_ITERNEDTSTORYOBSERVER,
                                         host::AttachKind::kRegularAndLazy));
    host::InterfacePtr<host::IObserver> docObserver(env->doc, tern::IID_ITERNDOCFLAGS);
    ASSERT_TRUE(docObserver);
    host::Subject* docSubject = host::GetDocument(env->db)->GetSubject();
    EXPECT_TRUE(docSubject->IsAttached(docObserver.get(), host::IID_IDOCUMENT_COMMANDS, tern::IID_ITERNDOCFLAGS));
    // Tracking switched off before the close leaves the story observer attached.
    login->SetPref12(0);
    // Both pointers refer to objects of the document, so they are dropped before it closes.
    storyObserver = {};
    docObserver = {};
    const fs::path file = fs::path(env->home.Path().string()) / "watched.ind";
    ASSERT_EQ(env->session.SaveDocumentAs(env->db, file), host::kSuccess);
    ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);
    // Reopened with tracking on: every story is watched again, the document too.
    login->SetPref12(1);
    const host::UIDRef reopened = env->session.OpenDocument(file, 0);
    ASSERT_FALSE(reopened.IsNull());
    env->db = reopened.db;
    env->doc = reopened;
    const std::vector<host::UID> stories = host::TextModel::Stories(reopened.db);
    // The only story is the one made above, which lets index 0 stand for it below.
    ASSERT_EQ(stories.size(), 1u);
    // Queried afresh, since the earlier observers belonged to the closed document.
    host::InterfacePtr<host::IObserver> again(host::UIDRef(reopened.db, stories[0]), tern::IID_ITERNEDTSTORYOBSERVER);
    ASSERT_TRUE(again);
    EXPECT_TRUE(reopened.db->Get<host::Story>(stories[0])->GetSubject()->IsAttached(
        again.get(), host::IID_ITEXTMODEL, tern::IID_ITERNEDTSTORYOBSERVER, host::AttachKind::kRegularAndLazy));
    host::InterfacePtr<host::IObserver> docAgain(reopened, tern::IID_ITERNDOCFLAGS);
    EXPECT_TRUE(host::GetDocument(reopened.db)->GetSubject()->IsAttached(docAgain.get(), host::IID_IDOCUMENT_COMMANDS,
                                                                          tern::IID_ITERNDOCFLAGS));
}

// Keeps just the node id of each queued update, in order of arrival, which is enough to tell
// whether anything was queued and for which tag.
struct QueueCounter : ITernTagUtils::Listener {
    void QueueTextUpdate(int32_t, int32_t, int32_t nodeId, const host::UIDRef&, const host::RangeData&) override
    {
        nodes.push_back(nodeId);
    }
    std::vector<int32_t> nodes;
};

// An opened document's database observer queues the tag of a changed tagged box, unless
// TernCore's observers are locked.
TEST_F(DocumentResponderTest, DatabaseObserverQueuesTaggedBoxesUnlessLocked)
{
    host::UID box = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(env->db, host::GetDocument(env->db)->Spreads()[0]),
                                            host::kSplineItemBoss, {0, 0, 50, 50}, host::ItemShape::kRectangle, &box),
              host::kSuccess);
    LxPageItem item(host::UIDRef(env->db, box));
    item.SetTagObjectType(6);
    item.SetTagObjectId(21);
    // This index is what the listener receives as the node id, hence the 4 expected below. The tag
    // is set before the save, so the box is already tagged when the document opens, and no
    // listener is there yet to record the tagging.
    item.SetTagIndex(4);
    const fs::path file = fs::path(env->home.Path().string()) / "tagged.ind";
    ASSERT_EQ(env->session.SaveDocumentAs(env->db, file), host::kSuccess);
    ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);
    const host::UIDRef reopened = env->session.OpenDocument(file, 0);
    ASSERT_FALSE(reopened.IsNull());
    env->db = reopened.db;
    env->doc = reopened;
    host::InterfacePtr<ITernTagUtils> tags(env->session.GetWorkspace());
    host::InterfacePtr<ITernModelUtils> utils(env->session.GetWorkspace());
    ASSERT_TRUE(tags && utils);
    QueueCounter counter;
    // The listener is a local variable, so it has to be removed again before the test returns.
    tags->AddListener(&counter);
    // Both passes make the same move, so only the lock can account for a different result. The
    // record is cleared first in each pass.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        counter.nodes.clear();
        utils->SetObserversLocked(locked);
        ASSERT_EQ(host::LayoutCmds::MoveItems(host::UIDList(host::UIDRef(reopened.db, box)), {5, 5}), host::kSuccess);
        EXPECT_EQ(counter.nodes.empty(), locked);
        if (!locked) {
            EXPECT_EQ(counter.nodes.front(), 4);
        }
    }
    utils->SetObserversLocked(false);
    tags->RemoveListener(&counter);
}

// Legacy insertion points (hidden text "<@OvLEI@>" value, closed by its carriage return)
// become markers at their anchors when a server document opens; other hidden text stays.
TEST_F(DocumentResponderTest, LegacyInsertionPointsConvertedOnOpen)
{
    struct Legacy {
        const wchar_t* hidden;
        int32_t value; // the marker's value; 0: the hidden text stays
    };
    // In story order; anchors at 1, 4, 7, 10 and 13.
    const Legacy legacy[] = {
        {L"<@OvLEI@>17", 17},
        {L"note", 0},          // no prefix
        {L"<@OvLEI@>4x", 0},   // value does not parse: stays, the document opens
        {L"<@OvLEI@>", 0},     // empty value: the same
        {L"<@OvLEI@>2042", 2042},
    };
    // The same texts are saved under a non-zero id and under 0; only the first may be converted.
    for (int32_t documentId : {41, 0}) {
        SCOPED_TRACE(documentId ? "server document" : "local document");
        if (!env->db)
            env->db = (env->doc = env->session.NewDocument({})).db;
        host::UID storyUid = host::kInvalidUID;
        ASSERT_EQ(host::TextCmds::NewStory(env->db, &storyUid), host::kSuccess);
        const host::UIDRef story(env->db, storyUid);
        ASSERT_EQ(host::TextCmds::InsertText(story, 0, L"ABCDEFGHIJ"), host::kSuccess);
        std::vector<host::UID> objects;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(legacy)); ++i) {
            host::InterfacePtr<host::ICommand> create = host::CmdUtils::CreateCommand(tern::kHidTxtModelCreateCmdBoss);
            ASSERT_TRUE(create);
            create->SetItemList(host::UIDList(story));
            // Each anchor already inserted shifts the letters after it by one, so a step of 3
            // leaves two letters between anchors: position 1 is after A, and 4 is after C once the
            // first anchor is in.
            create->Data().Set(host::IID_IINTDATA, int64_t{1 + 3 * i});
            ASSERT_EQ(host::CmdUtils::ProcessCommand(create.get()), host::kSuccess);
            ASSERT_EQ(create->GetItemList().size(), 1u);
            // The command hands back the new object in its item list, in place of the story passed
            // in. The objects are kept in the order of the legacy rows, so one index serves both.
            objects.push_back(create->GetItemList()[0]);
            host::InterfacePtr<host::ICommand> modify =
                host::CmdUtils::CreateCommand(tern::kHidTxtModelModifyTextCmdBoss);
            modify->SetItemList(host::UIDList(host::UIDRef(env->db, objects.back())));
            modify->Data().Set(host::IID_ISTRINGDATA, std::wstring(legacy[i].hidden));
            ASSERT_EQ(host::CmdUtils::ProcessCommand(modify.get()), host::kSuccess);
        }
        const std::wstring text = host::TextModel::GetStory(env->db, storyUid)->WideText();
        // Only the anchor characters show in the story's text; the hidden strings do not.
        ASSERT_EQ(text, L"A\uFEFFBC\uFEFFDE\uFEFFFG\uFEFFHI\uFEFFJ");
        ASSERT_TRUE(LxDocument(env->doc).SetDocumentId(documentId));
        const fs::path file = fs::path(env->home.Path().string()) / ("legacy" + std::to_string(documentId) + ".ind");
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, file), host::kSuccess);
        ASSERT_EQ(env->session.CloseDocument(env->db), host::kSuccess);
        env->db = nullptr;

        const host::UIDRef reopened = env->session.OpenDocument(file, 0);
        ASSERT_FALSE(reopened.IsNull());
        host::InterfacePtr<ITernTagUtils> tags(env->session.GetWorkspace());
        ASSERT_TRUE(tags);
        // The story and hidden objects are looked up by the UIDs they had before the save, which
        // must survive the reopening.
        const host::UIDRef again(reopened.db, storyUid);
        const host::Story* s = host::TextModel::GetStory(reopened.db, storyUid);
        ASSERT_NE(s, nullptr);
        // Conversion keeps the character at each anchor, so the text and all positions stay the
        // same.
        EXPECT_EQ(s->WideText(), text);
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(legacy)); ++i) {
            SCOPED_TRACE(i);
            const int32_t anchor = 1 + 3 * i;
            // For id 41, rows 0 and 4 (17 and 2042) are converted and three hidden texts remain;
            // for id 0 all five do.
            const bool converted = documentId != 0 && legacy[i].value != 0;
            host::InterfacePtr<ITernInsPointDataAttr> point = tags->QueryInsPointAttrAt(again, anchor);
            EXPECT_EQ(point != nullptr, converted);
            if (point) {
                EXPECT_EQ(point->GetInsPoint(), legacy[i].value);
            }
            // A converted hidden object must be gone from the story in both directions: nothing
            // owned at the anchor, and no anchor found for the object.
            EXPECT_EQ(s->OwnedItems().count(anchor), converted ? 0u : 1u);
            EXPECT_EQ(s->AnchorOf(objects[i]), converted ? -1 : anchor);
            if (converted)
                continue;
            host::InterfacePtr<IHidTxtModel> hidden(host::UIDRef(reopened.db, objects[i]));
            int32_t start = 0, length = 0;
            ASSERT_TRUE(hidden && hidden->GetThreadData(&start, &length));
            // The thread's range is read through the same story, and its length must leave out the
            // closing carriage return to equal the string as it was set.
            EXPECT_EQ(s->WideText(start, length), legacy[i].hidden);
        }
        // Only the remaining hidden texts keep threads.
        EXPECT_EQ(s->Threads().size(), documentId ? 3u : std::size(legacy));
        // env->db has stayed null since the first close, so the next pass starts with a new
        // document.
        ASSERT_EQ(env->session.CloseDocument(reopened.db), host::kSuccess);
    }
}

} // namespace docrsptest

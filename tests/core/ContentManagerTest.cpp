#include "ContentAnswer.h"
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "OwnProcess.h"
#include "TempHome.h"

#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentFile.h"
#include "ITernContentManager.h"
#include "ITernLoginData.h"
#include "document/LxDocument.h"
#include "document/OvKdDocData.h"
#include "SCCatalogue.h"
#include "TernContentManager.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace contentmanagertest {

constexpr int kGetSchemaAndContent = 112;
constexpr int kPutContentFiles = 2;
constexpr int kImportContent = 258;
// Tells the reading process of the cache file test which home folder the writing process used.
const char* const kCacheHomeVariable = "TERN_TEST_CONTENT_CACHE_HOME";

using terntest::ContentAnswer;

// Queued where the server has to turn a command down. Puts and imports with nothing queued are
// accepted, so those tests queue an answer for the failing case alone.
ternpeers::StandinAnswer Refusal()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    answer.errorText = L"refused";
    return answer;
}

// Takes everything the server has recorded and keeps the requests of one command, in the order
// sent. The others are dropped too, so two commands of the same step can't be checked by two calls
// in a row: the second call would find nothing.
std::vector<ternpeers::StandinRequest> RequestsOf(int commandId)
{
    std::vector<ternpeers::StandinRequest> all = terntest::CoreServer().Requests(), kept;
    for (auto& r : all)
        if (r.request && r.request->mCommandType == commandId)
            kept.push_back(std::move(r));
    return kept;
}

// Gives 0 both for an absent list and for an empty one, so a test can't tell the two apart by it.
int ListSize(const ovs__CRequest& request, size_t slot)
{
    ovs__array* list = request.mParams ? request.mParams->GetArrayAt(slot) : nullptr;
    return list ? list->__size : 0;
}

// One session with its content manager. The manager is a borrowed pointer that belongs to the
// session's side, so it must not be used after the session is reset.
class ContentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        session = std::make_unique<host::Session>();
        manager = coreutiltest::SessionContents(*session);
        // A failure here skips the test body, but gtest still calls TearDown, which is why that
        // one checks the pointer before clearing.
        ASSERT_NE(manager, nullptr);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
    }
    void TearDown() override
    {
        // The contents go while the session they came from still exists; after the reset the
        // pointer would dangle.
        if (manager)
            manager->Clear();
        TernLoginData::Instance().Close();
        session.reset();
    }

    // Queues one answer and fetches the content into the cache, as type 6. The id must not be
    // cached yet: a cached content is returned without a request, and the queued answer would wait
    // for some later fetch. The caller owns one reference to the result and has to release it.
    LxXMLContent* Fetch(int id, const std::string& xml, int recordValue = 0)
    {
        terntest::CoreServer().Queue(kGetSchemaAndContent, ContentAnswer(xml, id, recordValue, "xsd"));
        return manager->GetContent(6, id, true, false);
    }

    // HOME is read at each call, so the path follows a change of the variable during the test. The
    // last part has to match the user name given in SetUp.
    fs::path LocalFolder() const { return fs::path(std::getenv("HOME")) / "Tern-LOCAL" / "ana"; }

    std::unique_ptr<host::Session> session;
    ITernContentManager* manager = nullptr;
};

TEST_F(ContentManagerTest, CachedContentsAreSharedUntilMarkedForRefetch)
{
    auto& server = terntest::CoreServer();
    server.Queue(kGetSchemaAndContent, ContentAnswer("<ei lastid='3'><p nodeid='3'/></ei>", 12, 77, "xsd"));
    LxXMLContent* first = manager->GetContent(6, 12, true, false);
    ASSERT_NE(first, nullptr);
    LxXMLContent* second = manager->GetContent(6, 12, true, false);
    EXPECT_EQ(first, second);
    // Two callers and the cache make 3.
    EXPECT_EQ(first->GetReferenceCount(), 3);
    EXPECT_EQ(first->GetEiRecordValue(), 77);
    EXPECT_EQ(first->GetSchema(), (std::vector<uint8_t>{'x', 's', 'd'}));
    EXPECT_EQ(first->GetName(), L"Noticia");
    EXPECT_NE(first->FindNode(3), nullptr);
    auto requests = RequestsOf(kGetSchemaAndContent);
    ASSERT_EQ(requests.size(), 1u) << "the second came from the cache";
    // The command takes the object id first and the type second, the reverse of GetContent's
    // arguments.
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 12);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(1), 6);

    // Marking fetches nothing and leaves the cached object usable. The next GetContent sees the
    // mark, asks the server again and puts a new object in the old one's place.
    manager->MarkAllModified();
    EXPECT_TRUE(first->IsStale());
    server.Queue(kGetSchemaAndContent, ContentAnswer("<ei lastid='4'><p nodeid='4'/></ei>", 12));
    LxXMLContent* fresh = manager->GetContent(6, 12, true, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    // Of the 3 references the cache gave up its own, leaving those of `first` and `second`.
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the old one left the cache, its callers still hold it";
    EXPECT_EQ(fresh->GetReferenceCount(), 2);
    EXPECT_NE(fresh->FindNode(4), nullptr);
    first->Release();
    second->Release();

    // Uncached: the caller's only reference, the cache keeps its own.
    server.Queue(kGetSchemaAndContent, ContentAnswer("<ei><p nodeid='5'/></ei>", 12));
    LxXMLContent* loose = manager->GetContent(6, 12, false, false);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetReferenceCount(), 1);
    EXPECT_EQ(loose->GetSchema().size(), 0u) << "no schema flag: no schema or name";
    loose->Release();
    // Refetch replaces the cached copy.
    server.Queue(kGetSchemaAndContent, ContentAnswer("<ei><p nodeid='6'/></ei>", 12));
    LxXMLContent* replaced = manager->GetContent(6, 12, true, true);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced->FindNode(6), nullptr);
    // It had 2, the cache's and the test's. The refetch took the cache's away, though the copy was
    // not marked stale: the last argument alone forces the replacement.
    EXPECT_EQ(fresh->GetReferenceCount(), 1);
    fresh->Release();
    replaced->Release();

    // Refused or empty: null, and nothing cached.
    server.Queue(kGetSchemaAndContent, Refusal());
    EXPECT_EQ(manager->GetContent(6, 13, true, false), nullptr);
    server.Queue(kGetSchemaAndContent, ContentAnswer("", 13));
    EXPECT_EQ(manager->GetContent(6, 13, true, false), nullptr);
    // Counted since the reading above: the fetch after the mark, the uncached one, the forced one,
    // the refused one and the empty one. The two failures for 13 both reached the server, so a
    // failure is not remembered.
    EXPECT_EQ(RequestsOf(kGetSchemaAndContent).size(), 5u);
}

// Fetches three contents more than the live limit and checks which ones are parked. With a limit
// of 8, for example, there would be 11 contents at indexes 0 to 10: the last 8, from 3 to 10, stay
// live, and 0 to 2 are beyond the limit. Index 0 is still held by the test and so is not parked,
// which leaves 1 and 2.
TEST_F(ContentManagerTest, OnlyTheContentsAskedForLastKeepTheirDom)
{
    constexpr int kFirst = 100;
    const int count = static_cast<int>(TernContentManager::kLiveContents) + 3;
    auto xmlOf = [](int id) { return "<ei lastid='1'><p nodeid='1'>text of " + std::to_string(id) + "</p></ei>"; };
    LxXMLContent* held = Fetch(kFirst, xmlOf(kFirst)); // kept by the test the whole time
    ASSERT_NE(held, nullptr);
    std::vector<LxXMLContent*> contents{held};
    std::vector<std::string> serialized;
    for (int id = kFirst + 1; id < kFirst + count; ++id) {
        LxXMLContent* content = Fetch(id, xmlOf(id));
        ASSERT_NE(content, nullptr);
        ASSERT_NE(content->FindNode(1), nullptr);
        contents.push_back(content);
        // From here the cache is the sole owner, and `contents` keeps a plain pointer. These
        // pointers stay valid because nothing below clears the cache or replaces an entry.
        content->Release();
    }
    // The parked checks come after this loop, so writing out an old content must not leave it live
    // again. The bytes are kept to compare with those written after the content has been revived.
    for (LxXMLContent* content : contents) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(content->Serialize(bytes));
        serialized.emplace_back(bytes.begin(), bytes.end());
    }
    // The oldest beyond the limit are parked unless someone still holds them.
    EXPECT_FALSE(held->IsParked());
    EXPECT_TRUE(contents[1]->IsParked());
    EXPECT_TRUE(contents[2]->IsParked());
    for (size_t i = 3; i < contents.size(); ++i)
        EXPECT_FALSE(contents[i]->IsParked()) << "content " << kFirst + static_cast<int>(i);

    // Asked for again, a parked one comes from the cache as it was, and is recent again.
    LxXMLContent* again = manager->GetContent(6, kFirst + 1, true, false);
    ASSERT_EQ(again, contents[1]);
    ASSERT_NE(again->FindNode(1), nullptr);
    EXPECT_EQ(std::u16string(again->FindNode(1)->getTextContent()), u"text of 101");
    EXPECT_FALSE(again->IsParked());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(again->Serialize(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), serialized[1]);
    again->Release();
    // One request for each id, so reviving a parked content asked the server for nothing.
    EXPECT_EQ(RequestsOf(kGetSchemaAndContent).size(), static_cast<size_t>(count)) << "no content fetched twice";
    // Index 1 became the most recent, which moved the limit by one: 3 was the oldest live content
    // and is now the one beyond it.
    EXPECT_TRUE(contents[3]->IsParked()) << "it made room for the one asked for again";
    held->Release();
}

// Two documents share content 22, while 21 belongs to document 1 alone. Closing the documents one
// after the other shows that a content and its recorded files go with the last document that uses
// it.
TEST_F(ContentManagerTest, ClosingTheLastDocumentDropsTheContentAndItsFiles)
{
    LxXMLContent* only = Fetch(21, "<ei/>");
    LxXMLContent* shared = Fetch(22, "<ei/>");
    ASSERT_TRUE(only && shared);
    only->AddDocumentId(1);
    shared->AddDocumentId(1);
    shared->AddDocumentId(2);
    manager->SetContentFile(6, 21, L"a.xml");
    manager->SetContentFileByPath(6, 21, L"/srv/b.xml");
    manager->SetContentFile(6, 22, L"c.xml");
    // Four calls leave three records: a file is identified by its type, object and name.
    manager->SetContentFile(6, 22, L"c.xml"); // the same file once, kind reset
    ASSERT_EQ(manager->GetContentFiles().size(), 3u);

    EXPECT_EQ(manager->DocumentClosed(1), 1);
    EXPECT_EQ(only->GetReferenceCount(), 1) << "left the cache";
    EXPECT_EQ(shared->GetReferenceCount(), 2) << "still used by document 2";
    ASSERT_EQ(manager->GetContentFiles().size(), 1u);
    EXPECT_EQ(manager->GetContentFiles()[0]->GetObjectId(), 22);
    // With the records of 21 gone, that of 22 is now first in the list. Recording the same name
    // must still find it there instead of adding another.
    manager->SetContentFile(6, 22, L"c.xml"); // still recorded once
    EXPECT_EQ(manager->GetContentFiles().size(), 1u);
    manager->RemoveContentFile(6, 22, L"c.xml");
    EXPECT_TRUE(manager->GetContentFiles().empty());
    manager->SetContentFile(6, 22, L"c.xml"); // recorded anew
    EXPECT_EQ(manager->GetContentFiles().size(), 1u);
    LxXMLContent* again = manager->GetContent(6, 22, true, false);
    EXPECT_EQ(again, shared);
    again->Release();
    (void)RequestsOf(kGetSchemaAndContent); // takes the requests so far
    // The test still holds `only`, so its address can't be given to the new object. Without that
    // reference the comparison of the two pointers below could fail by chance.
    LxXMLContent* refetched = Fetch(21, "<ei/>");
    ASSERT_NE(refetched, nullptr);
    EXPECT_NE(refetched, only) << "the cache forgot it";
    EXPECT_EQ(RequestsOf(kGetSchemaAndContent).size(), 1u) << "fetched anew";
    refetched->Release();

    // Document 2 was the last user of 22, so the cache's reference goes, and its recorded file
    // with it.
    manager->DocumentClosed(2);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    EXPECT_TRUE(manager->GetContentFiles().empty());
    only->Release();
    shared->Release();
}

// Both processes run this same body. The writing one fills and saves the cache, then starts the
// reading one with the home folder in the environment, and the two variables tested first select
// the reading branch. A fresh process has no contents in memory, so whatever it finds without a
// request must come from the file.
TEST_F(ContentManagerTest, CacheFileKeepsUsedContentsAcrossProcesses)
{
    if (const char* home = std::getenv(kCacheHomeVariable); home && std::getenv("TERN_TEST_OWN_PROCESS")) {
        // The second process: the file the first one wrote.
        setenv("HOME", home, 1);
        if (!terntest::InOwnProcess())
            return;
        ASSERT_TRUE(manager->LoadContext());
        LxXMLContent* a = manager->GetContent(6, 31, true, false);
        LxXMLContent* b = manager->GetContent(6, 32, true, false);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(RequestsOf(kGetSchemaAndContent).size(), 0u) << "both from the cache file";
        // Loading leaves the cache with one reference, and this call added the other; a higher
        // count would mean that loading kept one too many.
        EXPECT_EQ(a->GetReferenceCount(), 2);
        // The modified mark has to survive as well, otherwise changes not yet sent would count as
        // saved after a restart.
        EXPECT_TRUE(a->IsModified());
        EXPECT_EQ(a->GetDocumentIds(), (std::set<int32_t>{7}));
        EXPECT_EQ(b->GetDocumentIds(), (std::set<int32_t>{7, 8}));
        EXPECT_NE(a->FindNode(9), nullptr);
        EXPECT_EQ(a->GetName(), L"Noticia");
        ASSERT_EQ(manager->GetContentFiles().size(), 1u);
        EXPECT_EQ(manager->GetContentFiles()[0]->GetPath(), L"p.xml");
        a->Release();
        b->Release();
        return;
    }

    terntest::TempHome home;
    LxXMLContent* a = Fetch(31, "<ei lastid='9'><p nodeid='9'>x\ny</p></ei>");
    LxXMLContent* b = Fetch(32, "<ei/>");
    LxXMLContent* unused = Fetch(33, "<ei/>");
    ASSERT_TRUE(a && b && unused);
    a->AddDocumentId(7);
    a->SetModified(true);
    b->AddDocumentId(7);
    b->AddDocumentId(8);
    manager->SetContentFile(6, 31, L"p.xml");
    // Released before saving, so it is the document ids that decide what is written: `a` and `b`
    // have some, `unused` has none.
    for (LxXMLContent* c : {a, b, unused})
        c->Release();
    ASSERT_TRUE(manager->SaveContext());

    const fs::path file = LocalFolder() / "SavedContext.bin";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Readable and writable by the owner alone; the mask strips the file type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(file.string(), std::ios::binary);
    // The file starts with two 32-bit numbers in the machine's own byte order, the format version
    // and the count of contents.
    int32_t header[2] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[0], 1) << "version";
    EXPECT_EQ(header[1], 2) << "the unused content is not written";
    for (const auto& entry : fs::directory_iterator(LocalFolder()))
        EXPECT_EQ(entry.path().filename(), "SavedContext.bin") << "no temporary file left";

    // Set before the second process starts, as it gets the path through its environment. `home`
    // has to outlive that process, and the variable is removed afterwards so that it can't steer a
    // later run of the body in this one.
    setenv(kCacheHomeVariable, home.Path().c_str(), 1);
    (void)terntest::InOwnProcess();
    unsetenv(kCacheHomeVariable);
}

TEST_F(ContentManagerTest, FailedSaveKeepsThePreviousCache)
{
    terntest::TempHome home;
    LxXMLContent* a = Fetch(41, "<ei/>");
    ASSERT_NE(a, nullptr);
    a->AddDocumentId(3);
    a->Release();
    ASSERT_TRUE(manager->SaveContext());
    const fs::path file = LocalFolder() / "SavedContext.bin";
    const auto size = fs::file_size(file);

    // A write that fails half way (files limited to 16 bytes): the old cache stays whole.
    manager->Clear();
    // Long enough to overrun the 16 bytes set below, while the 8 bytes of the header still fit, so
    // the write fails after a part has been written.
    LxXMLContent* b = Fetch(42, "<ei>" + std::string(64, 'x') + "</ei>");
    ASSERT_NE(b, nullptr);
    b->AddDocumentId(3);
    b->Release();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write returns an error instead, and that error is what SaveContext has to
    // handle.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The soft limit alone is lowered. An ordinary process can't raise its hard limit again, so
    // lowering that one would make the restoring call fail.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Checked further down, once the limit is back: gtest's own output may go to a file and would
    // be subject to the same 16 bytes.
    const bool saved = manager->SaveContext();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(fs::file_size(file), size);
    for (const auto& entry : fs::directory_iterator(LocalFolder()))
        EXPECT_EQ(entry.path().filename(), "SavedContext.bin") << "the temporary file is removed";
    // The file still holds 41, from the first save; 42 was never stored.
    ASSERT_TRUE(manager->LoadContext());
    LxXMLContent* kept = manager->GetContent(6, 41, true, false);
    ASSERT_NE(kept, nullptr) << "the previous cache";
    kept->Release();

    // A damaged file: what was read before the damage stays, the result is false.
    std::ofstream(file.string(), std::ios::binary | std::ios::app) << "\x01";
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // when it is cut. The new length is 3 less than the saved one, which makes the data end too
    // early.
    fs::resize_file(file, size - 3);
    EXPECT_FALSE(manager->LoadContext());
    fs::remove(file);
    EXPECT_TRUE(manager->LoadContext()) << "no file is no error";
}

// Files recorded by name travel as attachments read from the Temp folder, those recorded by path
// as plain path strings. All the files of one object go in one command.
TEST_F(ContentManagerTest, PutContentSendsOneCommandPerObjectAndKeepsRefusedFiles)
{
    terntest::TempHome home;
    const fs::path temp = LocalFolder() / "Temp";
    fs::create_directories(temp);
    std::ofstream((temp / "k1").string()) << "content one";
    manager->SetContentFile(6, 5, L"k1");
    manager->SetContentFileByPath(6, 7, L"k2");
    // Recorded after the file of 7, yet it has to travel in the command of 5, along with k1.
    manager->SetContentFileByPath(6, 5, L"k2");
    manager->PutContent(0, 0);

    auto requests = RequestsOf(kPutContentFiles);
    ASSERT_EQ(requests.size(), 2u);
    const ovs__CRequest& five = *requests[0].request;
    // Slots of this command: type, object id, attachments, paths. Here the type comes first,
    // unlike in the fetch and import commands.
    EXPECT_EQ(five.mParams->GetIntAt(0), 6);
    EXPECT_EQ(five.mParams->GetIntAt(1), 5);
    EXPECT_EQ(ListSize(five, 2), 1) << "one attachment";
    EXPECT_EQ(ListSize(five, 3), 1) << "one path";
    ASSERT_EQ(requests[0].savedFiles.size(), 1u);
    std::ifstream sent(requests[0].savedFiles[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sent), {}), "content one");
    const ovs__CRequest& seven = *requests[1].request;
    EXPECT_EQ(seven.mParams->GetIntAt(1), 7);
    EXPECT_EQ(ListSize(seven, 2), 0);
    EXPECT_EQ(ListSize(seven, 3), 1);
    EXPECT_TRUE(manager->GetContentFiles().empty());

    // A refused command keeps its files for the next put; names outside Temp are not sent.
    auto& server = terntest::CoreServer();
    // One refusal is queued and two objects are put. The command of 8 takes it, and the put still
    // goes on to 9.
    server.Queue(kPutContentFiles, Refusal());
    manager->SetContentFile(6, 8, L"k1");
    // Two steps up from Temp lead out of the user's folder. The command for 9 is sent all the
    // same, with an empty attachment list.
    manager->SetContentFile(6, 9, L"../../etc/passwd");
    manager->PutContent(1, 0);
    requests = RequestsOf(kPutContentFiles);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ListSize(*requests[1].request, 2), 0) << "the climbing name is left out";
    // 9 was accepted and its record dropped, though nothing was attached; the refused 8 remains.
    ASSERT_EQ(manager->GetContentFiles().size(), 1u);
    EXPECT_EQ(manager->GetContentFiles()[0]->GetObjectId(), 8);
    manager->SetContentFile(6, 8, L"k1"); // the kept file, not a second one
    ASSERT_EQ(manager->GetContentFiles().size(), 1u);
    manager->PutContent(0, 0);
    EXPECT_EQ(RequestsOf(kPutContentFiles).size(), 1u);
    EXPECT_TRUE(manager->GetContentFiles().empty());
}

// A content loses its modified mark when the server accepts it and not before, so a refused save
// can simply be repeated.
TEST_F(ContentManagerTest, RefusedImportLeavesTheContentDirty)
{
    LxXMLContent* content = Fetch(51, "<ei><p nodeid='1'>a\nb</p></ei>");
    ASSERT_NE(content, nullptr);
    content->SetModified(true);
    auto& server = terntest::CoreServer();
    server.Queue(kImportContent, Refusal());
    EXPECT_FALSE(manager->SaveContent(6, 51));
    EXPECT_TRUE(content->IsModified());
    EXPECT_TRUE(manager->SaveContent(6, 51));
    EXPECT_FALSE(content->IsModified());
    // False here means that nothing was sent, not that the server refused. A caller who needs the
    // difference has to look at IsModified.
    EXPECT_FALSE(manager->SaveContent(6, 51)) << "nothing left to send";
    EXPECT_FALSE(manager->SaveContent(6, 52)) << "not cached";

    auto requests = RequestsOf(kImportContent);
    // The refused and the accepted attempt; the last two calls sent nothing.
    ASSERT_EQ(requests.size(), 2u);
    const ovs__CRequest& sent = *requests[1].request;
    EXPECT_EQ(sent.mParams->GetIntAt(1), 51);
    EXPECT_EQ(sent.mParams->GetIntAt(2), 6);
    int count = 0;
    const unsigned char* bytes = sent.mParams->GetBinaryAt(3, count);
    ASSERT_NE(bytes, nullptr);
    const std::string xml(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    // The line break inside the text is written as a character reference, so it can't be mistaken
    // for layout of the XML.
    EXPECT_NE(xml.find("a&#xA;b"), std::string::npos) << xml;
    content->Release();
}

// One pass over the manager's smaller operations, each building on the state the previous one
// left: the sizes written to 61 show up again in its copy and in the check-in data.
TEST_F(ContentManagerTest, GraphicSizesCopiesListenersAndCheckInFields)
{
    LxXMLContent* content = Fetch(61, "<ei lastid='2'><p nodeid='1'><x><GRAPHIC/></x></p><p nodeid='2'/></ei>");
    LxXMLContent* target = Fetch(62, "<ei><q nodeid='8'/></ei>");
    ASSERT_TRUE(content && target);
    // The GRAPHIC lies below another element of node 1, so the search has to cover all descendants
    // and not just the children. The numbers are written without trailing zeros: 80 gives "80" and
    // 0.25 gives "0.25".
    manager->UpdateGraphicSize(6, 61, 1, 301, 120.5, 80, 300, 0.25);
    const auto* graphic = static_cast<xercesc::DOMElement*>(
        content->GetDocument()->getElementsByTagName(u"GRAPHIC")->item(0));
    EXPECT_EQ(std::u16string(graphic->getAttribute(u"width")), u"120.5");
    EXPECT_EQ(std::u16string(graphic->getAttribute(u"height")), u"80");
    EXPECT_EQ(std::u16string(graphic->getAttribute(u"res")), u"300");
    EXPECT_EQ(std::u16string(graphic->getAttribute(u"scale")), u"0.25");
    EXPECT_TRUE(content->IsModified());
    EXPECT_TRUE(content->HasDocumentId(301));
    manager->UpdateGraphicSize(6, 61, 2, 302, 1, 1, 1, 1); // no GRAPHIC: marked all the same
    EXPECT_TRUE(content->HasDocumentId(302));
    // The cache and the test. Neither update kept the reference it may have needed for its work.
    EXPECT_EQ(content->GetReferenceCount(), 2);

    struct Heard : ITernContentManager::Listener {
        std::vector<std::string> calls;
        bool ContentCopied(LxXMLContent* t) override { calls.push_back("copied " + std::to_string(t->GetObjectId())); return false; }
        bool ContentsChanged() override { calls.push_back("changed"); return false; }
        bool NodeChanged(int32_t v) override { calls.push_back("node " + std::to_string(v)); return false; }
    } heard;
    // The listener lives on this test's stack, so it has to be removed before the test ends. The
    // notification sent after the removal must not show up in `calls`.
    manager->AddListener(&heard);
    manager->CopyContent(6, 61, 62);
    manager->NotifyChanged();
    manager->NotifyNodeChanged(4);
    manager->RemoveListener(&heard);
    manager->NotifyChanged();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"copied 62", "changed", "node 4"}));
    EXPECT_NE(target->FindNode(1), nullptr);
    EXPECT_EQ(target->FindNode(8), nullptr);
    // The copy replaces the whole tree along with its counter: lastid was 2 in the source, so the
    // next id is 3.
    EXPECT_EQ(target->NewNodeId(), 3);

    SDInfoEI filled;
    manager->FillEiContent(61, filled);
    int count = 0;
    const unsigned char* bytes = filled.GetContent(count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)).find("res=\"300\""),
              std::string::npos);
    SDInfoEI untouched;
    // An id that isn't cached leaves the structure without content, and GetContent then returns
    // null.
    manager->FillEiContent(99, untouched);
    EXPECT_EQ(untouched.GetContent(count), nullptr);

    // Contents of EIs the document has not checked out are fetched again.
    host::UIDRef doc = session->NewDocument(host::DocumentSetup{});
    {
        OvKdDocData* record = OvKdDocData::Acquire(doc);
        // 61 is recorded as checked out by the document, while nothing is recorded for 62. A stale
        // mark makes the next GetContent replace the cached object, which for 61 would drop the
        // changes made above.
        OvDocEiInfo info(61);
        info.SetContentCheckedOut(true);
        record->StoreEi(info);
        record->Release();
    }
    manager->MarkDocumentEisModified(LxDocument(doc));
    EXPECT_FALSE(content->IsStale());
    EXPECT_TRUE(target->IsStale());
    content->Release();
    target->Release();
}

} // namespace contentmanagertest

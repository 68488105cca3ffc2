// Engine page jobs run in process (the factory, the queue and the idle run's post-steps)
// against the editorial-server stand-in, in companion mode.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "SessionWithDocument.h"
#include "TernEngineJobs.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pagejobstest {

constexpr int kGetDocuments = 172;
constexpr int kSync = 53;
constexpr int kPut = 180;

// One page record of a job (fields 0, 1, 2, 5, 6).
struct PageRecord {
    // templateId is the document id of an open template (20 or 900 in these tests), with 0 for
    // none. pageNumber becomes the page's order, and in a facing template it also picks the side:
    // 1 asks for a right page, 2 for a left one.
    int pageId = 0, templateId = 0, pageNumber = 0;
    bool applyTemplate = false, placeAds = false;
};

// A position of a job's request: an int, a bool, a list of ints or a list of page records.
struct Position {
    // kind tells which of the other members counts; a kEmpty position is left as Resize made it.
    enum Kind { kEmpty, kInt, kInts, kRecords, kBool } kind = kEmpty;
    int value = 0;
    std::vector<int> ints;
    std::vector<PageRecord> records;
    static Position Int(int v) { return {kInt, v, {}, {}}; }
    static Position Bool(bool v) { return {kBool, v ? 1 : 0, {}, {}}; }
    static Position Ints(std::vector<int> v) { return {kInts, 0, std::move(v), {}}; }
    static Position Records(std::vector<PageRecord> v) { return {kRecords, 0, {}, std::move(v)}; }
};

// Builds the request, runs the job through the queue as the idle run does (companion
// mode) and returns the error pair's text ("" without error).
std::wstring RunJob(int commandType, const std::vector<Position>& positions)
{
    ovs__CRequest request;
    request.mCommandType = commandType;
    request.mParams = new ovs__array(); // the request deletes it
    // A position's index in the vector is its slot in the request, so an empty vector makes a
    // request with no slots at all.
    request.mParams->Resize(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        if (p.kind == Position::kInt) request.mParams->SetIntAt(i, p.value);
        if (p.kind == Position::kBool) request.mParams->SetBoolAt(i, p.value != 0);
        if (p.kind == Position::kInts) {
            // The array is created before the loop, so an empty vector still sends a list, one of
            // length zero, and not an unset slot.
            ovs__array* list = request.mParams->GetOrCreateArrayAt(i);
            for (int v : p.ints) {
                list->Resize(list->__size + 1);
                list->SetIntAt(list->__size - 1, v);
            }
        }
        if (p.kind == Position::kRecords) {
            ovs__array* list = request.mParams->GetOrCreateArrayAt(i);
            for (const PageRecord& r : p.records) {
                list->Resize(list->__size + 1);
                ovs__array* record = list->GetOrCreateArrayAt(list->__size - 1);
                // A record has 11 slots although only 0, 1, 2, 5 and 6 are filled; the rest stay
                // as Resize left them.
                record->Resize(11);
                record->SetIntAt(0, r.pageId);
                record->SetIntAt(1, r.templateId);
                record->SetIntAt(2, r.pageNumber);
                record->SetBoolAt(5, r.applyTemplate);
                record->SetBoolAt(6, r.placeAds);
            }
        }
    }
    std::unique_ptr<SoapCommandEng> job(CreateEngineCommand(&request));
    EXPECT_TRUE(job) << "no job for " << commandType;
    // ASSERT macros need a function returning void, so the failure is recorded above and the
    // function leaves by hand before the pointer is used.
    if (!job) return L"no job";
    // The queue gets a bare pointer while the unique_ptr keeps ownership. Being declared last, the
    // queue is destroyed before the job, and the job before the request it was made from.
    TernEngineCommangManager queue;
    EXPECT_TRUE(queue.EnqueueCommand(job.get()));
    EXPECT_TRUE(TernRunQueuedJob(queue, false));
    const ovs__CResponseData* response = job->GetCommand()->GetResponse();
    EXPECT_TRUE(response);
    EXPECT_EQ(response ? response->mCommandType : 0, commandType);
    // The error pair holds its text in slot 1. No response at all also yields an empty string, so
    // the checks above are what tell that apart from success.
    return response && response->mError ? response->mError->GetStringAt(1) : std::wstring();
}

// A documents answer whose slot 0 is an empty list: the job gets no file from the server and has
// to work with the documents the test already has open.
ternpeers::StandinAnswer NothingFetched()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        // Allocated from the response's own soap context, so gSOAP frees the array together with
        // the rest of that response.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        d.mData->GetOrCreateArrayAt(0);
    };
    return answer;
}

// The synchronisation's answer: one record per page, no PDF asked for.
ternpeers::StandinAnswer SyncNoPdfs(std::vector<std::pair<int, int>> numberAndId)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [numberAndId](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (auto [number, id] : numberAndId) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            // The zero fill comes first; slots 5, 7 and 9 are then overwritten with strings, and
            // 10 and 19 with bools. Run after them, it would wipe those values again.
            for (int i = 0; i < 21; ++i) record->SetIntAt(i, 0);
            record->SetStringAt(5, L"");
            record->SetStringAt(7, L"");
            record->SetStringAt(9, L"");
            record->SetIntAt(0, number);
            record->SetIntAt(1, id);
            record->SetBoolAt(10, true);
            record->SetBoolAt(19, false);
            list->Append(record);
        }
        d.mData->SetIntAt(3, 0);
    };
    return answer;
}

// Slot 0 carries the document's 28-slot record with the id in 0 and the version in 1. After the
// put the open document must show this version, so a test can queue a distinctive one, such as 4,
// and look for it.
ternpeers::StandinAnswer PutVersion(int documentId, int version)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* doc = d.mData->GetOrCreateArrayAt(0);
        doc->Resize(28);
        doc->SetIntAt(0, documentId);
        doc->SetIntAt(1, version);
    };
    return answer;
}

// The command types the stand-in received since the last call.
std::vector<int> Sent()
{
    std::vector<int> sent;
    for (const auto& r : terntest::CoreServer().Requests())
        if (r.request) sent.push_back(r.request->mCommandType);
    return sent;
}

int Count(const std::vector<int>& sent, int command) { return static_cast<int>(std::count(sent.begin(), sent.end(), command)); }

// Target document 10 (pages 101, 102, saved in its pages folder) and template document
// 20 (facing: a right page with one template rectangle, a left page with two), both open as
// server documents.
class EnginePageJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        terntest::CoreServer().ResetScript();
        host::DocumentSetup setup;
        setup.pages = 2;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
        // The repository lies under the data path of user "ana", the same name given to the login
        // data above, so the test and the job look in the same folders.
        const LxRepositorioLocal repository(GetLocalDataPath(L"ana"));
        const std::filesystem::path folder(repository.GetPagesPath(10));
        std::filesystem::create_directories(folder);
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, folder / "doc.indd"), host::kSuccess);
        target = LxDocument(env->doc);
        target.SetKind(1);
        ASSERT_TRUE(target.SetDocumentId(10));
        // Gives the two pages the ids 101 and 102 with orders 1 and 2. The template's pages get no
        // ids, as records name a template by its document id.
        Number(target, 101);

        host::DocumentSetup facing;
        facing.pages = 2;
        facing.facingPages = true;
        const host::UIDRef templateRef = env->session.NewDocument(facing);
        templ = LxDocument(templateRef);
        templ.SetKind(1);
        ASSERT_TRUE(templ.SetDocumentId(20));
        std::vector<LxPage> pages;
        templ.GetPages(pages);
        ASSERT_EQ(pages.size(), 2u);
        // The inner loop runs i + 1 times, so the first (right) page gets one rectangle and the
        // second (left) page two. The item count on a target page then shows which template page
        // was copied to it.
        for (size_t i = 0; i < pages.size(); ++i)
            for (size_t n = 0; n <= i; ++n) {
                // The rectangle is given in page coordinates but its parent is the spread, so its
                // bounds go through the page's matrix first; otherwise it could land on the wrong
                // page of a spread.
                const auto* page = templateRef.db->Get<host::Page>(pages[i].GetUIDRef().uid);
                host::UID uid = host::kInvalidUID;
                ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(templateRef.db, page->GetSpread()),
                                                        host::kSplineItemBoss,
                                                        page->InnerToParent().Transform(host::PMRect{10, 10, 60, 60}),
                                                        host::ItemShape::kRectangle, &uid),
                          host::kSuccess);
                LxPageItem(host::UIDRef(templateRef.db, uid)).SetIsTemplate(true);
            }
        (void)terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        // The document handles are dropped before env, since they refer to databases that belong
        // to its session.
        target = LxDocument();
        templ = LxDocument();
        env.reset();
        TernLoginData::Instance().Close();
    }
    static void Number(const LxDocument& document, int firstId)
    {
        // Ids count up from firstId and orders from 1, both following the page sequence: 101 gives
        // (101, 1) and (102, 2).
        std::vector<LxPage> pages;
        document.GetPages(pages);
        for (size_t i = 0; i < pages.size(); ++i) {
            OvKdPageData data(pages[i].GetUIDRef());
            data.SetPageId(firstId + static_cast<int>(i));
            data.SetOrder(static_cast<int>(i) + 1);
        }
    }
    // The page is looked up by its id and not by its position, so the count stays right after a
    // job has reordered the pages.
    size_t ItemsOn(int pageId) const
    {
        LxPage page;
        target.GetPageById(page, pageId);
        std::vector<LxPageItem> items;
        page.GetPageItems(items, false);
        return items.size();
    }
    // The put's synchronisation names the pages by position: page 102 (order 2) now
    // comes before page 101 (order 5).
    void QueuePut()
    {
        // Each pair is page number, then page id.
        terntest::CoreServer().Queue(kSync, SyncNoPdfs({{1, 102}, {2, 101}}));
        terntest::CoreServer().Queue(kPut, PutVersion(10, 4));
    }

    // Declared before the handles so that it is destroyed after them, matching the order in
    // TearDown.
    std::unique_ptr<terntest::SessionWithDocument> env;
    LxDocument target, templ;
};

} // namespace pagejobstest

using namespace pagejobstest;

TEST_F(EnginePageJobsTest, ApplyPagesCopiesTheTemplatePageAndPutsTheDocument)
{
    terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
    QueuePut();
    // Page 102 takes the template's left page (number 2); page 101 has apply template with
    // template 0: only its order changes.
    const std::wstring error = RunJob(
        208, {Position::Records({{102, 20, 2, true, false}, {101, 0, 5, true, false}}), Position::Ints({}),
              Position::Int(0), Position::Int(0)});
    EXPECT_EQ(error, L"");
    // Two items mean the left page was copied; the right one would have given a single item.
    EXPECT_EQ(ItemsOn(102), 2u);
    EXPECT_EQ(ItemsOn(101), 0u);
    LxPage first;
    target.GetPageById(first, 101);
    EXPECT_EQ(first.GetOrder(), 5);
    std::vector<LxPage> pages;
    target.GetPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    // Page 102 has order 2 and page 101 order 5, so the page that was second in the document now
    // comes first.
    EXPECT_EQ(pages[0].GetPageId(), 102) << "pages sorted by order";
    EXPECT_EQ(Count(Sent(), kPut), 1);
    // The 4 comes from the answer queued for the put, which shows that the job stored the server's
    // version in the open document.
    EXPECT_EQ(target.GetDocumentVersion(), 4);
    // The template went with the job's post-steps.
    EXPECT_FALSE(LxDocument::ByDocumentId(20, 1).IsValid());
}

TEST_F(EnginePageJobsTest, ApplyPagesFailures)
{
    // The last two rows ask for no template: an unknown page id fails the job even where its
    // record has nothing to apply, and even when the record before it is valid.
    const struct {
        std::vector<PageRecord> records;
        const wchar_t* error;
    } cases[] = {
        {{}, L"Invalid data"},
        {{{999, 20, 1, true, false}}, L"Page not found: 999"},
        {{{101, 77, 1, true, false}}, L"Template page not found"},
        {{{999, 0, 1, false, true}}, L"Page not found: 999"},
        {{{101, 0, 1, false, false}, {999, 0, 1, false, false}}, L"Page not found: 999"}, // even with nothing to do
    };
    for (const auto& c : cases) {
        // A job that fails early leaves queued answers unused; the reset keeps them from being
        // served to the next case.
        terntest::CoreServer().ResetScript();
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        (void)terntest::CoreServer().Requests();
        EXPECT_EQ(RunJob(208, {Position::Records(c.records), Position::Ints({}), Position::Int(0), Position::Int(0)}),
                  c.error)
            << c.records.size();
        // Kept in a variable because both counts below need the same list, and a second read would
        // come back empty.
        const std::vector<int> sent = Sent();
        EXPECT_EQ(Count(sent, kPut), 0);
        if (c.records.empty()) { // nothing fetched
            EXPECT_EQ(Count(sent, kGetDocuments), 0);
        }
    }
    // A request without parameters reads an empty list.
    EXPECT_EQ(RunJob(208, {}), L"Invalid data");
}

TEST_F(EnginePageJobsTest, PasteBoxesFailures)
{
    // The number of source entries has to equal the source's page count. Template 20 has two
    // pages, so one entry fails and two pass; a source that is not open counts as zero pages. The
    // last row gets past that check with two entries and fails on target 11, which is not open.
    const struct {
        int source, targetId;
        std::vector<int> targetPages;
        int sourceEntries;
        const wchar_t* error;
    } cases[] = {
        {20, 10, {101}, 1, L"Invalid data"},  // template 20 has two pages
        {20, 10, {}, 2, L"Invalid data"},     // no target page
        {30, 10, {101}, 1, L"Invalid data"},  // source not open: only an empty list passes
        {20, 11, {101}, 2, L"Document not found"},
    };
    for (const auto& c : cases) {
        terntest::CoreServer().ResetScript();
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        (void)terntest::CoreServer().Requests();
        // Parentheses, not braces: this makes sourceEntries zeros, whereas braces would make a
        // list of two numbers. The cases depend on the length alone.
        std::vector<int> entries(c.sourceEntries, 0);
        EXPECT_EQ(RunJob(293, {Position::Int(c.source), Position::Int(c.targetId), Position::Ints(c.targetPages),
                               Position::Ints(entries)}),
                  c.error)
            << c.source << " " << c.targetId;
        EXPECT_EQ(Count(Sent(), kPut), 0); // nothing put back
        // Reopen the template the post-steps closed.
        if (!LxDocument::ByDocumentId(20, 1).IsValid()) {
            // The replacement has two facing pages but no rectangles, which is enough here because
            // the remaining cases look at its page count and not at its contents.
            host::DocumentSetup facing;
            facing.pages = 2;
            facing.facingPages = true;
            templ = LxDocument(env->session.NewDocument(facing));
            templ.SetKind(1);
            ASSERT_TRUE(templ.SetDocumentId(20));
        }
    }
}

// The create-document tests below depend on this layout: four pages, right first, with one
// template frame each. Counting template frames in a made document therefore counts the pages that
// came from the template.
TEST(EngineDemoTemplate, AlternatesRightAndLeftPagesWithOneTemplateFrameEach)
{
    coreutiltest::EnsureUtilities();
    terntest::SessionWithDocument env;
    const host::UIDRef ref =
        env.session.OpenDocument(std::filesystem::path(TERN_BINARY_DIR) / "demo" / "files" / "template-rl.indd");
    ASSERT_FALSE(ref.IsNull());
    std::vector<LxPage> pages;
    LxDocument(ref).GetPages(pages);
    std::vector<int> positions, templateItems;
    for (const LxPage& page : pages) {
        positions.push_back(page.GetPagePosition());
        std::vector<LxPageItem> items;
        page.GetPageItems(items, false);
        templateItems.push_back(static_cast<int>(
            std::count_if(items.begin(), items.end(), [](const LxPageItem& item) { return item.IsTemplate(); })));
    }
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 2, 3}));
    EXPECT_EQ(templateItems, (std::vector<int>{1, 1, 1, 1}));
}

namespace pagejobstest {

// The registration command, which gives a new document its id and its page ids.
constexpr int kRegister = 52;

// The registration's answer: document `documentId` named "newdoc" whose pages, by page
// number, get the ids given.
ternpeers::StandinAnswer RegisteredAs(int documentId, std::vector<int> pageIds)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(3);
        SDInfoDoc info(d.soap);
        info.SetInt(0, documentId);
        info.SetString(2, L"newdoc");
        info.SetInt(3, 1);
        info.SetString(4, L"newdoc");
        // Page numbers follow the order of the ids: {1002, 1001} makes 1002 page 1 and 1001 page
        // 2. A test has to list the ids in the order in which the job is expected to send its
        // pages.
        for (size_t i = 0; i < pageIds.size(); ++i) {
            SDInfoPages page(d.soap);
            page.SetInt(0, pageIds[i]);
            page.SetInt(7, static_cast<int>(i) + 1);
            info.AddRecordToField(9, page);
        }
        d.mData->At(0) = info.GetArray();
    };
    return answer;
}

ternpeers::StandinAnswer Refused()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    // A failed job must pass this text on unchanged; the tests compare it with what RunJob
    // returns.
    answer.errorText = L"refused";
    return answer;
}

// "Create document" against the demo store's template of alternating right and left pages
// (document 900, one template frame per page), open as a server document.
class EngineCreateDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        terntest::CoreServer().ResetScript();
        env = std::make_unique<terntest::SessionWithDocument>();
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
        // Needs the session made above, as the template is opened through it.
        OpenTemplate();
        (void)terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        env.reset();
        TernLoginData::Instance().Close();
    }
    static LxRepositorioLocal Repository() { return LxRepositorioLocal(GetLocalDataPath(L"ana")); }
    // (Re)opens template 900 from a fresh copy: the job closes it deleting its file.
    void OpenTemplate()
    {
        // Overwriting lets this run whether or not an earlier copy is still there. The ASSERTs
        // below end only this helper, not the test that called it.
        const std::filesystem::path folder(Repository().GetPagesPath(900));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::filesystem::path(TERN_BINARY_DIR) / "demo" / "files" / "template-rl.indd",
                                   folder / "template-rl.indd", std::filesystem::copy_options::overwrite_existing);
        LxDocument templ(env->session.OpenDocument(folder / "template-rl.indd"));
        ASSERT_TRUE(templ.IsValid());
        templ.SetKind(1);
        ASSERT_TRUE(templ.SetDocumentId(900));
    }
    // Runs a new-document job for the records with the rule's page ids; the answers for
    // the template fetch, the registration (as document 5000 with `registered` page ids),
    // the synchronisation and the put are queued unless `failAt` refuses one of them.
    std::wstring Create(const std::vector<PageRecord>& records, std::vector<int> registered, int ruleA = 0,
                        int ruleB = 0, bool ruleOn = false, int failAt = 0)
    {
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        // The default failAt of 0 equals neither command type, so nothing is refused. After a
        // refused registration the later answers stay queued until the script is reset.
        terntest::CoreServer().Queue(kRegister, failAt == kRegister ? Refused() : RegisteredAs(5000, registered));
        std::vector<std::pair<int, int>> sync;
        // The synchronisation repeats the registered ids with page numbers from 1, so both answers
        // describe the same document.
        for (size_t i = 0; i < registered.size(); ++i) sync.emplace_back(static_cast<int>(i) + 1, registered[i]);
        terntest::CoreServer().Queue(kSync, SyncNoPdfs(sync));
        terntest::CoreServer().Queue(kPut, failAt == kPut ? Refused() : PutVersion(5000, 1));
        // Slot 0 is the id of an existing document to extend, with 0 for a new one. Slots 5 to 7
        // carry the order-zero rule: its two page ids and whether it is on.
        return RunJob(202, {Position::Int(0), Position::Records(records), Position::Ints({}), Position::Int(3),
                            Position::Int(4), Position::Int(ruleA), Position::Int(ruleB),
                            Position::Bool(ruleOn)});
    }
    // The page ids and orders of the made document, in page order.
    static std::vector<std::pair<int, int>> PagesOf(int documentId)
    {
        // Each pair is page id, then order. The order is the record's page number and need not
        // match the position in the document.
        std::vector<std::pair<int, int>> out;
        std::vector<LxPage> pages;
        LxDocument::ByDocumentId(documentId, 1).GetPages(pages);
        for (const LxPage& page : pages) out.emplace_back(page.GetPageId(), page.GetOrder());
        return out;
    }
    static size_t TemplateItemsOn(int documentId)
    {
        // Counts over the whole document, so a page copied twice shows up as one frame too many.
        std::vector<LxPageItem> items;
        LxDocument::ByDocumentId(documentId, 1).GetPageItems(items, false, false, false, false);
        return static_cast<size_t>(
            std::count_if(items.begin(), items.end(), [](const LxPageItem& item) { return item.IsTemplate(); }));
    }
    // The names in the Temp folder starting with "newdoc-".
    static std::vector<std::string> TempFiles()
    {
        std::vector<std::string> out;
        // rfind with position 0 can only match at the start of the name, which makes it a prefix
        // test. The iterator throws if the folder is not there, so Temp has to exist by the time
        // this is called.
        for (const auto& entry : std::filesystem::directory_iterator(Repository().GetTempPath()))
            if (entry.path().filename().string().rfind("newdoc-", 0) == 0) out.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting makes the result repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
};

// The commands sent and the name of the registration among them.
struct SentRequests {
    std::vector<int> commands;
    std::wstring registeredName;
    std::vector<int> registeredPages; // page ids in page order
};

SentRequests TakeSent()
{
    SentRequests out;
    for (const auto& r : terntest::CoreServer().Requests()) {
        if (!r.request) continue;
        out.commands.push_back(r.request->mCommandType);
        if (r.request->mCommandType == kRegister && r.request->mParams)
        {
            // The registration carries the new file's name in slot 6 and its page records in slot
            // 3, each with its page id in field 0.
            out.registeredName = r.request->mParams->GetStringAt(6);
            // With more than one registration in the list, the last one replaces the earlier pages
            // instead of adding to them.
            out.registeredPages.clear();
            if (ovs__array* pages = r.request->mParams->GetArrayAt(3))
                for (int i = 0; i < pages->__size; ++i)
                    if (ovs__array* page = pages->GetArrayAt(i)) out.registeredPages.push_back(page->GetIntAt(0));
        }
    }
    return out;
}

int IndexOf(const std::vector<int>& sent, int command)
{
    // Gives the first occurrence, or -1 when the command was not sent. As -1 is smaller than any
    // index, an order check proves nothing until the earlier command is known to be present.
    auto it = std::find(sent.begin(), sent.end(), command);
    return it == sent.end() ? -1 : static_cast<int>(it - sent.begin());
}

} // namespace pagejobstest

TEST_F(EngineCreateDocTest, FourAlternatingPagesForTwoRecordsRegistersThenPuts)
{
    // Records 1 (right) and 2 (left): the template's first two pages take them, the last
    // two go. The order-zero rule (A 1001, B 1002) gives page 1002 order 0: it sorts first.
    EXPECT_EQ(Create({{1001, 900, 1}, {1002, 900, 2}}, {1002, 1001}, 1001, 1002, true), L"");
    const SentRequests sent = TakeSent();
    // With the registration known to be there, the two comparisons below also prove that the
    // synchronisation and the put were sent, because an absent one would give -1.
    ASSERT_GE(IndexOf(sent.commands, kRegister), 0);
    EXPECT_LT(IndexOf(sent.commands, kRegister), IndexOf(sent.commands, kSync));
    EXPECT_LT(IndexOf(sent.commands, kSync), IndexOf(sent.commands, kPut));
    // Page 1002 has order 0 under the rule and page 1001 keeps order 1, so the registration lists
    // 1002 first.
    EXPECT_EQ(sent.registeredPages, (std::vector<int>{1002, 1001}));
    EXPECT_EQ(TemplateItemsOn(5000), 2u);
    EXPECT_EQ(LxDocument::ByDocumentId(5000, 1).GetDocumentVersion(), 1);
    std::wstring file;
    ASSERT_TRUE(LxDocument::ByDocumentId(5000, 1).GetFilePath(file));
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(Repository().GetPagesPath(5000)));
    EXPECT_TRUE(TempFiles().empty()) << "the new file leaves Temp once registered";
    EXPECT_FALSE(LxDocument::ByDocumentId(900, 1).IsValid()) << "template closed";

    // Rule off: every page keeps its number as order.
    LxDocument::ByDocumentId(5000, 1).Close();
    // The first run closed the template and deleted its file, so the second needs a fresh copy.
    OpenTemplate();
    EXPECT_EQ(Create({{1001, 900, 1}, {1002, 900, 2}}, {1001, 1002}, 1001, 1002, false), L"");
    const SentRequests second = TakeSent();
    EXPECT_EQ(second.registeredPages, (std::vector<int>{1001, 1002}));

    // The next new file skips a name that exists in Temp.
    const std::wstring first = second.registeredName;
    // Fatal, because the parsing below would throw on a name without this prefix.
    ASSERT_EQ(first.rfind(L"newdoc-", 0), 0u) << first;
    // The prefix has 7 characters and stoi stops at the dot, so "newdoc-4.indd" gives 4. The test
    // then puts newdoc-5.indd in the way and expects the next job to register newdoc-6.indd.
    const int number = std::stoi(first.substr(7));
    // The stream is a temporary that closes at the end of the statement, so the file exists before
    // the next job looks for a free name.
    std::ofstream(std::filesystem::path(Repository().GetTempPath()) / ("newdoc-" + std::to_string(number + 1) + ".indd"))
        << "x";
    LxDocument::ByDocumentId(5000, 1).Close();
    OpenTemplate();
    EXPECT_EQ(Create({{1001, 900, 1}}, {1001}), L"");
    EXPECT_EQ(TakeSent().registeredName, L"newdoc-" + std::to_wstring(number + 2) + L".indd");
}

TEST_F(EngineCreateDocTest, RecordsAfterAPageThatDoesNotFitAreAppendedOnce)
{
    // Right, right, left: the run ends at the template's second page (left); the records
    // 1003 and 1004 come from appended copies, each page taking its own record.
    EXPECT_EQ(Create({{1001, 900, 1}, {1003, 900, 3}, {1004, 900, 4}}, {1001, 1003, 1004}), L"");
    // The orders are the records' numbers 1, 3 and 4, not the positions 1, 2 and 3.
    EXPECT_EQ(PagesOf(5000), (std::vector<std::pair<int, int>>{{1001, 1}, {1003, 3}, {1004, 4}}));
    // Three pages with one frame each: a fourth frame would mean that a record had been appended
    // twice.
    EXPECT_EQ(TemplateItemsOn(5000), 3u);
}

TEST_F(EngineCreateDocTest, NonFacingTemplateKeepsOnlyItsFirstPage)
{
    // Without facing pages there are no sides to match, so record number 2 goes on the first page
    // and the other two pages are dropped.
    host::DocumentSetup flat;
    flat.pages = 3;
    flat.facingPages = false;
    const host::UIDRef ref = env->session.NewDocument(flat);
    const std::filesystem::path folder(Repository().GetPagesPath(901));
    std::filesystem::create_directories(folder);
    // Saved in the pages folder of document 901, the place where a fetched document would lie.
    ASSERT_EQ(env->session.SaveDocumentAs(ref.db, folder / "flat.indd"), host::kSuccess);
    LxDocument templ(ref);
    templ.SetKind(1);
    ASSERT_TRUE(templ.SetDocumentId(901));

    EXPECT_EQ(Create({{1001, 901, 2}}, {1001}), L"");
    EXPECT_EQ(PagesOf(5000), (std::vector<std::pair<int, int>>{{1001, 2}}));
}

TEST_F(EngineCreateDocTest, AFailedJobLeavesNoNewFileNorSidecar)
{
    // Sidecars for the next names: the failed job's own goes with its file, the others stay.
    const std::filesystem::path temp(Repository().GetTempPath());
    // Refusing the registration stops the job before the document has an id; refusing the put
    // stops it after document 5000 has been registered.
    for (int failAt : {kRegister, kPut}) {
        terntest::CoreServer().ResetScript();
        // The number the next job takes depends on the names used before, so a sidecar is laid for
        // each number from 1 to 100. The test holds as long as the job's number falls in that
        // range.
        for (int n = 1; n <= 100; ++n) std::ofstream(temp / ("newdoc-" + std::to_string(n) + ".wmx")) << "w";
        EXPECT_EQ(Create({{1001, 900, 1}, {1002, 900, 2}}, {1001, 1002}, 0, 0, false, failAt), L"refused")
            << failAt;
        const std::vector<std::string> left = TempFiles();
        // Of the 100 sidecars just one may go, the one that shares the failed job's file name.
        EXPECT_EQ(left.size(), 99u) << failAt;
        EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                                 [](const std::string& name) { return name.find(".indd") != std::string::npos; }));
        std::vector<KdDocument> open;
        KdDocument::GetOpenDocuments(open);
        // A document left open on a file in Temp would keep using a path the job has cleaned up.
        // Documents without a file path are passed over.
        for (const KdDocument& d : open) {
            std::wstring file;
            if (d.GetFilePath(file)) {
                EXPECT_NE(std::filesystem::path(file).parent_path(), temp) << failAt;
            }
        }
        // Clears the 99 remaining sidecars so that the next round counts only its own.
        for (const auto& entry : std::filesystem::directory_iterator(temp)) std::filesystem::remove(entry.path());
        // After a refused put, document 5000 may still be open; it is closed so that the next
        // round can register the same id again.
        if (LxDocument::ByDocumentId(5000, 1).IsValid()) LxDocument::ByDocumentId(5000, 1).Close();
        OpenTemplate();
    }
}

TEST_F(EngineCreateDocTest, Failures)
{
    // An unusable template in record 0 is reported as an invalid document, while one in a later
    // record is reported as a page not found.
    const struct {
        int existingId;
        std::vector<PageRecord> records;
        const wchar_t* error;
    } cases[] = {
        {0, {}, L"Invalid data"},
        {0, {{1001, 777, 1}}, L"Invalid document"},        // record 0's template not open
        {55, {{1001, 900, 1}}, L"Invalid document"},       // existing document not fetched
        {0, {{1001, 900, 1}, {1002, 778, 2}}, L"Page not found"}, // 1002's template not open
    };
    for (const auto& c : cases) {
        terntest::CoreServer().ResetScript();
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        // Two answers, so that a job fetching both an existing document and a template finds one
        // for each request.
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        EXPECT_EQ(RunJob(202, {Position::Int(c.existingId), Position::Records(c.records)}), c.error)
            << c.existingId << " " << c.records.size();
        const SentRequests sent = TakeSent();
        if (c.records.empty()) {
            // An empty record list is turned down before anything is sent, not even a fetch.
            EXPECT_TRUE(sent.commands.empty());
        }
        EXPECT_EQ(IndexOf(sent.commands, kPut), -1);
        EXPECT_TRUE(TempFiles().empty());
        // Some cases fail before the template is closed, so it is reopened only when it has gone.
        if (!LxDocument::ByDocumentId(900, 1).IsValid()) OpenTemplate();
    }
}

// Engine page jobs run in process (the factory, the queue and the idle run's post-steps)
// against the editorial-server stand-in, in companion mode.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "LxDocument.h"
#include "LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvKdPageData.h"
#include "SessionWithDocument.h"
#include "TernEngineJobs.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    int pageId = 0, templateId = 0, pageNumber = 0;
    bool applyTemplate = false, placeAds = false;
};

// A position of a job's request: an int, a list of ints or a list of page records.
struct Position {
    enum Kind { kEmpty, kInt, kInts, kRecords } kind = kEmpty;
    int value = 0;
    std::vector<int> ints;
    std::vector<PageRecord> records;
    static Position Int(int v) { return {kInt, v, {}, {}}; }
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
    request.mParams->Resize(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        if (p.kind == Position::kInt) request.mParams->SetIntAt(i, p.value);
        if (p.kind == Position::kInts) {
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
    if (!job) return L"no job";
    TernEngineCommangManager queue;
    EXPECT_TRUE(queue.EnqueueCommand(job.get()));
    EXPECT_TRUE(TernRunQueuedJob(queue, false));
    const ovs__CResponseData* response = job->GetCommand()->GetResponse();
    EXPECT_TRUE(response);
    EXPECT_EQ(response ? response->mCommandType : 0, commandType);
    return response && response->mError ? response->mError->GetStringAt(1) : std::wstring();
}

ternpeers::StandinAnswer NothingFetched()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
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
        const LxRepositorioLocal repository(GetLocalDataPath(L"ana"));
        const std::filesystem::path folder(repository.GetPagesPath(10));
        std::filesystem::create_directories(folder);
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, folder / "doc.indd"), host::kSuccess);
        target = LxDocument(env->doc);
        target.SetKind(1);
        ASSERT_TRUE(target.SetDocumentId(10));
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
        for (size_t i = 0; i < pages.size(); ++i)
            for (size_t n = 0; n <= i; ++n) {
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
        target = LxDocument();
        templ = LxDocument();
        env.reset();
        TernLoginData::Instance().Close();
    }
    static void Number(const LxDocument& document, int firstId)
    {
        std::vector<LxPage> pages;
        document.GetPages(pages);
        for (size_t i = 0; i < pages.size(); ++i) {
            OvKdPageData data(pages[i].GetUIDRef());
            data.SetPageId(firstId + static_cast<int>(i));
            data.SetOrder(static_cast<int>(i) + 1);
        }
    }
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
        terntest::CoreServer().Queue(kSync, SyncNoPdfs({{1, 102}, {2, 101}}));
        terntest::CoreServer().Queue(kPut, PutVersion(10, 4));
    }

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
    EXPECT_EQ(ItemsOn(102), 2u);
    EXPECT_EQ(ItemsOn(101), 0u);
    LxPage first;
    target.GetPageById(first, 101);
    EXPECT_EQ(first.GetOrder(), 5);
    std::vector<LxPage> pages;
    target.GetPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].GetPageId(), 102) << "pages sorted by order";
    EXPECT_EQ(Count(Sent(), kPut), 1);
    EXPECT_EQ(target.GetDocumentVersion(), 4);
    // The template went with the job's post-steps.
    EXPECT_FALSE(LxDocument::ByDocumentId(20, 1).IsValid());
}

TEST_F(EnginePageJobsTest, ApplyPagesFailures)
{
    const struct {
        std::vector<PageRecord> records;
        const wchar_t* error;
    } cases[] = {
        {{}, L"Invalid data"},
        {{{999, 20, 1, true, false}}, L"Page not found"},
        {{{101, 77, 1, true, false}}, L"Template page not found"},
        {{{999, 0, 1, false, true}}, L"Page not found"},
    };
    for (const auto& c : cases) {
        terntest::CoreServer().ResetScript();
        terntest::CoreServer().Queue(kGetDocuments, NothingFetched());
        (void)terntest::CoreServer().Requests();
        EXPECT_EQ(RunJob(208, {Position::Records(c.records), Position::Ints({}), Position::Int(0), Position::Int(0)}),
                  c.error)
            << c.records.size();
        const std::vector<int> sent = Sent();
        EXPECT_EQ(Count(sent, kPut), 0);
        if (c.records.empty()) EXPECT_EQ(Count(sent, kGetDocuments), 0); // nothing fetched
    }
    // A request without parameters reads an empty list.
    EXPECT_EQ(RunJob(208, {}), L"Invalid data");
}

TEST_F(EnginePageJobsTest, PasteBoxesFailures)
{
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
        std::vector<int> entries(c.sourceEntries, 0);
        EXPECT_EQ(RunJob(293, {Position::Int(c.source), Position::Int(c.targetId), Position::Ints(c.targetPages),
                               Position::Ints(entries)}),
                  c.error)
            << c.source << " " << c.targetId;
        EXPECT_EQ(Count(Sent(), kPut), 0); // nothing put back
        // Reopen the template the post-steps closed.
        if (!LxDocument::ByDocumentId(20, 1).IsValid()) {
            host::DocumentSetup facing;
            facing.pages = 2;
            facing.facingPages = true;
            templ = LxDocument(env->session.NewDocument(facing));
            templ.SetKind(1);
            ASSERT_TRUE(templ.SetDocumentId(20));
        }
    }
}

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

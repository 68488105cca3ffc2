// Pasting the boxes of one document's pages onto another's against the server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "SessionWithDocument.h"

#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pasteboxestest {

using namespace host;

// One box to create on a source page. The page is a zero-based index into sourcePages, not a page
// id: 0 stands for page 11.
struct Box {
    int page, ei, type, box;
};

// The server creates EI 40 as 4000 (type 7) and lists it for document 700.
ternpeers::StandinAnswer Created()
{
    ternpeers::StandinAnswer answer;
    // The arrays are allocated from the response's own soap context, so they live as long as the
    // response and nothing here frees them. Entry 0 lists the created EIs and entry 1 the EI
    // records of the document.
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        SDCreateEI created(d.soap);
        // Field 0 is the EI as it was sent and field 2 the one that replaces it, with its type in
        // field 4. So boxes of EI 40 end up with EI 4000 and type 7.
        created.SetInt(0, 40);
        created.SetInt(1, 400);
        created.SetInt(2, 4000);
        created.SetInt(4, 7);
        d.mData->GetOrCreateArrayAt(0)->Append(created.GetArray());
        SDArrayInfoEI eis(d.soap);
        SDInfoEI ei(d.soap);
        ei.SetInt(0, 4000);
        ei.SetBool(2, true);
        ei.SetInt(4, 22);
        ei.SetInt(5, 700);
        ei.SetInt(11, 3);
        ei.SetInt(20, 40);
        eis.AddRecordToField(0, ei);
        d.mData->At(1) = eis.GetArray();
    };
    return answer;
}

// Source pages 11, 12, 13 and target pages 21, 22, 23 (in page order); boxes on the
// source pages: two of EI 40 (type 101) and one of EI 41 (type 100) on page 11, one
// without EI on page 12, one of EI 42 on page 13.
class PasteBoxesTest : public ::testing::Test {
protected:
    // The order matters: the server's script is shared between tests and is emptied before
    // anything is sent, and the pages need their ids before a test can name a page to paste from.
    // The document id 700 is what the request must carry.
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        terntest::CoreServer().ResetScript();
        DocumentSetup setup;
        setup.pages = 3;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        target = LxDocument(env->doc);
        ASSERT_TRUE(target.SetDocumentId(700));
        const UIDRef sourceRef = env->session.NewDocument(setup);
        source = LxDocument(sourceRef);
        Number(target, 21);
        Number(source, 11);
        source.GetPages(sourcePages);
        for (const Box& b : {Box{0, 40, 101, 1}, Box{0, 40, 101, 2}, Box{0, 41, 100, 3}, Box{1, 0, 0, 5}, Box{2, 42, 101, 4}}) {
            // NewPageItem takes the spread as parent, so the rectangle, given in page coordinates,
            // is transformed into the spread's. Without that the box could land beside its page or
            // on another one.
            const auto* page = sourceRef.db->Get<Page>(sourcePages[b.page].GetUIDRef().uid);
            UID uid = kInvalidUID;
            ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(sourceRef.db, page->GetSpread()), kSplineItemBoss,
                                              page->InnerToParent().Transform(PMRect{10, 10, 60, 60}),
                                              ItemShape::kRectangle, &uid),
                      kSuccess);
            LxPageItem item(UIDRef(sourceRef.db, uid));
            item.SetEiId(b.ei);
            item.SetEiType(b.type);
            item.SetBoxId(b.box);
        }
        utils = InterfacePtr<ITernModelUtils>(env->session.GetWorkspace());
        ASSERT_TRUE(utils);
        // The flag belongs to the session workspace, not to a document. It starts as false so that
        // the tests can tell whether PasteBoxes leaves it that way.
        utils->SetTextProcessingSuppressed(false);
    }
    // Gives the pages consecutive ids and a one-based order. With firstId 21, three pages become
    // 21, 22 and 23 with orders 1, 2 and 3.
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
    // The boxes on the target page with that id.
    std::vector<LxPageItem> BoxesOn(int pageId) const
    {
        LxPage page;
        target.GetPageById(page, pageId);
        std::vector<LxPageItem> items;
        page.GetPageItems(items, true);
        return items;
    }
    // Parameter 0 of the one request sent (kept alive by the fixture).
    const ovs__array* SentBoxes()
    {
        // The copy in the member keeps the returned array valid after the call. Any count but one
        // fails the test, yet the function still returns, so callers must check for null before
        // reading.
        requests = terntest::CoreServer().Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? nullptr : requests[0].request->mParams->GetArrayAt(0);
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    LxDocument target, source;
    std::vector<LxPage> sourcePages;
    InterfacePtr<ITernModelUtils> utils;
    std::vector<ternpeers::StandinRequest> requests;
};

TEST_F(PasteBoxesTest, BoxesGoOntoThePagesFromTheFirstOneAndAreRegistered)
{
    terntest::CoreServer().Queue(294, Created());
    // Source pages in another order: they are taken by page order.
    target.PasteBoxes({sourcePages[2], sourcePages[0], sourcePages[1]}, 22);

    // One EI to create for the two boxes of EI 40, on page 22; EI 41 (type 100) is not sent.
    const ovs__array* sent = SentBoxes();
    ASSERT_NE(sent, nullptr);
    // Boxes are grouped by EI, so the two of EI 40 make one entry. The box without EI is not sent
    // either, and EI 42 is missing because its page was not copied.
    ASSERT_EQ(sent->__size, 1);
    EXPECT_EQ(sent->GetArrayAt(0)->GetIntAt(0), 40);
    EXPECT_EQ(sent->GetArrayAt(0)->GetIntAt(5), 22);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(2), 700);

    // Page 11's boxes on 22, page 12's on 23; page 13's had no page left.
    EXPECT_TRUE(BoxesOn(21).empty());
    const std::vector<LxPageItem> on22 = BoxesOn(22), on23 = BoxesOn(23);
    ASSERT_EQ(on22.size(), 3u);
    ASSERT_EQ(on23.size(), 1u);
    std::vector<std::pair<int, int>> eis;
    std::vector<int> boxIds;
    for (const LxPageItem& item : on22) {
        eis.emplace_back(item.GetStoredEiId(), item.GetEiType());
        boxIds.push_back(item.GetBoxId());
    }
    // Sorted because the order in which the page returns its items is not part of what is checked.
    std::sort(eis.begin(), eis.end());
    std::sort(boxIds.begin(), boxIds.end());
    EXPECT_EQ(eis, (std::vector<std::pair<int, int>>{{41, 100}, {4000, 7}, {4000, 7}}));
    // New box ids of this document, given in key order (EI 0 first).
    EXPECT_EQ(boxIds, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(on23[0].GetBoxId(), 1);

    // Starts as false, so true can only come from the call. EI 4000 is unknown to the target until
    // the server's answer has been taken in.
    bool layout = false;
    target.GetEiLayoutCheckedOut(4000, layout);
    EXPECT_TRUE(layout);
    EXPECT_EQ(target.GetEiStatus(4000), 3);
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
}

TEST_F(PasteBoxesTest, AFirstPageNotFoundCopiesNothingButStillRegisters)
{
    // An answer with no error and no data. The request still has to go out, which SentBoxes checks
    // by expecting exactly one.
    terntest::CoreServer().Queue(294, ternpeers::StandinAnswer{});
    target.PasteBoxes(sourcePages, 99);
    const ovs__array* sent = SentBoxes();
    // With no boxes copied, a null parameter and an empty array are both accepted.
    EXPECT_TRUE(sent == nullptr || sent->__size == 0);
    for (int id : {21, 22, 23}) EXPECT_TRUE(BoxesOn(id).empty());
}

TEST_F(PasteBoxesTest, ARefusedRegistrationKeepsTheCopies)
{
    ternpeers::StandinAnswer refused;
    refused.errorCode = 12;
    refused.errorText = L"Not allowed";
    terntest::CoreServer().Queue(294, refused);
    utils->SetTextProcessingSuppressed(false);
    try {
        target.PasteBoxes(sourcePages, 21);
        // Reached only if PasteBoxes returns normally. The refusal must arrive as an exception
        // that carries both the error code and the server's text.
        ADD_FAILURE() << "no exception";
    } catch (const OvSoapException& e) {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        // get_error_info gives null when the exception lacks that piece of information, so both
        // are checked before they are read.
        ASSERT_TRUE(code && text);
        EXPECT_EQ(*code, kSCErrorInternal);
        EXPECT_EQ(*text, "Not allowed");
    }
    // The flag must be off after the exception as well, not just after a normal return.
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());
    const std::vector<LxPageItem> on21 = BoxesOn(21);
    ASSERT_EQ(on21.size(), 3u);
    // The copies are made before the request and stay when it is refused. They never receive EI
    // 4000, as that number comes only with a successful answer. Starting at page 21, the source
    // pages match the target pages one to one.
    for (const LxPageItem& item : on21) EXPECT_NE(item.GetStoredEiId(), 4000);
    EXPECT_EQ(BoxesOn(23).size(), 1u); // page 13's box
}

TEST_F(PasteBoxesTest, ThreadsAmongTheBoxesAreKeptBetweenTheirCopies)
{
    Database* db = source.GetUIDRef().db;
    // The frames go on page 12, the second source page. Pasting from 21 therefore puts their
    // copies on page 22.
    const auto* page = db->Get<Page>(sourcePages[1].GetUIDRef().uid);
    UID frames[2] = {kInvalidUID, kInvalidUID};
    for (int i = 0; i < 2; ++i) {
        // The second rectangle runs from 160 to 210 where the first runs from 100 to 150, so the
        // frames do not overlap.
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kTextFrameBoss,
                                          page->InnerToParent().Transform(PMRect{100, 100.0 + 60 * i, 200, 150.0 + 60 * i}),
                                          ItemShape::kRectangle, &frames[i]),
                  kSuccess);
        LxPageItem frame(UIDRef(db, frames[i]));
        frame.SetEiId(50);
        frame.SetEiType(2);
        frame.SetBoxId(20 + i);
    }
    UID story = kInvalidUID;
    // The story is created in the first frame, and the second frame is then threaded after it, so
    // one text runs through both.
    ASSERT_EQ(TextCmds::NewStory(db, &story, frames[0]), kSuccess);
    ASSERT_EQ(TextCmds::ThreadAfter(UIDRef(db, frames[0]), frames[1]), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, L"threaded"), kSuccess);

    terntest::CoreServer().Queue(294, ternpeers::StandinAnswer{});
    target.PasteBoxes(sourcePages, 21);
    std::vector<UID> copies;
    // The page also receives the plain box of page 12, hence the filter for text frames.
    for (const LxPageItem& item : BoxesOn(22))
        if (item.IsTextFrame()) copies.push_back(item.GetUIDRef().uid);
    ASSERT_EQ(copies.size(), 2u);
    Story* copied = TextModel::GetStory(target.GetUIDRef().db, TextModel::StoryOfFrame(target.GetUIDRef().db, copies[0]));
    ASSERT_NE(copied, nullptr);
    // Two frames in the story of one copy prove that the copies are threaded to each other. Frames
    // copied one by one would have a story each, with a single frame in it.
    EXPECT_EQ(copied->Frames().size(), 2u);
    EXPECT_EQ(copied->Text(0, 8), u"threaded");
}

} // namespace pasteboxestest

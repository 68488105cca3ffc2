// The desktop client's closing: one question, then a check-in of every document in use.
#include "DeskSession.h"
#include "LxOClientCloseSession.h"
#include "document/OvKdPageData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace clientclosetest {

namespace fs = boost::filesystem;

constexpr int kStageInfo = 121; // the first request of a check-in

// A pages document of one page (page id `pageId`, page EI `eiId`), its EI in use or not.
LxDocument PagesDocument(terntest::DeskSession& desk, int documentId, int pageId, int eiId, bool inUse)
{
    const fs::path file = fs::path(desk.Repository().GetPagesPath(documentId)) / "Pages.indd";
    LxDocument document = desk.NewSavedDocument(file);
    EXPECT_TRUE(document.IsValid());
    EXPECT_TRUE(document.SetDocumentId(documentId));
    document.SetKind(1);
    std::vector<LxPage> pages;
    document.GetPages(pages);
    OvKdPageData data(pages.at(0).GetUIDRef());
    data.SetPageId(pageId);
    data.SetExtraEiId(eiId);
    document.SetEiInfo(eiId, eiId, pageId, inUse, inUse);
    EXPECT_TRUE(document.Save());
    return document;
}

// The first object of each stage query, in arrival order (the page a check-in starts with).
std::vector<int> CheckInsStarted()
{
    std::vector<int> pages;
    for (const auto& r : terntest::DeskServer().Requests())
        if (r.request && r.request->mCommandType == kStageInfo && r.request->mParams &&
            r.request->mParams->GetArrayAt(0) && r.request->mParams->GetArrayAt(0)->__size > 0)
            pages.push_back(r.request->mParams->GetArrayAt(0)->GetArrayAt(0)->GetIntAt(0));
    return pages;
}

int Questions(const terntest::DeskSession& desk)
{
    return static_cast<int>(std::count_if(desk.dialogs.calls.begin(), desk.dialogs.calls.end(),
                                          [](const auto& call) { return call.function == "AskYesNo"; }));
}

} // namespace clientclosetest

using namespace clientclosetest;

TEST(ClientClose, NothingInUseAsksNothing)
{
    terntest::DeskSession desk;
    LxDocument idle = PagesDocument(desk, 41, 401, 11, false);
    LxDocument outside = desk.NewSavedDocument(desk.home.Path() / "plain.indd");
    (void)terntest::DeskServer().Requests();

    LxOClientCloseSession order(true);
    order.Ejecutar();
    order.Wait(); // signalled: returns at once
    EXPECT_EQ(order.GetResultCode(), 0);
    EXPECT_EQ(Questions(desk), 0);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
}

// Three documents in use between two that are not: one question; Yes checks the three in
// in document-list order (each refused here, so the order reports the failure); No none.
// Each check-in asks the stages twice: for the change-stage dialog, then in its order.
TEST(ClientClose, OneQuestionThenEveryDocumentInUseInListOrder)
{
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "Yes" : "No");
        terntest::DeskSession desk;
        desk.dialogs.answers = {answer};
        LxDocument first = PagesDocument(desk, 41, 401, 11, true);
        LxDocument idle = PagesDocument(desk, 44, 404, 14, false);
        LxDocument second = PagesDocument(desk, 42, 402, 12, true);
        LxDocument third = PagesDocument(desk, 43, 403, 13, true);
        (void)terntest::DeskServer().Requests();
        if (answer == 1)
            for (int i = 0; i < 6; ++i) {
                ternpeers::StandinAnswer refusal;
                refusal.errorCode = 57;
                refusal.errorText = L"refused";
                terntest::DeskServer().Queue(kStageInfo, refusal);
            }

        LxOClientCloseSession order(false);
        order.Ejecutar();
        ASSERT_FALSE(desk.dialogs.calls.empty());
        EXPECT_EQ(desk.dialogs.calls.front().function, "AskYesNo");
        EXPECT_EQ(desk.dialogs.calls.front().icon, 1);
        EXPECT_EQ(desk.Messages().front(), L"The client is closing.\nDo you want to check in all document?");
        EXPECT_EQ(Questions(desk), 1);
        if (answer == 1) {
            EXPECT_EQ(CheckInsStarted(), (std::vector<int>{401, 401, 402, 402, 403, 403}));
            EXPECT_EQ(order.GetResultCode(), 36); // the first failed check-in's
        } else {
            EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
            EXPECT_EQ(order.GetResultCode(), 0);
        }
        EXPECT_TRUE(first.IsEiInUse(11));
        EXPECT_TRUE(second.IsEiInUse(12));
        EXPECT_TRUE(third.IsEiInUse(13));
    }
}

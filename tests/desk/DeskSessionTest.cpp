// The desk order fixture: both plug-ins registered, a user logged in, the stand-in reached.
#include "DeskSession.h"

#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include <gtest/gtest.h>

TEST(DeskSession, RegistersBothPlugInsAndReachesTheStandin)
{
    terntest::DeskSession desk;
    EXPECT_TRUE(host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl));
    EXPECT_EQ(TernLoginData::Instance().GetUserName(), L"ana");
    LxDocument doc = desk.NewSavedDocument(boost::filesystem::path(desk.Repository().GetPagesPath(7)) / "p.indd", 2);
    ASSERT_TRUE(doc.IsValid());
    std::vector<LxPage> pages;
    doc.GetPages(pages);
    EXPECT_EQ(pages.size(), 2u);
}

TEST(DeskSession, LastParamsOutliveTheRequestList)
{
    // The parameters of the last request of a command, still readable once the list that
    // held them (a temporary, or one read again) is gone.
    auto requestWith = [](int command, int value) {
        ternpeers::StandinRequest r;
        r.request = std::make_unique<ovs__CRequest>();
        r.request->mCommandType = command;
        r.request->mParams = new ovs__array(); // the request deletes it
        r.request->mParams->Resize(1);
        r.request->mParams->GetOrCreateArrayAt(0);
        static_cast<void>(r.request->mParams->AppendIntToArrayAt(0, value));
        return r;
    };
    std::unique_ptr<ovs__array> last;
    {
        std::vector<ternpeers::StandinRequest> requests;
        requests.push_back(requestWith(48, 1));
        requests.push_back(requestWith(50, 2));
        requests.push_back(requestWith(48, 3));
        last = terntest::LastParams(requests, 48);
        EXPECT_EQ(terntest::LastParams(requests, 49), nullptr);
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(terntest::IntList(last->GetArrayAt(0)), std::vector<int>{3});
}

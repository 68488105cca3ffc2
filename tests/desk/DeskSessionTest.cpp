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

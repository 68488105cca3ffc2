// The workspace's user name: set in a transaction, kept in the workspace file.
#include "app/Session.h"
#include "app/WorkspaceUser.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

// The name mixes ASCII, a Latin-1 letter and a character that needs two UTF-16 units. The first
// session is destroyed with the inner block, so the second has to load the name; `home` is
// declared first and outlives both.
TEST(WorkspaceUser, SetNameSurvivesTheNextSessionThroughTheWorkspaceFile)
{
    terntest::TempHome home;
    {
        Session session;
        session.Startup();
        EXPECT_EQ(WorkspaceUser::GetUserName(), L"");
        ASSERT_EQ(WorkspaceUser::SetUserName(L"Ana \u00d1u\U0001F600"), kSuccess);
        EXPECT_EQ(WorkspaceUser::GetUserName(), L"Ana \u00d1u\U0001F600");
        EXPECT_EQ(InterfacePtr<IUserSettings>(session.GetWorkspace())->GetUserName(), L"Ana \u00d1u\U0001F600");
    }
    Session session;
    session.Startup();
    EXPECT_EQ(WorkspaceUser::GetUserName(), L"Ana \u00d1u\U0001F600");
}

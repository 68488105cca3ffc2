/*
 * Checks that the global login source gives empty and zero values, except while a FakeLoginSource
 * object is alive.
 */
#include "FakeLoginSource.h"

#include <gtest/gtest.h>

TEST(LoginSource, NeutralUntilInstalledAndAfterRemoval)
{
    auto neutral = [] {
        // Fetched anew on each call, because the installed source changes between the two checks.
        const TernLoginSource& s = GetTernLoginSource();
        return s.GetUserName().empty() && s.GetUserId() == 0 && s.GetPrefInt18() == 0
            && s.GetPrefInt38() == 0 && s.GetPrefInt42() == 0;
    };
    EXPECT_TRUE(neutral());
    {
        terntest::FakeLoginSource fake;
        fake.userName = L"ana";
        fake.userId = 7;
        fake.pref38 = 3;
        EXPECT_EQ(GetTernLoginSource().GetUserName(), L"ana");
        EXPECT_EQ(GetTernLoginSource().GetUserId(), 7);
        EXPECT_EQ(GetTernLoginSource().GetPrefInt38(), 3);
    }
    EXPECT_TRUE(neutral());
}

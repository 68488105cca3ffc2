/*
 * Checks the process-wide login facades, TernLoginData and TernPrivileges, against fakes. Open
 * binds a facade to the session's data and Close lets it go; while closed, the getters tested
 * answer zero, false or empty text, and setting the user name has no effect. The instances outlive
 * a test, so each test sets the bound state it needs before checking and closes what it opened.
 */
#include "CommandsTestEnv.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernLoginSource.h"

#include <gtest/gtest.h>

using namespace commandstest;

TEST(LoginFacades, NeutralWhileUnbound)
{
    GetEnv();
    TernLoginData& login = TernLoginData::Instance();
    login.Close();
    TernPrivileges::Instance().Close();
    EXPECT_EQ(login.GetSessionId(), 0);
    EXPECT_EQ(login.GetUserId(), 0);
    EXPECT_EQ(login.GetUserName(), L"");
    EXPECT_FALSE(login.IsOffline());
    EXPECT_FALSE(login.IsEngineMode());
    EXPECT_EQ(login.GetPrefText82(), L"");
    login.SetUserName(L"ignored");
    EXPECT_EQ(login.GetUserName(), L"");
    EXPECT_FALSE(TernPrivileges::Instance().HasPrivilege(1091, 0, 0));
    EXPECT_FALSE(TernPrivileges::Instance().HasStagePrivilege(1100, 3, 0, 0));
    EXPECT_EQ(GetTernLoginSource().GetUserName(), L"");
}

TEST(LoginFacades, EveryGetterReadsItsOwnPair)
{
    GetEnv();
    TernLoginData& login = TernLoginData::Instance();
    login.Open();
    FakeLoginData& data = *Login();
    // Distinct values in every pair, so a getter wired to the wrong pair shows.
    int n = 1;
// Value-initialises each pair first, so nothing an earlier test stored can make a getter look
// right.
#define FILL(T, Name) data.Set##Name(T());
    TERN_LOGIN_DATA_PAIRS(FILL)
#undef FILL
    auto next = [&n] { return n++; };
    // `next` counts up from 1 with one call per statement, so the order is fixed: user id 1,
    // session id 2, and so on to 10 for Pref28. A getter reading a neighbour's pair returns a
    // different number.
    data.SetUserId(next()); data.SetSessionId(next()); data.SetClientKind(next()); data.SetRefreshMinutes(next());
    data.SetPref14(next()); data.SetPref2(next()); data.SetPref10(next()); data.SetPref12(next());
    data.SetQueryLimit(next()); data.SetPref28(next());
    data.SetLoginText(L"login"); data.SetPref23(L"p23"); data.SetPref25(L"p25"); data.SetPref24(L"p24");
    data.SetPref37(L"p37");

    const struct {
        int got, want;
    } ints[] = {
        {login.GetUserId(), data.mUserId}, {login.GetSessionId(), data.mSessionId},
        {login.GetClientKind(), data.mClientKind}, {login.GetRefreshMinutes(), data.mRefreshMinutes},
        {login.GetPrefInt18(), data.mPref14}, {login.GetPrefInt30(), data.mPref2},
        {login.GetPrefInt38(), data.mPref10}, {login.GetPrefInt42(), data.mPref12},
        {login.GetQueryLimit(), data.mQueryLimit}, {login.GetPrefInt68(), data.mPref28},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(login.GetLoginText14(), L"login");
    EXPECT_EQ(login.GetPrefText58(), L"p23");
    EXPECT_EQ(login.GetPrefText60(), L"p25");
    EXPECT_EQ(login.GetPrefText62(), L"p24");
    EXPECT_EQ(login.GetPrefText82(), L"p37");

    // Each boolean getter on its own: only its pair set.
    const struct {
        void (FakeLoginData::*set)(const bool&);
        bool (TernLoginData::*get)() const;
    } bools[] = {
        {&FakeLoginData::SetPref13, &TernLoginData::GetPrefBool16},
        {&FakeLoginData::SetModelStarted, &TernLoginData::IsEngineMode},
        {&FakeLoginData::SetOffline, &TernLoginData::IsOffline},
        {&FakeLoginData::SetPref3, &TernLoginData::GetPrefBool32},
        {&FakeLoginData::SetPref16, &TernLoginData::GetPrefBool44},
        {&FakeLoginData::SetPref20, &TernLoginData::GetPrefBool52},
        {&FakeLoginData::SetPref33, &TernLoginData::GetPrefBool78},
        {&FakeLoginData::SetPref34, &TernLoginData::GetPrefBool80},
    };
    // Eight rows make 64 checks: one pair is true at a time and just its own getter may say so.
    // Both loops bind by reference, because `&b == &outer` compares addresses in the same array;
    // copies would never match.
    for (const auto& outer : bools) {
        for (const auto& b : bools)
            (data.*b.set)(false);
        (data.*outer.set)(true);
        for (const auto& b : bools)
            EXPECT_EQ((login.*b.get)(), &b == &outer);
    }

    login.SetUserName(L"maria");
    EXPECT_EQ(data.mUserName, L"maria");
    EXPECT_EQ(GetTernLoginSource().GetUserName(), L"maria");
    EXPECT_EQ(GetTernLoginSource().GetPrefInt38(), data.mPref10);
    login.Close();
    EXPECT_EQ(login.GetUserName(), L"");
}

// Counts are compared with the one taken after Close, since the workspace may have other holders.
// The second Open must add nothing, or the single Close at the end would leave a reference behind.
TEST(LoginFacades, OpenTwiceKeepsOneReference)
{
    host::Session& session = *GetEnv().session;
    TernLoginData& login = TernLoginData::Instance();
    login.Close();
    const int unbound = session.GetWorkspace()->RefCount();
    login.Open();
    const int once = session.GetWorkspace()->RefCount();
    login.Open();
    EXPECT_EQ(session.GetWorkspace()->RefCount(), once);
    EXPECT_GT(once, unbound);
    login.Close();
    EXPECT_EQ(session.GetWorkspace()->RefCount(), unbound);
}

TEST(LoginFacades, PrivilegesForwarded)
{
    GetEnv();
    TernPrivileges& privileges = TernPrivileges::Instance();
    privileges.Open();
    FakePrivileges& fake = *Privileges();
    fake.granted[{1091, 4, 0}] = true;
    fake.staged[{1100, 3, 4, 0}] = true;
    // Load is passed on to the fake, which counts it. The expected 1 is absolute, so it depends on
    // the fake starting from zero loads.
    privileges.Load();
    EXPECT_EQ(fake.loads, 1);
    EXPECT_TRUE(privileges.HasPrivilege(1091, 4, 0));
    EXPECT_FALSE(privileges.HasPrivilege(1095, 4, 0));
    EXPECT_TRUE(privileges.HasStagePrivilege(1100, 3, 4, 0));
    EXPECT_FALSE(privileges.HasStagePrivilege(1100, 2, 4, 0));
    privileges.Close();
    EXPECT_FALSE(privileges.HasPrivilege(1091, 4, 0));
}

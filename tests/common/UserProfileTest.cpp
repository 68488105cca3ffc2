/*
 * Checks that the profile folder follows HOME byte for byte and is still found without it.
 */
#include "OvUserProfile.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = boost::filesystem;

TEST(UserProfile, IsHomeAndKeepsNonAsciiBytes)
{
    terntest::TempHome home;
    // The literal is split because the hex escape would otherwise take the "e" of "ez" as another
    // digit.
    fs::path accented = home.Path() / "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1""ez";
    fs::create_directories(accented);
    setenv("HOME", accented.c_str(), 1);
    EXPECT_EQ(GetUserProfileFolder(), accented.string());
    std::ofstream(fs::path(GetUserProfileFolder()) / "probe") << "x";
    EXPECT_TRUE(fs::exists(accented / "probe"));
}

TEST(UserProfile, FallsBackToPasswdWhenHomeUnset)
{
    terntest::TempHome home;
    unsetenv("HOME");
    EXPECT_FALSE(GetUserProfileFolder().empty());
}

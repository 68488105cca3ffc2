// Libraries keep text values by key in their file; closing a library's entry of the
// open-library list reports whether there was one.
#include "app/Session.h"
#include "output/Library.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace host;
namespace fs = std::filesystem;

namespace libraryvaluestest {

std::string Bytes(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LibraryValues, ValuesAreBackAfterReopenAndReadOnlyFilesStayUntouched)
{
    terntest::TempHome home;
    Session session;
    const fs::path file = fs::path(home.Path().string()) / "Adverts.indl";
    std::wstring error;
    Library* lib = Libraries::Open(file, false, error);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->GetValue(L"ID"), L"");
    ASSERT_EQ(lib->SetValue(L"ID", L"17"), kSuccess);
    ASSERT_EQ(lib->SetValue(L"ReadOnly", L"0"), kSuccess);
    ASSERT_EQ(lib->SetValue(L"ID", L"18"), kSuccess);
    EXPECT_EQ(Libraries::Find(lib->GetDatabase()), lib);
    EXPECT_EQ(Libraries::Close(lib), kSuccess);
    EXPECT_EQ(Libraries::Close(lib), kFailure); // no longer in the list
    EXPECT_EQ(Libraries::Find(nullptr), nullptr);

    Library* again = Libraries::Open(file, false, error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetValue(L"ID"), L"18");
    EXPECT_EQ(again->GetValue(L"ReadOnly"), L"0");
    EXPECT_EQ(again->GetValue(L"id"), L""); // keys are exact
    EXPECT_EQ(Libraries::Close(again), kSuccess);

    // A read-only library keeps a value for the session without writing its file.
    const std::string before = Bytes(file);
    Library* ro = Libraries::Open(file, true, error);
    ASSERT_NE(ro, nullptr);
    ASSERT_EQ(ro->SetValue(L"ReadOnly", L"5"), kSuccess);
    EXPECT_EQ(ro->GetValue(L"ReadOnly"), L"5");
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Libraries::Close(ro), kSuccess);
}

} // namespace libraryvaluestest

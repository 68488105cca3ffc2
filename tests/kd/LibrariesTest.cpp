// Open libraries found by their server ids, their values, and closing them.
#include "document/KdLibrary.h"
#include "document/TernLibrary.h"
#include "app/Session.h"
#include "output/Library.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace host;
namespace fs = std::filesystem;

namespace librariestest {

// Checks how open libraries are found by server id, how their stored values read back, and what
// the two ways of closing leave on disk. SetUp gives each test its own home folder and session.
// CheckedOut opens a file there and stores an id in it; a TernLibrary built from an id and the
// read-only flag then has to find that library among the open ones. Closing takes a library out of
// that list, so a lookup by its id gives a null reference until the file is opened again.
class LibrariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        dir = fs::path(home->Path().string());
    }
    // A library opened as the check-out leaves it: the id under one key, 0 under the other.
    TernLibrary CheckedOut(const std::string& name, int32_t id, bool readOnly)
    {
        // This object is gone once the helper returns, yet the tests still find the library: it
        // stays open until it is closed explicitly.
        KdLibrary opened;
        EXPECT_TRUE(opened.Open((dir / name).wstring()));
        TernLibrary library(opened.GetUIDRef());
        // Id 42 read-only stores 0 here and 42 under the read-only key; id 41 writable stores 41
        // here and 0 there.
        EXPECT_TRUE(library.SetId(readOnly ? 0 : id));
        EXPECT_TRUE(library.SetReadOnlyId(readOnly ? id : 0));
        return library;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    fs::path dir;
};

TEST_F(LibrariesTest, FoundByTheKeyOfHowItWasCheckedOut)
{
    KdLibrary plain; // no values at all
    ASSERT_TRUE(plain.Open((dir / "plain.indl").wstring()));
    const TernLibrary writable = CheckedOut("writable.indl", 41, false);
    const TernLibrary readOnly = CheckedOut("readonly.indl", 42, true);

    const struct {
        int32_t id;
        bool readOnly;
        UIDRef expected;
    } cases[] = {
        {41, false, writable.GetUIDRef()},
        {41, true, UIDRef()},
        {42, true, readOnly.GetUIDRef()},
        {42, false, UIDRef()},
        {0, false, plain.GetUIDRef()}, // a library without value reads as 0
        {7, false, UIDRef()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.readOnly ? " read-only" : " writable"));
        EXPECT_EQ(TernLibrary(c.id, c.readOnly).GetUIDRef(), c.expected);
    }
    EXPECT_EQ(readOnly.GetReadOnlyId(), 42);
    EXPECT_EQ(writable.GetReadOnlyId(), 0);
    EXPECT_EQ(TernLibrary().GetReadOnlyId(), 0);

    // Values survive closing and reopening the file.
    std::wstring path;
    ASSERT_TRUE(writable.GetFilePath(path));
    EXPECT_EQ(fs::path(path), dir / "writable.indl");
    // Closing through this copy closes the library itself, as the null lookup right after it
    // shows.
    TernLibrary closing = writable;
    closing.Close();
    EXPECT_TRUE(TernLibrary(41, false).GetUIDRef().IsNull());
    KdLibrary reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(TernLibrary(41, false).GetUIDRef(), reopened.GetUIDRef());
}

TEST_F(LibrariesTest, ValuesWithDefaultsAndWithoutLibrary)
{
    KdLibrary library;
    ASSERT_TRUE(library.Open((dir / "values.indl").wstring()));
    // A start value that is neither the stored value nor the default, so reading 12 proves the
    // default was written.
    int32_t value = -1;
    EXPECT_TRUE(library.GetIntValue(L"Missing", value, 12));
    EXPECT_EQ(value, 12);
    std::wstring text;
    EXPECT_TRUE(library.GetStringValue(L"Missing", text, L"fallback"));
    EXPECT_EQ(text, L"fallback");
    ASSERT_TRUE(library.SetIntValue(L"Count", -305));
    // The value was stored as an integer; read as a string it comes back in decimal, sign
    // included.
    EXPECT_TRUE(library.GetStringValue(L"Count", text, L""));
    EXPECT_EQ(text, L"-305");
    EXPECT_TRUE(library.GetIntValue(L"Count", value, 0));
    EXPECT_EQ(value, -305);

    KdLibrary none;
    // Both variables are preset so that the last two checks can tell a failed call that leaves its
    // output alone from one that writes the default.
    value = 5;
    text = L"kept";
    EXPECT_FALSE(none.GetIntValue(L"Count", value, 0));
    EXPECT_FALSE(none.GetStringValue(L"Count", text, L"x"));
    EXPECT_FALSE(none.SetIntValue(L"Count", 1));
    EXPECT_FALSE(none.GetFilePath(text));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(text, L"kept");
}

TEST_F(LibrariesTest, CloseReadOnlyDeletesTheFileOnlyOfALibraryInTheList)
{
    TernLibrary listed = CheckedOut("listed.indl", 9, true);
    TernLibrary gone = CheckedOut("gone.indl", 10, true);
    gone.Close(); // no longer in the list
    ASSERT_TRUE(fs::exists(dir / "gone.indl"));

    gone.CloseReadOnly();
    EXPECT_TRUE(fs::exists(dir / "gone.indl"));
    listed.CloseReadOnly();
    EXPECT_FALSE(fs::exists(dir / "listed.indl"));
    EXPECT_TRUE(Libraries::OpenLibraries().empty());
    EXPECT_FALSE(listed.GetUIDRef().IsNull()); // the wrapper keeps its reference

    // A plain close leaves the file.
    TernLibrary kept = CheckedOut("kept.indl", 11, false);
    kept.Close();
    EXPECT_TRUE(fs::exists(dir / "kept.indl"));
}

} // namespace librariestest

/*
 * Checks how old local versions of documents are found and deleted. A callback reads the version
 * number from a file's stem, ListFilesWithExtension collects the candidates, and
 * PruneLocalVersions deletes by age and by count. The last test goes through the entry points,
 * which take the folders from the logged-in user and the limits from the preferences. MakeFiles
 * sets up names and ages, and Remaining shows what survived.
 */
#include "OvControlVersionUtil.h"
#include "FakeLoginSource.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <ctime>
#include <fstream>

namespace fs = boost::filesystem;

namespace {

constexpr std::time_t kDay = 86400;
// A fixed base time: only the differences between file times matter to the tests, so the results
// do not depend on the real clock.
constexpr std::time_t kNow = 1700000000;

// Creates each file with its modification time (seconds before kNow).
void MakeFiles(const fs::path& dir, const std::vector<std::pair<std::string, std::time_t>>& files)
{
    fs::create_directories(dir);
    for (const auto& [name, ago] : files) {
        std::ofstream(dir / name) << name;
        // Must come after the write, which would set the time to now; the temporary stream above
        // is closed by then.
        fs::last_write_time(dir / name, kNow - ago);
    }
}

std::vector<std::string> Remaining(const fs::path& dir)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir), end; it != end; ++it)
        names.push_back(it->path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted. Capitals sort before small
    // letters, which puts a-1.INDD ahead of a-1.indd.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The page copies' callback reads what ThreeParamCallback reads and, when that is no
// number, the last token: the "<stem>-<n>" copies of a file whose stem carries no version.
TEST(VersionPruning, CallbacksReadTheVersionToken)
{
    struct Case {
        std::wstring stem;
        bool oneOk;
        int oneVersion;
        bool threeOk;
        int threeVersion;
        bool copyOk;
        int copyVersion;
    };
    // Stems are split at "-". For "p--3--2" the tokens are p, 3 and 2: the one-parameter callback
    // takes the last, 2, the three-parameter one the middle, 3, and the page copy also 3. "12" is
    // a single token, which only the one-parameter callback accepts. 99999999999 does not fit an
    // int and is refused, not cut short.
    const std::vector<Case> cases = {
        {L"a-5", true, 5, false, 0, true, 5},
        {L"12", true, 12, false, 0, false, 0},
        {L"x-7-final", false, 0, true, 7, true, 7},
        {L"x-final", false, 0, false, 0, false, 0},
        {L"p--3--2", true, 2, true, 3, true, 3}, // empty tokens are dropped
        {L"a-2a", false, 0, false, 0, false, 0},
        {L"a- 3 ", true, 3, false, 0, true, 3}, // white space around a number is allowed
        {L"a-+4", true, 4, false, 0, true, 4},
        {L"a-99999999999", false, 0, false, 0, false, 0},
        {L"", false, 0, false, 0, false, 0},
        {L"---", false, 0, false, 0, false, 0},
        {L"Page 1-3", true, 3, false, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stem.begin(), c.stem.end()));
        OvControlVersionUtil::OneParamCallback one(77);
        OvControlVersionUtil::ThreeParamCallback three(77);
        OvControlVersionUtil::PageCopyCallback copy(77);
        int version = -1;
        int id = 0;
        EXPECT_EQ(one.ParseName(c.stem, version, id), c.oneOk);
        EXPECT_EQ(id, 77);
        if (c.oneOk) {
            EXPECT_EQ(version, c.oneVersion);
        }
        // Reset before each call, to prove that ParseName sets the id it was built with even when
        // it refuses the name.
        id = 0;
        const bool threeOk = three.ParseName(c.stem, version, id);
        EXPECT_EQ(id, 77);
        EXPECT_EQ(threeOk, c.threeOk);
        // The version is compared only after success; its value after a refusal is not part of the
        // contract tested here.
        if (threeOk) {
            EXPECT_EQ(version, c.threeVersion);
        }
        id = 0;
        const bool copyOk = copy.ParseName(c.stem, version, id);
        EXPECT_EQ(id, 77);
        EXPECT_EQ(copyOk, c.copyOk);
        if (copyOk) {
            EXPECT_EQ(version, c.copyVersion);
        }
    }
}

TEST(VersionPruning, ListsFilesOfOneExtensionInNameOrder)
{
    terntest::TempHome home;
    const fs::path dir = home.Path() / "v";
    MakeFiles(dir, {{"b-2.indd", 0}, {"a-10.indd", 0}, {"a-1.INDD", 0}, {"n.indl", 0}, {"a-3.indd.bak", 0}});
    fs::create_directories(dir / "folder.indd");
    // Filled beforehand to show that the call replaces the list and does not append to it.
    std::vector<std::wstring> files{L"stale"};
    ListFilesWithExtension(dir.wstring(), files, L".indd");
    // The extension is compared with its case, so a-1.INDD is left out, and so is the folder named
    // folder.indd. Name order is plain text order: a-10 comes before b-2.
    EXPECT_EQ(files, (std::vector<std::wstring>{(dir / "a-10.indd").wstring(), (dir / "b-2.indd").wstring()}));
    ListFilesWithExtension(dir.wstring(), files, L"");
    EXPECT_EQ(files.size(), 5u);
    ListFilesWithExtension((dir / "missing").wstring(), files, L".indd");
    EXPECT_TRUE(files.empty());
    // A path that is a file and not a folder gives an empty list, like a missing folder, and no
    // exception.
    ListFilesWithExtension((dir / "n.indl").wstring(), files, L".indl");
    EXPECT_TRUE(files.empty());
}

TEST(VersionPruning, KeepsTheNewestVersionsByCount)
{
    terntest::TempHome home;
    struct Case {
        int kept;
        std::vector<std::string> remaining;
    };
    const std::vector<std::string> all = {"a-1.INDD", "a-1.indd", "a-2.indd", "a-3.indd", "a-4.indd",
                                          "a-5.indd", "b-3.indd", "notes.txt", "x-final.indd"};
    // The limit counts version numbers, not files. With 3 the numbers 5, 4 and 3 stay, so b-3
    // survives beside a-3; with 2 it goes, though no other b file exists. Zero and negative counts
    // set no limit. Names without a version and other extensions are not touched.
    const std::vector<Case> cases = {
        {3, {"a-1.INDD", "a-3.indd", "a-4.indd", "a-5.indd", "b-3.indd", "notes.txt", "x-final.indd"}},
        {2, {"a-1.INDD", "a-4.indd", "a-5.indd", "notes.txt", "x-final.indd"}},
        {5, all},
        {9, all},
        {-1, all},
        {0, all},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        const fs::path dir = home.Path() / std::to_string(n++);
        std::vector<std::pair<std::string, std::time_t>> files;
        // Equal times for all files, so that only the count can decide.
        for (const std::string& name : all)
            files.emplace_back(name, 0);
        MakeFiles(dir, files);
        OvControlVersionUtil::OneParamCallback callback(1);
        PruneLocalVersions(dir.wstring(), callback, L".indd", c.kept, 0);
        EXPECT_EQ(Remaining(dir), c.remaining);
    }
}

TEST(VersionPruning, DropsFilesOlderThanTheNewestByDays)
{
    terntest::TempHome home;
    const fs::path dir = home.Path() / "v";
    // Ages are measured from the newest version's file (a-9), not from today.
    MakeFiles(dir, {
                       {"a-9.indd", 30 * kDay},
                       {"a-8.indd", 38 * kDay},                      // 8 days older: deleted
                       {"a-7.indd", 30 * kDay + 7 * kDay + 23 * 3600}, // 7 days 23 hours: kept
                       {"a-6.indd", 30 * kDay + 7 * kDay},
                       {"a-12.indl", 90 * kDay},                     // other extension
                       {"old.indd", 90 * kDay},                      // no version
                   });
    OvControlVersionUtil::OneParamCallback callback(1);
    // Age is counted in whole days and must exceed the limit: 7 days 23 hours is 7 and stays, 8
    // goes. The count of 0 switches the other limit off.
    PruneLocalVersions(dir.wstring(), callback, L".indd", 0, 7);
    EXPECT_EQ(Remaining(dir), (std::vector<std::string>{"a-12.indl", "a-6.indd", "a-7.indd", "a-9.indd", "old.indd"}));

    // Both limits: age first, then the count among the files left.
    const fs::path both = home.Path() / "both";
    MakeFiles(both, {{"p-1-x.indd", 20 * kDay}, {"p-2-x.indd", 3 * kDay}, {"p-3-x.indd", 2 * kDay},
                     {"p-4-x.indd", 1 * kDay}, {"q-4-y.indd", 0}});
    OvControlVersionUtil::ThreeParamCallback pages(1);
    // p-1 is far more than 10 days older than the newest version and goes first. Versions 4, 3 and
    // 2 are left, and the count of 2 then removes p-2; p-4 and q-4 share one number.
    PruneLocalVersions(both.wstring(), pages, L".indd", 2, 10);
    EXPECT_EQ(Remaining(both), (std::vector<std::string>{"p-3-x.indd", "p-4-x.indd", "q-4-y.indd"}));

    // A negative age limit never deletes the newest copy.
    const fs::path negative = home.Path() / "negative";
    MakeFiles(negative, {{"a-1.indd", kDay}, {"a-2.indd", 0}});
    PruneLocalVersions(negative.wstring(), callback, L".indd", 0, -1);
    // Both copies stay, also the one a day older, so a negative limit acts as no age limit.
    EXPECT_EQ(Remaining(negative).size(), 2u);
}

TEST(VersionPruning, EntryPointsUseTheSessionsRepositoryAndPreferences)
{
    terntest::TempHome home;
    terntest::FakeLoginSource login;
    // The user name decides the root folder, so it must be set before the entry points are called.
    login.userName = L"ana";
    const fs::path root = home.Path() / "Tern-LOCAL" / "ana";
    const fs::path pages = root / "Copias" / "Paginas" / "42";
    const fs::path styles = root / "DocStyles" / "7";
    const fs::path styleCopies = root / "Copias" / "DocStyles" / "7";
    const fs::path libraries = root / "Libraries" / "7";
    const fs::path libraryCopies = root / "Copias" / "Libraries" / "7";
    MakeFiles(pages, {{"p-1-a.indd", 0}, {"p-2-a.indd", 0}, {"p-3-a.indd", 0}});
    MakeFiles(styles, {{"s-1.indd", 0}, {"s-2.indd", 0}, {"s-3.indd", 0}});
    MakeFiles(styleCopies, {{"s-4.indd", 0}, {"s-5.indd", 0}});
    MakeFiles(libraries, {{"l-1.indl", 0}, {"l-2.indl", 0}, {"l-3.indd", 0}});
    MakeFiles(libraryCopies, {{"l-1.indl", 0}, {"l-2.indl", 0}});

    // No preferences: nothing happens.
    PrunePageVersions(42);
    EXPECT_EQ(Remaining(pages).size(), 3u);

    // One version is kept per folder from here on; the entry points read the preference at the
    // time of the call.
    login.pref38 = 1;
    PrunePageVersions(42);
    PruneDocStylesVersions(7);
    PruneLibraryVersions(7);
    EXPECT_EQ(Remaining(pages), (std::vector<std::string>{"p-3-a.indd"}));
    // The working folder and its copies are pruned separately: s-3 survives here although the
    // copies hold s-5.
    EXPECT_EQ(Remaining(styles), (std::vector<std::string>{"s-3.indd"}));
    EXPECT_EQ(Remaining(styleCopies), (std::vector<std::string>{"s-5.indd"}));
    // Libraries are matched by .indl, so l-3.indd is neither deleted nor counted as the newest
    // version.
    EXPECT_EQ(Remaining(libraries), (std::vector<std::string>{"l-2.indl", "l-3.indd"}));
    EXPECT_EQ(Remaining(libraryCopies), (std::vector<std::string>{"l-2.indl"}));

    // A missing folder is created and nothing else happens.
    PrunePageVersions(43);
    EXPECT_TRUE(fs::is_directory(root / "Copias" / "Paginas" / "43"));
}

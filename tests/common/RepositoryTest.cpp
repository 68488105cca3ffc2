/*
 * Checks where a user's local data lives and how the folders below it are laid out.
 * GetLocalDataPath joins a root, taken from the settings or by default Tern-LOCAL in the home
 * folder, with the user name and creates the result. LxRepositorioLocal takes such a path and
 * derives the working folders from it, creating them on request. The tests therefore look at the
 * returned string as well as at the disk.
 */
#include "FakeLoginSource.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "TempHome.h"
#include "TernClientConfig.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>

namespace fs = boost::filesystem;

TEST(Repository, FreshProfileRootsAtTernLocalUserFolder)
{
    terntest::TempHome home;
    terntest::FakeLoginSource login;
    login.userName = L"Jos\u00E9";
    const std::wstring path = GetLocalDataPath(GetTernLoginSource().GetUserName());
    // Spelled as UTF-8 bytes, so the test also pins how the accented wide name is encoded on disk.
    const fs::path expected = home.Path() / "Tern-LOCAL" / "Jos\xC3\xA9";
    EXPECT_EQ(path, expected.wstring());
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(GetLocalDataPath(L""), (home.Path() / "Tern-LOCAL").wstring());
}

TEST(Repository, LocalPathSettingMovesTheRoot)
{
    terntest::TempHome home;
    const fs::path data = home.Path() / "data";
    fs::create_directories(data);
    std::ofstream(home.Path() / "TernClient.cfg") << "[DOWNLOAD]\nlocalpath=" << data.string() << "\n";
    // Built after the settings file is written, so that localpath is there whenever the config
    // reads it.
    TernClientConfig config;

    EXPECT_EQ(GetLocalDataPath(config, L"ana"), (data / "ana").wstring());
    EXPECT_TRUE(fs::is_directory(data / "ana"));
    // A backslash separates folders here too, so a domain name becomes a parent folder of the
    // user.
    EXPECT_EQ(GetLocalDataPath(config, L"DOM\\ana"), (data / "DOM" / "ana").wstring());
    EXPECT_FALSE(fs::exists(home.Path() / "Tern-LOCAL"));

    // A name that would leave the root is refused and creates nothing.
    for (const wchar_t* bad : {L"..", L"../evil", L"a/../../evil", L"/tmp/evil", L"..\\evil"}) {
        SCOPED_TRACE(std::string(bad, bad + wcslen(bad)));
        EXPECT_THROW(GetLocalDataPath(config, bad), fs::filesystem_error);
    }
    // This is where "../evil" would land: one step up from data is the home folder. "a/../../evil"
    // ends there as well.
    EXPECT_FALSE(fs::exists(home.Path() / "evil"));

    // A file in the way.
    std::ofstream(data / "blocked") << "x";
    // A regular file stands where the parent folder would have to be, so the folder cannot be
    // made, and the failure reaches the caller as an exception.
    EXPECT_THROW(GetLocalDataPath(config, L"blocked/sub"), fs::filesystem_error);
}

TEST(Repository, FolderLayout)
{
    terntest::TempHome home;
    // Neither folder exists yet, so the first getter has to create the missing parents as well.
    const fs::path root = home.Path() / "root" / "ana";
    const LxRepositorioLocal repo(root.wstring());

    struct Case {
        // Held as a callable so that the loop can call the same getter twice: once to create the
        // folder and once to find it there.
        std::function<std::wstring()> get;
        const char* relative;
    };
    const Case cases[] = {
        {[&] { return repo.GetDocStylesCopyPath(5); }, "Copias/DocStyles/5"},
        {[&] { return repo.GetLibrariesCopyPath(6); }, "Copias/Libraries/6"},
        {[&] { return repo.GetPagesCopyPath(7); }, "Copias/Paginas/7"},
        {[&] { return repo.GetBinariesPath(false); }, "Binaries"},
        {[&] { return repo.GetBinariesPath(true); }, "Binaries/Thumbnails"},
        {[&] { return repo.GetDocStylesPath(8); }, "DocStyles/8"},
        {[&] { return repo.GetDocumentsPath(9); }, "Documentos/9"},
        {[&] { return repo.GetLibrariesPath(10); }, "Libraries/10"},
        {[&] { return repo.GetPdfPath(); }, "PDF"},
        {[&] { return repo.GetPagesPath(42); }, "Paginas/42"},
        {[&] { return repo.GetPagesPath(-7); }, "Paginas/-7"},
        {[&] { return repo.GetPagesPath(INT32_MIN); }, "Paginas/-2147483648"},
        {[&] { return repo.GetReadOnlyPath(); }, "SoloLectura"},
        {[&] { return repo.GetReadOnlyPath(11); }, "SoloLectura/11"},
        {[&] { return repo.GetPreviewPath(); }, "Preview"},
        {[&] { return repo.GetTempPath(); }, "Temp"},
        {[&] { return repo.GetVersionControlPath(12); }, "VersionControl/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const fs::path expected = root / c.relative;
        EXPECT_EQ(c.get(), expected.wstring());
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(c.get(), expected.wstring()); // again: same path, no failure
    }
}

TEST(Repository, OpenFile)
{
    terntest::TempHome home;
    const LxRepositorioLocal repo(home.Path().wstring());
    const fs::path file = fs::path(repo.GetPdfPath()) / "page.pdf";
    std::ofstream(file) << "%PDF";

    std::unique_ptr<OvFile> f = repo.OpenFile(file.wstring());
    ASSERT_TRUE(f);
    // OpenFile hands back a file that exists but is still closed; the caller must call Open before
    // reading.
    EXPECT_FALSE(f->IsOpen());
    EXPECT_EQ(f->GetPath(), file.wstring());
    ASSERT_TRUE(f->Open());
    char buf[8];
    // Read returns the count it got, 4 of the 8 bytes asked for, and a short file is no error.
    EXPECT_EQ(f->Read(buf, sizeof buf), 4u);

    const fs::path missing = home.Path() / "nowhere" / "x.pdf";
    // A missing file gives a null pointer, not an exception, and its folder is not created on the
    // way.
    EXPECT_EQ(repo.OpenFile(missing.wstring()), nullptr);
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// The session's PDF export presets are kept with the session workspace: what a run adds
// is back in the next process, descriptions with their line feeds.
#include "app/Session.h"
#include "output/PdfPresets.h"

#include "OwnProcess.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace host;
namespace fs = std::filesystem;

namespace presetpersistencetest {

// Set for the fresh process: the profile folder whose workspace file it reads.
constexpr const char* kReadBackHome = "TERN_TEST_PRESET_HOME";

TEST(PresetPersistence, AddedPresetIsBackInAFreshProcess)
{
    if (const char* home = std::getenv(kReadBackHome)) { // the fresh process
        Session session;
        session.SetWorkspaceFile(fs::path(home) / "ternhost-workspace.dat");
        session.Startup();
        const PdfExportPreset* proof = PdfPresets::Find(L"Proof");
        ASSERT_NE(proof, nullptr);
        EXPECT_EQ(proof->settings.GetDescription(), L"Free text\nsecond line\nversion:3");
        EXPECT_EQ(proof->settings.GetNumber("ColorImageResolution", 0), 96);
        EXPECT_TRUE(proof->userDefined);
        EXPECT_EQ(PdfPresets::Find(L"[Smallest File Size]"), nullptr); // removed, stays removed
        EXPECT_NE(PdfPresets::Find(L"[Press Quality]"), nullptr);
        return;
    }

    terntest::TempHome home;
    {
        Session session;
        session.Startup();
        PdfExportPreset preset;
        preset.name = L"Proof";
        preset.settings.SetNumber("ColorImageResolution", 96);
        preset.settings.SetDescription(L"Free text\nsecond line\nversion:3");
        ASSERT_EQ(PdfPresets::AddPreset(preset), kSuccess);
        IPdfExportPresetList* list = PdfPresets::List();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(PdfPresets::RemovePreset(list->IndexOf(L"[Smallest File Size]")), kSuccess);
    } // saved at shut-down
    ASSERT_TRUE(fs::exists(fs::path(home.Path().string()) / "ternhost-workspace.dat"));
    ::setenv(kReadBackHome, home.Path().string().c_str(), 1);
    const bool inChild = terntest::InOwnProcess();
    ::unsetenv(kReadBackHome);
    EXPECT_FALSE(inChild);
}

} // namespace presetpersistencetest

// PDF export presets kept in step with the server (the scripted stand-in).
#include "KdServerEnv.h"
#include "LxRepositorioLocal.h"
#include "TernLoginData.h"
#include "document/TernPdfPresetManager.h"
#include "app/Session.h"
#include "output/PdfPresets.h"

#include "EditorialStandin.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace host;
namespace fs = std::filesystem;

namespace pdfpresetstest {

// Answers are queued under these numbers, and the same numbers are expected in the command type of
// the requests received.
constexpr int kGetPresets = 113;
constexpr int kSetPresets = 114;

// Used to compare an exported file byte for byte; a file that cannot be opened yields an empty
// string, which then fails against the expected text.
std::string FileBytes(const fs::path& p)
{
    // Binary mode keeps line ends as they are on disk, without the translation Windows applies to
    // text streams.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Job options as the server keeps them.
std::string ServerJobOptions(const std::wstring& description, int resolution)
{
    // A copy, so the built-in preset stays unchanged. The description and the resolution are what
    // the tests later read back to tell whose settings are installed.
    PdfExportPreset preset = PdfPresets::BuiltIn()[1];
    preset.settings.SetDescription(description);
    preset.settings.SetNumber("ColorImageResolution", resolution);
    return preset.settings.Text();
}

// The answer of the presets command: one record (id, name, version, file bytes).
ternpeers::StandinAnswer PresetAnswer(int id, const std::wstring& name, int version, const std::string& file)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        // Allocated from the soap context of the response, which owns the arrays and frees them
        // with it; nothing here is deleted by hand.
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(5);
        record->SetIntAt(0, id);
        record->SetStringAt(1, name);
        record->SetIntAt(2, version);
        // With no file bytes, field 3 stays unset. Tests use this for the information-only answer
        // that gives just name and version.
        if (!file.empty())
            record->SetBinaryAt(3, reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()));
        // Records sit one level down: element 0 of the data is itself an array, and each preset is
        // appended to that.
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

// The manager turns this code and text into "Error 36: Internal error", the message the tests
// expect.
ternpeers::StandinAnswer ServerError()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    answer.errorText = L"Internal error";
    return answer;
}

class PdfPresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        standin = &kdtest::UseServerStandin();
        temp = fs::path(LxRepositorioLocal(GetLocalDataPath(TernLoginData::Instance().GetUserName())).GetTempPath());
    }
    void TearDown() override
    {
        // The editor is set through a static function and would otherwise stay in place for the
        // next test.
        PdfPresets::SetEditor(nullptr);
        // The session goes before the home, the reverse of SetUp, so the folder is still there
        // while the session shuts down.
        session.reset();
        home.reset();
    }
    // Adds a local preset with that description; its index.
    int Install(const std::wstring& name, const std::wstring& description, int resolution = 300)
    {
        // Also called repeatedly with one name: adding must succeed each time, and later lookups
        // must see the newest description.
        PdfExportPreset preset;
        preset.name = name;
        preset.settings.SetDescription(description);
        preset.settings.SetNumber("ColorImageResolution", resolution);
        EXPECT_EQ(PdfPresets::AddPreset(preset), kSuccess);
        return PdfPresets::List()->IndexOf(name);
    }
    static std::wstring Description(const std::wstring& name)
    {
        const PdfExportPreset* preset = PdfPresets::Find(name);
        return preset ? preset->settings.GetDescription() : L"<none>";
    }
    static double Resolution(const std::wstring& name)
    {
        const PdfExportPreset* preset = PdfPresets::Find(name);
        // -1 means no such preset, 0 a preset without that entry.
        return preset ? preset->settings.GetNumber("ColorImageResolution", 0) : -1;
    }
    // A folder that was never created counts as empty, so cases that stop before writing pass as
    // well.
    bool TempIsEmpty() const { return !fs::exists(temp) || fs::is_empty(temp); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    ternpeers::EditorialStandin* standin = nullptr;
    fs::path temp;
};

// The cases run in order on one installed preset, so each starts from what the one before left. Do
// not reorder them or run one alone.
TEST_F(PdfPresetsTest, InstallReplacesOnlyAnotherVersionAndOnlyWithAUsableFile)
{
    Install(L"Proof", L"Proof for the press\nversion:3", 300);
    const std::string good = ServerJobOptions(L"Server proof", 72);
    struct Case {
        const char* what;
        std::wstring name;
        int version;
        std::vector<ternpeers::StandinAnswer> answers;
        bool result;
        std::wstring error;
        bool requested;
        std::wstring description; // of "Proof" afterwards
        double resolution;
    };
    // Version 3 is installed, so asking for 3 under "proof" sends nothing: names match without
    // regard to case. Asking for 4 fetches the file, replaces the settings (300 becomes 72) and
    // appends version:4 to the server's description. The later cases ask for 5 and fail, each in
    // its own way, so version 4 and resolution 72 must still be there afterwards.
    const Case cases[] = {
        {"same version, other case", L"proof", 3, {}, true, L"", false, L"Proof for the press\nversion:3", 300},
        {"another version", L"Proof", 4, {PresetAnswer(7, L"Proof", 4, good)}, true, L"", true,
         L"Server proof\nversion:4", 72},
        {"unusable file", L"Proof", 5, {PresetAnswer(7, L"Proof", 5, "not job options")}, false,
         L"Error leyendo archivo JobOptions del disco.", true, L"Server proof\nversion:4", 72},
        {"no record", L"Proof", 5, {ternpeers::StandinAnswer()}, false, L"Error leyendo archivo JobOptions del disco.",
         true, L"Server proof\nversion:4", 72},
        {"server error", L"Proof", 5, {ServerError()}, false, L"Error 36: Internal error", true,
         L"Server proof\nversion:4", 72},
        {"path in the name", L"../Proof", 5, {}, false, L"Invalid preset name: ../Proof", false,
         L"Server proof\nversion:4", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& answer : c.answers) standin->Queue(kGetPresets, answer);
        TernPdfPresetManager manager;
        EXPECT_EQ(manager.InstallPreset(7, c.name, c.version), c.result);
        EXPECT_EQ(manager.GetErrorText(), c.error);
        // The id is kept even when the installation fails.
        EXPECT_EQ(manager.GetPresetId(), 7);
        const std::vector<ternpeers::StandinRequest> requests = standin->Requests();
        ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            EXPECT_EQ(requests[0].request->mCommandType, kGetPresets);
            EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 7);
            EXPECT_FALSE(requests[0].request->mParams->GetBoolAt(1)); // the file too
        }
        EXPECT_EQ(Description(L"Proof"), c.description);
        EXPECT_EQ(Resolution(L"Proof"), c.resolution);
        // Holds for failures too: a downloaded file must be removed even if it turned out to be
        // unusable.
        EXPECT_TRUE(TempIsEmpty());
    }
    // The refused name "../Proof" must not have led to a file outside the temp folder.
    EXPECT_FALSE(fs::exists(fs::path(home->Path().string()) / "Proof.joboptions"));

    // A preset not installed yet is added.
    standin->Queue(kGetPresets, PresetAnswer(8, L"Nightly", 1, good));
    TernPdfPresetManager manager;
    EXPECT_TRUE(manager.InstallPreset(8, L"Nightly", 1));
    EXPECT_EQ(Description(L"Nightly"), L"Server proof\nversion:1");
}

// The version lives in the description, as "version:" directly after a line break and followed by
// digits. The first such mark counts, and text after the digits is ignored, so "12 and more" gives
// 12.
TEST_F(PdfPresetsTest, VersionInTheDescription)
{
    // -1 stands for no usable version: no mark, a mark inside a line, no digit right after the
    // colon, or a number too large for an int.
    const struct {
        const wchar_t* description;
        int version;
    } cases[] = {
        {L"Free text\nversion:3", 3},
        {L"Free text\nversion:12 and more", 12},
        {L"a\nversion:2\nversion:9", 2},
        {L"Free text", -1},
        {L"Free text version:3", -1},
        {L"Free text\nversion:", -1},
        {L"Free text\nversion:x3", -1},
        {L"Free text\nversion:99999999999", -1},
    };
    for (const auto& c : cases) {
        // fs::path converts the wide text to the narrow string the trace message takes.
        SCOPED_TRACE(fs::path(c.description).string());
        Install(L"Checked", c.description);
        // Looked up as "checked" but installed as "Checked", which again relies on names matching
        // without regard to case.
        EXPECT_EQ(TernPdfPresetManager(L"checked").GetInstalledVersion(), c.version);
    }
    EXPECT_EQ(TernPdfPresetManager(L"Not There").GetInstalledVersion(), -1);
    // A manager built without a name finds no preset.
    EXPECT_EQ(TernPdfPresetManager().FindPreset(), -1);

    TernPdfPresetManager manager;
    // An existing mark is rewritten in place and not followed by a second one; as the first mark
    // wins when reading, an appended one would have no effect.
    manager.SetPresetVersion(Install(L"Marked", L"Free text\nversion:3"), 4);
    manager.SetPresetVersion(Install(L"Unmarked", L"Plain"), 4);
    manager.SetPresetVersion(-1, 4); // no preset: nothing happens
    EXPECT_EQ(Description(L"Marked"), L"Free text\nversion:4");
    EXPECT_EQ(Description(L"Unmarked"), L"Plain\nversion:4");
    EXPECT_EQ(TernPdfPresetManager(L"Unmarked").GetInstalledVersion(), 4);
}

// Id 0 means the server does not have the preset yet, which makes the upload set version 1; with
// another id the description is left alone. In both cases the preset is exported to the temp
// folder, and its bytes are sent with the id and the name.
TEST_F(PdfPresetsTest, UploadSendsTheExportedFileAndKeepsItAfterAServerError)
{
    const int index = Install(L"Proof 2.5", L"Mine", 150);
    TernPdfPresetManager manager;
    // A default answer carries no error code and no data, which counts as success for an upload.
    standin->Queue(kSetPresets, ternpeers::StandinAnswer());
    ASSERT_TRUE(manager.UploadPreset(index, 0, L"Proof 2.5"));
    EXPECT_EQ(Description(L"Proof 2.5"), L"Mine\nversion:1"); // new to the server: version 1
    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mCommandType, kSetPresets);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 0);
    EXPECT_EQ(requests[0].request->mParams->GetStringAt(1), L"Proof 2.5");
    int count = 0;
    // GetBinaryAt returns a pointer and stores the length in `count`; the string is built from
    // both because the bytes need not end in a zero.
    const unsigned char* bytes = requests[0].request->mParams->GetBinaryAt(2, count);
    ASSERT_NE(bytes, nullptr);
    const std::string received(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    // Compared with the settings after the call, which now contain version:1. The mark therefore
    // has to be set before the export, or the server would receive a file without it.
    EXPECT_EQ(received, PdfPresets::Find(L"Proof 2.5")->settings.Text());
    terntest::KeepOutput("kd-pdf-presets", "Proof 2.joboptions", received);
    EXPECT_TRUE(TempIsEmpty()); // deleted after the upload

    // A server error keeps the exported file, named without the part after the last dot.
    standin->Queue(kSetPresets, ServerError());
    // The exported file is named by replacing what looks like an extension: "Proof 2.5" loses ".5"
    // and becomes "Proof 2.joboptions".
    EXPECT_FALSE(manager.UploadPreset(index, 12, L"Proof 2.5"));
    EXPECT_EQ(manager.GetErrorText(), L"Error 36: Internal error");
    EXPECT_EQ(Description(L"Proof 2.5"), L"Mine\nversion:1"); // a known preset keeps its version
    // The earlier upload deleted its file, so this one was written by the failed attempt; its
    // bytes are the same because the preset has not changed.
    EXPECT_EQ(FileBytes(temp / "Proof 2.joboptions"), received);
    requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 12);

    // Names that are not bare file names are refused before anything is written or sent.
    for (const wchar_t* name : {L"a/b", L"..", L""}) {
        SCOPED_TRACE(fs::path(name).string());
        TernPdfPresetManager refused;
        // The index is valid, so the refusal can come from the name alone.
        EXPECT_FALSE(refused.UploadPreset(index, 12, name));
        EXPECT_EQ(refused.GetErrorText(), std::wstring(L"Invalid preset name: ") + name);
    }
    EXPECT_TRUE(standin->Requests().empty());
    // An index outside the list still returns true, so the return value does not tell whether a
    // file was written.
    EXPECT_TRUE(TernExportPdfPreset(99, (temp / "none.joboptions").wstring())); // nothing written
    EXPECT_FALSE(fs::exists(temp / "none.joboptions"));
}

// A sync asks first for name and version, then for the file if the installed version differs.
// EditPreset begins with such a sync and returns 1 after an upload, 0 if nothing changed and -1 on
// failure.
TEST_F(PdfPresetsTest, SyncAndEditGoThroughTheServer)
{
    const std::string v3 = ServerJobOptions(L"Daily", 200);
    // Sync: the server names the preset and its version; the file follows.
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 3, ""));
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 3, v3));
    TernPdfPresetManager manager;
    ASSERT_TRUE(manager.SyncPreset(5)) << fs::path(manager.GetErrorText()).string();
    EXPECT_EQ(Description(L"Daily"), L"Daily\nversion:3");
    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].request->mParams->GetBoolAt(1)); // information only

    // Edit: unchanged gives 0 and sends nothing further.
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 3, ""));
    // Version 3 is already installed, so the sync needs a single request, and with no editor set
    // in this test nothing changes and nothing is uploaded.
    EXPECT_EQ(manager.EditPreset(5), 0);
    EXPECT_EQ(standin->Requests().size(), 1u);

    // Edited: uploaded, then synced to the server's new version.
    PdfPresets::SetEditor([](PdfExportPreset& preset, int32_t) {
        preset.settings.SetNumber("ColorImageResolution", 250);
        return true;
    });
    // The four answers follow the edit: information at version 3, which needs no file, then the
    // upload, then information at version 4, and last the file, because 4 differs from the
    // installed 3.
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 3, ""));
    standin->Queue(kSetPresets, ternpeers::StandinAnswer());
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 4, ""));
    standin->Queue(kGetPresets, PresetAnswer(5, L"Daily", 4, ServerJobOptions(L"Daily", 250)));
    EXPECT_EQ(manager.EditPreset(5), 1);
    requests = standin->Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Request 0 is the opening sync, so the upload is request 1 and carries the server's id 5, not
    // the local index.
    EXPECT_EQ(requests[1].request->mCommandType, kSetPresets);
    EXPECT_EQ(requests[1].request->mParams->GetIntAt(0), 5);
    EXPECT_EQ(Description(L"Daily"), L"Daily\nversion:4");
    // 250 is both what the editor set and what the server's file returns, while the new version
    // number can come just from the second sync.
    EXPECT_EQ(Resolution(L"Daily"), 250);

    // A failed sync fails the edit.
    standin->Queue(kGetPresets, ServerError());
    // The editor is still set and would accept a change, so -1 shows that the edit stops at the
    // failed sync.
    EXPECT_EQ(manager.EditPreset(5), -1);
    EXPECT_EQ(manager.GetErrorText(), L"Error 36: Internal error");
}

TEST_F(PdfPresetsTest, NamesListedAndTheFirstName)
{
    // The flag decides whether the standard presets are included: true lists them all, false
    // leaves them out.
    std::vector<std::wstring> all, own;
    TernListPdfPresetNames(all, true);
    TernListPdfPresetNames(own, false);
    EXPECT_EQ(all.size(), PdfPresets::BuiltIn().size());
    EXPECT_EQ(own, std::vector<std::wstring>({L"MARLET"})); // the standard presets are not listed
    // A preset that is not a standard one is preferred, whatever its place in the full list.
    EXPECT_EQ(TernPdfPresetManager::GetFirstPresetName(), L"MARLET");

    IPdfExportPresetList* list = PdfPresets::List();
    ASSERT_EQ(PdfPresets::RemovePreset(list->IndexOf(L"MARLET")), kSuccess);
    // With that preset removed, the choice falls back to the first name of the full list, taken
    // before the removal.
    EXPECT_EQ(TernPdfPresetManager::GetFirstPresetName(), all.front()); // none of its own: any
    while (list->Count() > 0) ASSERT_EQ(PdfPresets::RemovePreset(0), kSuccess);
    // The loop removes index 0 until the count is 0, because the others move down after each
    // removal. An empty list gives an empty name.
    EXPECT_EQ(TernPdfPresetManager::GetFirstPresetName(), L"");
}

} // namespace pdfpresetstest

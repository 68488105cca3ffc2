// Putting a worked-on document back against the editorial-server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "PresetAnswer.h"
#include "SessionWithDocument.h"
#include "TernEngineWorkSet.h"
#include "TernLoginData.h"
#include "TempHome.h"
#include "TestOutput.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "output/Place.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace puttest {

namespace fs = boost::filesystem;

// Drives TernEngineWorkSet's PutDocument and PutAll against a scripted server and checks what was
// sent and what stayed behind. A test queues answers under a command number, runs the put, then
// reads the recorded requests, the document's stored ids and flags, and the files in the
// repository folders. The fixture supplies a saved two-page document with id 42, kind 1 and
// version 3, already kept by the work set. Answers must be queued before the put starts, because
// the put asks for them as it runs. The scripted sequence begins with the synchronisation,
// continues with presets, downloads or checks where its records ask for them, and ends with the
// put or, after a failure, with an unlock.
constexpr int kSync = 53;
constexpr int kGetPresets = 113;
constexpr int kPut = 180;
constexpr int kUnlock = 74;

// The tests fill this by position, as in SyncRecord{1, 101, 0, 0, 7, L"Proof", true}. The first
// five members are all int, so swapping two of them would still compile and quietly change what
// every table row means.
struct SyncRecord {
    // Action 1 for EI 5 leaves that EI with its content flag set after the put, and action 2 takes
    // EI 6 out of the document's table. Records without an EI change use 0 or leave the default.
    int pageNumber = 0, pageId = 0, action = 0, eiId = 0;
    int presetId = 7;
    std::wstring presetName = L"Proof";
    bool noPdf = false;
    bool check = false;
    std::vector<int> furtherPresets{}; // named "Web<id>", version 1
    bool reimport = false;
};

// The synchronisation's answer; a version file name makes it ask for the server's version
// (a document, kind 1) to be merged.
ternpeers::StandinAnswer SyncAnswer(std::vector<SyncRecord> records, int relatedEditor = 0,
                                    const std::wstring& versionFile = L"")
{
    ternpeers::StandinAnswer answer;
    // The arguments are captured by value because the server calls this while the put runs, long
    // after the parameters of this function are gone.
    answer.fill = [records, relatedEditor, versionFile](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        // Slot 0 holds the list of records, slot 1 the server's version to merge, slot 2 a flag
        // kept false, and slot 3 the id of the related editor document.
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        // Without a file name slot 1 stays the integer 0 and no merge is asked for. With one, an
        // array takes its place, naming version 4 of document 42, which is newer than the 3 that
        // the fixture stores.
        if (!versionFile.empty()) {
            ovs__array* version = d.mData->GetOrCreateArrayAt(1);
            version->Resize(28);
            version->SetIntAt(0, 42);
            version->SetIntAt(1, 4);
            version->SetStringAt(2, versionFile);
            version->SetIntAt(3, 1);
        }
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const SyncRecord& r : records) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i) // the wire ends a list at its first empty slot
                record->SetIntAt(i, 0);
            // Real values go in only after the zero fill; filling later would wipe them.
            record->SetStringAt(9, L"");
            record->SetIntAt(0, r.pageNumber);
            record->SetIntAt(1, r.pageId);
            record->SetIntAt(3, r.action);
            record->SetIntAt(4, r.eiId);
            record->SetStringAt(5, L"EI name");
            record->SetIntAt(6, r.presetId);
            record->SetStringAt(7, r.presetName);
            record->SetIntAt(8, 1);
            record->SetBoolAt(10, r.noPdf);
            record->SetBoolAt(16, r.reimport);
            record->SetBoolAt(19, r.check);
            // The list in slot 14 is created even when there are no further presets, so it then
            // arrives empty instead of as the integer 0.
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : r.furtherPresets) {
                ovs__array* preset = soap_new_ovs__array(d.soap, -1);
                preset->Resize(5);
                preset->SetIntAt(0, id);
                preset->SetStringAt(1, L"Web" + std::to_wstring(id));
                preset->SetIntAt(2, 1);
                further->Append(preset);
            }
            list->Append(record);
        }
        d.mData->SetIntAt(3, relatedEditor);
    };
    return answer;
}

// Answers a put with a document record whose slot 0 is the id 42 and slot 1 the new version. With
// PutAnswer(9) the document, stored as version 3, must read 9 afterwards.
ternpeers::StandinAnswer PutAnswer(int version)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [version](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* doc = d.mData->GetOrCreateArrayAt(0);
        doc->Resize(28);
        doc->SetIntAt(0, 42);
        doc->SetIntAt(1, version);
    };
    return answer;
}

// An answer with an error code and no data. Refusing the synchronisation or the put brings this
// code and the text "refused" out of PutDocument; refusing a preset or the merge brings out a code
// of the put's own.
ternpeers::StandinAnswer Refusal(int code)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = code;
    answer.errorText = L"refused";
    return answer;
}

// A SOAP fault instead of an answer: the command gets no response.
ternpeers::StandinAnswer NoResponse()
{
    ternpeers::StandinAnswer answer;
    // The tests expect a fault to surface as code 66 with "No response from server", not with the
    // fault's own text.
    answer.faultVersion = 2;
    answer.faultString = "gone";
    return answer;
}

// Answers command 298 with a single flag: false must end the put, true lets it go on.
ternpeers::StandinAnswer VerifyAnswer(bool closable)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [closable](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        d.mData->SetBoolAt(0, closable);
    };
    return answer;
}

// Lists the command numbers in the order recorded. Entries without a parsed request are skipped,
// so the result can be shorter than the input.
std::vector<int> CommandsSent(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> sent;
    for (const auto& r : requests)
        if (r.request)
            sent.push_back(r.request->mCommandType);
    return sent;
}

// Returns the first request with this command, or null. The pointer leads into the caller's
// vector, so the vector has to be a named variable that outlives it, not the temporary returned by
// Requests().
const ternpeers::StandinRequest* FindRequest(const std::vector<ternpeers::StandinRequest>& requests, int command)
{
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == command)
            return &r;
    return nullptr;
}

// Asks the pdfinfo tool for the page count. A missing or unreadable file gives no "Pages:" line
// and so -1, which fails any comparison with a real count; the tool's own error text is dropped.
int PdfPages(const fs::path& pdf)
{
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[512];
    int pages = -1;
    // The space in the format matches any run of blanks, so "Pages:           1" yields 1. Other
    // lines leave the count at -1, and reading stops at the first match.
    while (fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "Pages: %d", &pages) == 1)
            break;
    pclose(pipe);
    return pages;
}

// Holds one session, its document and the work set under test. Tests that go through a table call
// Fresh() to rebuild all of this for each row, because a put changes page ids, versions and EI
// records.
class PutDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        host::DocumentSetup setup;
        setup.pages = 2;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
        const LxRepositorioLocal repository(GetLocalDataPath(L"ana"));
        folder = fs::path(repository.GetPagesPath(42));
        pdfFolder = fs::path(repository.GetPdfPath());
        // Both folders must exist before the document is saved into the first and the page PDFs
        // are exported into the second.
        fs::create_directories(folder);
        fs::create_directories(pdfFolder);
        // The file name matters: the tests recognise the uploaded document among the received
        // files by "doc.indd".
        ASSERT_EQ(env->session.SaveDocumentAs(env->db, std::filesystem::path((folder / "doc.indd").string())), host::kSuccess);
        document = LxDocument(env->doc);
        // Kind 1 and id 42 together are what LxDocument::ByDocumentId(42, 1) looks up when a test
        // asks whether the document is still open.
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(42));
        document.SetDocumentVersion(3);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        ASSERT_EQ(pages.size(), 2u);
        // Page ids become 101 and 102. A synchronisation record for page 2 with id 202 therefore
        // shows whether the server's id replaces the stored one.
        for (size_t i = 0; i < pages.size(); ++i)
            OvKdPageData(pages[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
        set = std::make_unique<TernEngineWorkSet>();
        // Discards the requests recorded so far, so that a test sees only the commands of its own
        // put.
        set->KeepDocument(42, document);
        (void)terntest::CoreServer().Requests();
    }
    void TearDown() override
    {
        // The order matters: the work set and the document handle both refer to the open document,
        // so they go before the session that owns it.
        set.reset();
        document = LxDocument();
        env.reset();
        TernLoginData::Instance().Close();
    }
    // A new document and work set for the next case of a table.
    void Fresh()
    {
        // GoogleTest still calls TearDown once more at the end of the test, for the set-up made
        // here last.
        TearDown();
        boost::system::error_code ec;
        // The old PDFs must go, or a page PDF from the previous case could pass for a new one. The
        // path is still held after TearDown, and the error code keeps a missing folder from
        // throwing.
        fs::remove_all(pdfFolder, ec);
        SetUp();
    }
    // Builds the name that the put gives a page PDF, from the user id, the page id and a suffix.
    // Page 101 with suffix "LR" ends in "_101LR.pdf". The login data must be open, since the user
    // id comes from there.
    std::string PdfName(int pageId, const std::string& suffix = "") const
    {
        return "PDF_" + std::to_string(TernLoginData::Instance().GetUserId()) + "_" + std::to_string(pageId) + suffix +
               ".pdf";
    }
    // Draws a 20 by 10 red image with GraphicsMagick. A missing tool fails the test here, with a
    // status other than 0, instead of later as a failed placement.
    void MakePng(const fs::path& file)
    {
        int status = -1;
        terntest::RunCapture("gm convert -size 20x10 xc:red '" + file.string() + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
    }
    // A graphic frame on the first page showing `image`, with the binary id.
    LxPageItem GraphicFrame(const fs::path& image, int32_t binaryId)
    {
        using namespace host;
        UID uid = kInvalidUID;
        // EXPECT is used because ASSERT can only leave a function that returns void. A failure is
        // reported, yet the helper still runs to its end.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(env->db, GetDocument(env->db)->Spreads()[0]), kSplineItemBoss,
                                          PMRect{-100, -100, 100, 100}, ItemShape::kGraphicFrame, &uid),
                  kSuccess);
        LxPageItem frame(UIDRef(env->db, uid));
        EXPECT_TRUE(frame.PlaceFile(image.wstring(), false, false));
        frame.SetBinaryId(binaryId);
        return frame;
    }
    // Returns the story, not the frame, because text attributes are applied to the story. The
    // frame measures only 150 by 20, small enough for a few paragraphs to overset it.
    host::UID TextFrame(const std::wstring& text)
    {
        using namespace host;
        UID frame = kInvalidUID, story = kInvalidUID;
        const UID spread = GetDocument(env->db)->Spreads().front();
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(env->db, spread), kTextFrameBoss, {50, 50, 200, 70},
                                          ItemShape::kRectangle, &frame),
                  kSuccess);
        EXPECT_EQ(TextCmds::NewStory(env->db, &story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(env->db, story), 0, text), kSuccess);
        return story;
    }
    // Runs the put, which must fail; returns its code and text.
    std::pair<int, std::string> FailedPut(bool keep = true)
    {
        // Only OvSoapException is turned into a result. Any other exception leaves the helper and
        // fails the test, and a put that succeeds is reported and yields -1.
        try {
            set->PutDocument(document, keep, true);
            ADD_FAILURE() << "no exception";
        } catch (const OvSoapException& e) {
            // Both pointers lead into the exception, so the values are copied into the returned
            // pair while it is still alive. -1 stands for an exception without a code.
            const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
            const std::string* text = boost::get_error_info<TernExcInfo>(e);
            return {code ? static_cast<int>(*code) : -1, text ? *text : std::string()};
        }
        return {-1, {}};
    }
    // Declared first so that it is destroyed last, after the work set and the document handle that
    // depend on it, even if TearDown did not get through.
    std::unique_ptr<terntest::SessionWithDocument> env;
    fs::path folder, pdfFolder;
    LxDocument document;
    std::unique_ptr<TernEngineWorkSet> set;
};

} // namespace puttest

using namespace puttest;

TEST_F(PutDocumentTest, PutSendsPagesPdfsAndDocumentAndKeepsTheNewVersion)
{
    // Page 1 keeps its id 101, takes action 1 for EI 5 and wants preset 8 besides 7. Page 2 wants
    // only preset 7 and gets a new id, 202 in place of 102.
    SyncRecord first{1, 101, 1, 5};
    first.furtherPresets = {8};
    terntest::CoreServer().Queue(kSync, SyncAnswer({first, SyncRecord{2, 202}}));
    // Two answers are enough although three PDFs are made: preset 7 serves both pages and is
    // fetched once. They are queued in the order in which the records first name the presets.
    terntest::CoreServer().Queue(kGetPresets, terntest::PresetAnswer(7, L"Proof"));
    terntest::CoreServer().Queue(kGetPresets, terntest::PresetAnswer(8, L"Web8"));
    terntest::CoreServer().Queue(kPut, PutAnswer(9));
    set->PutDocument(document, true, true);

    const auto requests = terntest::CoreServer().Requests();
    const std::vector<int> sent = CommandsSent(requests);
    EXPECT_EQ(sent.front(), kSync);
    EXPECT_EQ(sent.back(), kPut);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kGetPresets), 2); // presets 7 and 8, once each
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kUnlock), 0);

    const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
    ASSERT_TRUE(put);
    const ovs__array* params = put->request->mParams;
    ASSERT_TRUE(params);
    // Each entry of slot 2 is one PDF: slot 0 is the page id, slot 2 the attached file and slot 5
    // the kind.
    const ovs__array* previews = params->GetArrayAt(2);
    ASSERT_TRUE(previews);
    std::vector<std::pair<int, int>> pageAndKind;
    for (int i = 0; i < previews->__size; ++i) {
        pageAndKind.emplace_back(previews->GetArrayAt(i)->GetIntAt(0), previews->GetArrayAt(i)->GetIntAt(5));
        // Each page PDF is the attachment "PrevioPDF" of kind "PDF".
        const ovs__attachedDataFile* pdf = previews->GetArrayAt(i)->GetAttachedFileAt(2);
        ASSERT_TRUE(pdf && pdf->file && pdf->file->type);
        EXPECT_EQ(pdf->mName, L"PrevioPDF");
        EXPECT_STREQ(pdf->file->type, "PDF");
    }
    // Kind 1 is the page's main preset and kind 2 a further one, so page 101 appears twice. Page
    // 202 is listed under the server's new id, which means the ids are stored before the PDFs are
    // made.
    EXPECT_EQ(pageAndKind, (std::vector<std::pair<int, int>>{{101, 1}, {101, 2}, {202, 1}}));
    EXPECT_EQ(params->GetArrayAt(6)->__size, 2); // the synchronisation's records, as received
    // Slot 5 carries the choice to keep the document: true here, false when PutAll closes it.
    EXPECT_TRUE(params->GetBoolAt(5));
    const ovs__attachedDataFile* file = params->GetArrayAt(0)->GetAttachedFileAt(5);
    ASSERT_TRUE(file && file->file && file->file->type);
    EXPECT_STREQ(file->file->type, "DocumentoInDesign");
    EXPECT_EQ(params->GetAttachedFileAt(10), nullptr); // no related editor document named

    // The page PDFs made in the repository's PDF folder, and what the server received.
    for (const std::string& name : {PdfName(101), PdfName(101, "OP_(P8)"), PdfName(202)}) {
        EXPECT_TRUE(fs::is_regular_file(pdfFolder / name)) << name;
        EXPECT_EQ(PdfPages(pdfFolder / name), 1) << name;
    }
    // Counts the PDFs that really arrived; without the count, the loop would also pass on an empty
    // list of files.
    int received = 0;
    for (const std::string& saved : put->savedFiles) {
        const std::string name = fs::path(saved).filename().string();
        // A search that may only match at position 0 is a prefix test. It leaves room for whatever
        // the server adds to "PrevioPDF" to tell the three files apart.
        if (name.rfind("PrevioPDF", 0) == 0) {
            ++received;
            EXPECT_EQ(PdfPages(saved), 1) << name;
            terntest::KeepOutputFile("core/put", name + ".pdf", saved);
        } else {
            EXPECT_EQ(name, "doc.indd");
            terntest::KeepOutputFile("core/put", name, saved);
        }
    }
    EXPECT_EQ(received, 3);

    // The answer's page id and EI state are stored; the new version is kept.
    std::vector<LxPage> pages;
    document.GetPages(pages);
    EXPECT_EQ(pages[1].GetPageId(), 202);
    bool content = false;
    document.GetEiCheckedOut(5, content);
    EXPECT_TRUE(content);
    EXPECT_EQ(document.GetDocumentVersion(), 9);
    EXPECT_TRUE(LxDocument::ByDocumentId(42, 1).IsValid());
}

// The synchronisation is the turning point: a failure in it must send no unlock, while a failure
// in any later step must send exactly one. In both cases the document stays open for another try.
TEST_F(PutDocumentTest, FailuresUnlockOnlyOnceSynchronised)
{
    // The last value suppresses the page PDFs, so these cases reach the merge or the put without
    // asking for a preset.
    const SyncRecord withoutPdf{1, 101, 0, 0, 7, L"Proof", true};
    // The expected code tells which step failed. Refusals of the synchronisation and the put keep
    // the server's 9 and 12, and a lost response is 66. A preset refused with 36 comes out as 20,
    // like a PDF that cannot be made, and a merge refused with 3 comes out as 36.
    const struct {
        const char* name;
        std::vector<std::pair<int, ternpeers::StandinAnswer>> script;
        int code;
        const char* text; // null: not checked
        bool unlocked;
        std::string blockedPdf; // a folder in the way of this page PDF
    } cases[] = {
        {"refused synchronisation", {{kSync, Refusal(9)}}, 9, "refused", false, ""},
        {"no response to the synchronisation", {{kSync, NoResponse()}}, 66, "No response from server", false, ""},
        {"refused put", {{kSync, SyncAnswer({withoutPdf})}, {kPut, Refusal(12)}}, 12, "refused", true, ""},
        {"no response to the put", {{kSync, SyncAnswer({withoutPdf})}, {kPut, NoResponse()}}, 66,
         "No response from server", true, ""},
        {"uninstallable preset", {{kSync, SyncAnswer({SyncRecord{1, 101}})}, {kGetPresets, Refusal(36)}}, 20, nullptr,
         true, ""},
        {"page PDF not made",
         {{kSync, SyncAnswer({SyncRecord{1, 101}})}, {kGetPresets, terntest::PresetAnswer(7, L"Proof")}},
         20,
         "Error generando preview de pagina. pagina 1, id=101 Preset: Proof",
         true,
         PdfName(101)},
        {"server version not merged", {{kSync, SyncAnswer({withoutPdf}, 0, L"v4.indd")}, {49, Refusal(3)}}, 36,
         "Error merging document Id: 42", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (!c.blockedPdf.empty()) {
            // A non-empty folder: the export removes an empty one before writing.
            fs::create_directories(pdfFolder / c.blockedPdf / "keep");
        }
        for (const auto& [command, answer] : c.script)
            terntest::CoreServer().Queue(command, answer);
        const auto [code, text] = FailedPut();
        EXPECT_EQ(code, c.code) << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        const std::vector<int> sent = CommandsSent(terntest::CoreServer().Requests());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kUnlock), c.unlocked ? 1 : 0);
        // Only two rows get as far as the put: the refused one (12) and the one whose response is
        // lost. Code 66 alone is not enough, since the lost synchronisation has it too; the unlock
        // separates them.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kPut), (c.code == 12 || (c.code == 66 && c.unlocked)) ? 1 : 0);
        EXPECT_TRUE(LxDocument::ByDocumentId(42, 1).IsValid());
    }
}

// Covers the checks that a record can demand before the document is sent: fonts, overset text,
// images, and the server's word on the placed binaries. A failed check must unlock the document
// and name its reason.
TEST_F(PutDocumentTest, DocumentChecksEndThePutWithTheirTexts)
{
    // The first true suppresses the page PDFs, the second demands the checks.
    const SyncRecord checked{1, 101, 0, 0, 7, L"Proof", true, true};
    // In the current case's home: each case starts with a new one.
    const auto image = [&] { return fs::path(env->home.Path().string()) / "image.png"; };
    // Each prepare function builds its defect in the document that Fresh() has just made, so it
    // captures by reference and reads env when called. The first three defects are found locally:
    // command 298 is then not sent, and the list of verified ids stays empty.
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::pair<int, ternpeers::StandinAnswer>> script;
        int code; // 0: the put goes on
        const char* text;
        std::vector<int> verified; // the binary ids of 298
    } cases[] = {
        {"missing fonts",
         [&] {
             using namespace host;
             const UID story = TextFrame(L"ab");
             UID gone = kInvalidUID;
             ASSERT_EQ(TextCmds::AddFontFamily(env->db, L"No Such Family", &gone), kSuccess);
             // The range covers only the first of the two characters, so a single character in an
             // uninstalled font has to be enough.
             ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(env->db, story), 0, 1, {{kTextAttrFontUIDBoss, UIDValue{gone}}}),
                       kSuccess);
         },
         {},
         36,
         "Missing fonts",
         {}},
        {"overset text",
         [&] {
             // Thirty paragraphs, each ended by a carriage return, cannot fit a frame 20 high.
             std::wstring lines;
             for (int i = 0; i < 30; ++i)
                 lines += L"line " + std::to_wstring(i) + L"\r";
             TextFrame(lines);
         },
         {},
         36,
         "Overflow texts",
         {}},
        {"missing image",
         [&] {
             MakePng(image());
             const host::UID frame = GraphicFrame(image(), 321).GetUIDRef().uid;
             // The file goes only after it has been placed, as placing needs it. The link state is
             // then refreshed so that the model notices the loss.
             fs::remove(image());
             using namespace host;
             (void)Links::RefreshState(
                 env->db, Links::GetLink(env->db, Links::LinksOf(env->db, Place::ContentOf(env->db, frame)).at(0))->GetResource());
         },
         {},
         36,
         "Missing images",
         {}},
        {"binaries not closable",
         [&] {
             MakePng(image());
             // A second frame with the same binary: 321 must still be asked about only once.
             GraphicFrame(image(), 321);
             GraphicFrame(image(), 321);
         },
         {{298, VerifyAnswer(false)}},
         36,
         "Binaries not in clossing stage",
         {321}},
        {"binary verification refused",
         [&] {
             MakePng(image());
             GraphicFrame(image(), 321);
         },
         {{298, Refusal(9)}},
         9,
         "refused",
         {321}},
        {"every check passes",
         [&] {
             MakePng(image());
             GraphicFrame(image(), 321);
             GraphicFrame(image(), 321);
             // Three frames share two binaries, so 321 and 322 are verified once each, while the
             // put still lists one relation per frame.
             GraphicFrame(image(), 322);
         },
         {{298, VerifyAnswer(true)}, {kPut, PutAnswer(9)}},
         0,
         "",
         {321, 322}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.prepare();
        terntest::CoreServer().Queue(kSync, SyncAnswer({checked}));
        for (const auto& [command, answer] : c.script)
            terntest::CoreServer().Queue(command, answer);
        if (c.code != 0) {
            const auto [code, text] = FailedPut();
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(text, c.text);
        } else {
            set->PutDocument(document, true, true);
        }
        const auto requests = terntest::CoreServer().Requests();
        const std::vector<int> sent = CommandsSent(requests);
        // A put that succeeds sends no unlock of its own.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kUnlock), c.code != 0 ? 1 : 0);
        std::vector<int> verified;
        // The size of the result doubles as the read index, so the loop copies ids until the
        // counts agree. No request, or one without a list, leaves the result empty.
        if (const ternpeers::StandinRequest* verify = FindRequest(requests, 298))
            for (const ovs__array* ids = verify->request->mParams->GetArrayAt(0); ids && (int)verified.size() < ids->__size;)
                verified.push_back(ids->GetIntAt(verified.size()));
        EXPECT_EQ(verified, c.verified);
        if (c.code == 0) {
            // Per item a page relation (no EI): three frames, three relations.
            const ovs__array* relations = FindRequest(requests, kPut)->request->mParams->GetArrayAt(9);
            ASSERT_TRUE(relations);
            EXPECT_EQ(relations->__size, 3);
        }
    }
}

// PutAll puts each document the work set holds and then lets go of it, unlike the puts above that
// keep the document.
TEST_F(PutDocumentTest, PutAllClosesTheDocumentAndARemovalDropsItsEi)
{
    // EI 6 has to be in the table first, or its absence from the put would prove nothing.
    document.SetEiInfo(6, 6, 101, true, false);
    SyncRecord removal{0, 0, 2, 6}; // kind 2: EI 6 leaves the table
    terntest::CoreServer().Queue(kSync, SyncAnswer({SyncRecord{1, 101, 0, 0, 7, L"Proof", true}, removal}));
    terntest::CoreServer().Queue(kPut, PutAnswer(9));
    set->PutAll();

    const auto requests = terntest::CoreServer().Requests();
    const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
    ASSERT_TRUE(put);
    const ovs__array* eis = put->request->mParams->GetArrayAt(1);
    // Accepts a missing list as well as an empty one.
    EXPECT_TRUE(!eis || eis->__size == 0); // EI 6 left the table before the put
    EXPECT_FALSE(put->request->mParams->GetBoolAt(5));
    EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
    EXPECT_TRUE(set->GetFetchedDocuments().empty());
}

TEST_F(PutDocumentTest, OptimisedCopyIsSentOnlyWhenWritten)
{
    host::InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
    ASSERT_TRUE(login);
    login->SetPref14(150); // the optimised copy's resolution
    // Runs one whole put and returns the kinds of its previews. Answers are queued anew on each
    // call. Since FindRequest takes the first put, the second call relies on Requests() handing
    // over only what has arrived since the previous call.
    const auto kinds = [&]() {
        terntest::CoreServer().Queue(kSync, SyncAnswer({SyncRecord{1, 101}}));
        terntest::CoreServer().Queue(kGetPresets, terntest::PresetAnswer(7, L"Proof"));
        terntest::CoreServer().Queue(kPut, PutAnswer(9));
        set->PutDocument(document, true, true);
        std::vector<int> found;
        const auto requests = terntest::CoreServer().Requests();
        const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
        const ovs__array* previews = put ? put->request->mParams->GetArrayAt(2) : nullptr;
        for (int i = 0; previews && i < previews->__size; ++i)
            found.push_back(previews->GetArrayAt(i)->GetIntAt(5));
        return found;
    };
    // Kind 3 is the optimised copy, listed after the page PDF it is made from.
    EXPECT_EQ(kinds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(PdfPages(pdfFolder / PdfName(101, "LR")), 1);

    // A copy the optimiser could not write is not listed.
    fs::remove(pdfFolder / PdfName(101, "LR"));
    // The file must be removed first, since no folder can be made under its name. The inner folder
    // keeps the obstacle from being empty, so the copy cannot be written there.
    fs::create_directories(pdfFolder / PdfName(101, "LR") / "keep");
    EXPECT_EQ(kinds(), (std::vector<int>{1}));
}

TEST_F(PutDocumentTest, RelatedEditorDocumentSendsThePackageOnlyWhenAsked)
{
    // Both rounds use the same document. That works because the first put keeps it open; only the
    // caller's package flag differs, as the server names editor document 77 both times.
    for (const bool package : {true, false}) {
        SCOPED_TRACE(package ? "package" : "no package");
        terntest::CoreServer().Queue(kSync, SyncAnswer({SyncRecord{1, 101, 0, 0, 7, L"Proof", true}}, 77));
        terntest::CoreServer().Queue(kPut, PutAnswer(9));
        set->PutDocument(document, true, package);
        const auto requests = terntest::CoreServer().Requests();
        const ternpeers::StandinRequest* put = FindRequest(requests, kPut);
        ASSERT_TRUE(put);
        const ovs__attachedDataFile* editor = put->request->mParams->GetAttachedFileAt(10);
        if (!package) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_TRUE(editor && editor->file && editor->file->type);
        EXPECT_STREQ(editor->file->type, "EIEditorDoc");
        // Page PDFs are suppressed, so nothing else may arrive.
        ASSERT_EQ(put->savedFiles.size(), 2u); // the document and the package
        // The order of the received files is not assumed: whichever one is not the document is
        // taken as the package.
        const std::string& packageFile =
            fs::path(put->savedFiles[0]).filename() == "doc.indd" ? put->savedFiles[1] : put->savedFiles[0];
        int status = -1;
        // The package has to be a gzipped tar archive. Error output is merged in, so a failed
        // listing shows its reason in the test message.
        const std::string listing = terntest::RunCapture("tar -tzf '" + packageFile + "' 2>&1", &status);
        EXPECT_NE(listing.find("document.xml"), std::string::npos) << listing;
        EXPECT_EQ(status, 0);
    }
}

TEST_F(PutDocumentTest, FilesOfAPageAreReimportedWhenTheServerSaysSo)
{
    // The new image lies outside the document's folder, so finding it there after the put shows
    // that the download was stored beside the document.
    const fs::path old = folder / "old.png", fresh = fs::path(env->home.Path().string()) / "stage" / "fresh.png";
    MakePng(old);
    fs::create_directories(fresh.parent_path());
    MakePng(fresh);
    const LxPageItem frame = GraphicFrame(old, 321);
    SyncRecord reimport{1, 101, 0, 0, 7, L"Proof", true};
    reimport.reimport = true;
    terntest::CoreServer().Queue(kSync, SyncAnswer({reimport}));
    ternpeers::StandinAnswer download;
    download.files = {fresh.string()};
    terntest::CoreServer().Queue(99, download);
    terntest::CoreServer().Queue(kPut, PutAnswer(9));
    set->PutDocument(document, true, true);

    // The download comes after the synchronisation that asks for it and before the put, so the
    // document is sent with the new image.
    EXPECT_EQ(CommandsSent(terntest::CoreServer().Requests()), (std::vector<int>{kSync, 99, kPut}));
    EXPECT_EQ(host::Links::FileOf(env->db, host::Place::ContentOf(env->db, frame.GetUIDRef().uid)), folder / "fresh.png");
    host::InterfacePtr<ITernModelUtils> utils(env->session.GetWorkspace());
    ASSERT_TRUE(utils);
    // The flag that marks a placement in progress must be cleared again once the files are in.
    EXPECT_FALSE(utils->IsPlacing());
}

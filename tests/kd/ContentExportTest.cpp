#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "KdErrorLines.h"
#include "KdServerEnv.h"
#include "content/LxContentPackageWriter.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvException.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/PdfPresets.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

namespace contentexporttest {

using namespace host;
namespace fs = std::filesystem;

// A package writer over libzip: "layout.xml" naming the PDF, one temporary preview file,
// and the PDF when it exists; the items listed in `hide` are kept out of the PDF.
class ZipPackageWriter : public LxContentPackageWriter {
public:
    explicit ZipPackageWriter(fs::path tempFolder) : mTemp(std::move(tempFolder)) {}

    // Begins a run: the hidden list starts empty on this document's database, so a writer used for
    // two exports does not carry items over from the first. The preview file made here is read by
    // WritePackage and removed by DeleteTempFiles.
    void CollectItems(const LxDocument& document) override
    {
        mHidden = UIDList(document.GetUIDRef().db);
        std::ofstream(Preview()) << "preview";
    }
    void WriteLayout(const std::wstring& pdfName) override
    {
        mLayout = "<layout pdf=\"" + fs::path(pdfName).string() + "\"/>";
        // Appends to the list that CollectItems has reset, so the two have to run in that order or
        // the items would pile up.
        for (UID item : hide)
            mHidden.push_back(item);
    }
    const UIDList& GetHiddenItems() const override { return mHidden; }
    bool WritePackage(const std::wstring& packagePath, const std::wstring& pdfPath) override
    {
        // Recorded before the failWrite exit, so a test can still tell whether the PDF existed
        // when the package itself was refused.
        pdfPresent = fs::exists(pdfPath);
        if (failWrite)
            return false;
        int error = 0;
        // ZIP_TRUNCATE drops the entries of an archive already at this path, so a repeated export
        // replaces the package instead of adding to it.
        zip_t* zip = zip_open(fs::path(packagePath).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip)
            return false;
        // libzip reads its sources when the archive is closed, not here. With the free flag 0 it
        // neither copies nor frees the layout text, so mLayout and the preview file have to stay
        // unchanged until zip_close. Offset 0 with length -1 takes the whole file.
        bool ok = Add(zip, "layout.xml", zip_source_buffer(zip, mLayout.data(), mLayout.size(), 0)) &&
                  Add(zip, "preview.png", zip_source_file(zip, Preview().c_str(), 0, -1));
        // The entry gets the bare file name, so doc/out.pdf is stored as "out.pdf". A missing PDF
        // is not an error at this level; refusing the export without one is left to the caller.
        if (ok && pdfPresent)
            ok = Add(zip, fs::path(pdfPath).filename().string(), zip_source_file(zip, fs::path(pdfPath).c_str(), 0, -1));
        if (!ok) {
            // Discarding frees the archive handle and the sources it has taken over, and writes
            // nothing to disk.
            zip_discard(zip);
            return false;
        }
        return zip_close(zip) == 0;
    }
    void DeleteTempFiles() override { fs::remove(Preview()); }

    fs::path Preview() const { return mTemp / "preview.png"; }
    // Set by a test to make WritePackage give false before it opens an archive.
    bool failWrite = false;
    bool pdfPresent = false;
    // Added to the hidden items on each WriteLayout call, after the reset in CollectItems.
    std::vector<UID> hide;

private:
    // Adds one entry and settles who owns the source: zip_file_add takes it over on success, while
    // on failure it still belongs to the caller and is freed here. A null source, from a
    // zip_source call that failed, counts as a failed add.
    static bool Add(zip_t* zip, const std::string& name, zip_source_t* source)
    {
        if (!source)
            return false;
        if (zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    }

    fs::path mTemp;
    UIDList mHidden;
    std::string mLayout;
};

// Fixture with a saved two-page document. Dir() is the temporary home and Dir()/doc is the
// document's own folder, where the exports write their package and where downloaded files are
// expected.
class ContentExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 2;
        doc = session->NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        // The folder has to exist before SaveAs writes into it. Saving matters as well: a download
        // needs the document's folder, as the test with an unsaved document shows.
        fs::create_directories(Dir() / "doc");
        LxDocument(doc).SaveAs((Dir() / "doc" / "page.indd").wstring());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the session lets go of its document before the home holding the
        // file goes away.
        session.reset();
        home.reset();
    }

    LxPageItem Box(PMRect r)
    {
        Document* d = GetDocument(doc.db);
        UID uid = kInvalidUID;
        // A failure is recorded but does not stop the test, because a function that returns a
        // value cannot use ASSERT.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, d->Spreads()[0]), kSplineItemBoss, r, ItemShape::kRectangle,
                                          &uid),
                  kSuccess);
        return LxPageItem(UIDRef(doc.db, uid));
    }
    // The entry names `unzip -l` lists.
    static std::string Listing(const fs::path& package)
    {
        // Starts at -1 so that a status left unset does not read as success. The single quotes
        // keep a path with spaces as one shell argument.
        int status = -1;
        std::string out = terntest::RunCapture("unzip -l '" + package.string() + "'", &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
};

TEST_F(ContentExportTest, PackageCarriesThePdfAndUuidsAreGivenOnce)
{
    LxPageItem fresh = Box({0, 0, 50, 50});
    LxPageItem kept = Box({60, 0, 90, 50});
    // One item has its uuid before the export and the other has none, so the run has to fill the
    // empty one and leave the set one alone.
    kept.SetUuid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const std::wstring keptUuid = kept.GetUuid();
    ASSERT_TRUE(fresh.IsUuidEmpty());

    LxDocument d(doc);
    ZipPackageWriter writer(Dir());
    const fs::path package = Dir() / "doc" / "out.zip";
    ASSERT_TRUE(d.ExportContent(package.wstring(), writer));

    const std::wstring uuid = fresh.GetUuid();
    // The pattern is a random (version 4) uuid in lower case: the third group starts with 4 and
    // the fourth with 8, 9, a or b. regex_match has to cover the whole text, so braces or extra
    // characters fail. The fs::path detour narrows the wide string.
    EXPECT_TRUE(std::regex_match(fs::path(uuid).string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << fs::path(uuid).string();
    EXPECT_EQ(kept.GetUuid(), keptUuid);
    // Read together with the next check: the PDF was there while the package was being written and
    // is gone once the export returns.
    EXPECT_TRUE(writer.pdfPresent);
    EXPECT_FALSE(fs::exists(Dir() / "doc" / "out.pdf")); // the loose PDF never survives
    EXPECT_FALSE(fs::exists(writer.Preview()));
    const std::string listing = Listing(package);
    EXPECT_NE(listing.find("out.pdf"), std::string::npos) << listing;
    EXPECT_NE(listing.find("layout.xml"), std::string::npos) << listing;
    terntest::KeepOutputFile("kd-content-export", "out.zip", package.string());

    // A second export keeps the uuids.
    ASSERT_TRUE(d.ExportContent(package.wstring(), writer));
    EXPECT_EQ(fresh.GetUuid(), uuid);
    EXPECT_EQ(kept.GetUuid(), keptUuid);
}

// Without its PDF no package is made: the export fails, leaves no package (not even an
// older one at the path) and logs why.
TEST_F(ContentExportTest, WithoutThePdfTheExportFailsLeavingNoPackage)
{
    IPdfExportPresetList* list = PdfPresets::List();
    ASSERT_NE(list, nullptr);
    // Asserted because with the preset still installed the export would succeed and the test would
    // show nothing.
    ASSERT_EQ(PdfPresets::RemovePreset(list->IndexOf(LxDocument::kContentPdfPreset)), kSuccess);
    const fs::path package = Dir() / "doc" / "out.zip";
    // Plain text at the package path stands for an earlier result; the export has to remove it
    // although it never gets to write a new one.
    std::ofstream(package.string()) << "an older package";

    // Created before the export so that the lines logged during the call are there to search.
    kdtest::ErrorLines log;
    LxDocument d(doc);
    ZipPackageWriter writer(Dir());
    EXPECT_FALSE(d.ExportContent(package.wstring(), writer));
    EXPECT_FALSE(fs::exists(package));
    EXPECT_FALSE(fs::exists(Dir() / "doc" / "out.pdf"));
    EXPECT_FALSE(fs::exists(writer.Preview()));
    bool logged = false;
    for (const std::wstring& line : log.Lines())
        logged = logged || line.find(L"preset is not installed") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ContentExportTest, PackageNotWrittenGivesFalseAndLeavesNoPdf)
{
    LxDocument d(doc);
    ZipPackageWriter writer(Dir());
    writer.failWrite = true;
    EXPECT_FALSE(d.ExportContent((Dir() / "doc" / "out.zip").wstring(), writer));
    // Shows that the export got as far as WritePackage with its PDF made, so the false comes from
    // the package step and not from the PDF step.
    EXPECT_TRUE(writer.pdfPresent);
    EXPECT_FALSE(fs::exists(Dir() / "doc" / "out.pdf"));
    EXPECT_FALSE(fs::exists(writer.Preview()));
}

// ---- downloads

// An answer whose result 0 names `name` without sending a file.
ternpeers::StandinAnswer NameOnly(const std::wstring& name)
{
    ternpeers::StandinAnswer answer;
    // The name is captured by value because the function is stored in the answer and called after
    // NameOnly has returned.
    answer.fill = [name](ovs__CResponseData& data) {
        if (!data.mData)
            data.mData = soap_new_ovs__array(data.soap, -1);
        // Allocated in the response's soap context, which owns it, so nothing is deleted here. In
        // gSOAP, -1 asks for a single object rather than an array.
        auto* file = soap_new_ovs__attachedDataFile(data.soap, -1);
        file->mName = name;
        file->file = nullptr;
        data.mData->Append(file);
    };
    return answer;
}

// A document that was never saved has no folder to download into, so the call throws instead of
// returning false, and the caller's path stays as it was.
TEST_F(ContentExportTest, VirtualPathDownloadWithoutFileThrowsInvalidDocPath)
{
    DocumentSetup setup;
    LxDocument unsaved(session->NewDocument(setup));
    std::wstring path = L"kept";
    try {
        (void)unsaved.DownloadVirtualPathFile(4, L"a.pdf", path, false);
        // FAIL leaves the test at once, so the check of path at the end is reached only after the
        // exception was caught.
        FAIL() << "no exception";
    } catch (const OvSoapException& e) {
        // get_error_info gives null when the exception carries no such value, hence the ASSERT
        // before each dereference.
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, kSCErrorInternal);
        const std::string* message = boost::get_error_info<TernExcInfo>(e);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(*message, "Invalid doc path");
    }
    EXPECT_EQ(path, L"kept");
}

TEST_F(ContentExportTest, VirtualPathDownloadTakesOnlyAFileThatArrivedInTheFolder)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    const fs::path source = Dir() / "server";
    fs::create_directories(source);
    std::ofstream((source / "art.pdf").string()) << "%PDF-1.4 art";
    // This file really exists one level above the document's folder, so "../outside.pdf" is
    // refused for where it lies and not because it is missing.
    std::ofstream((Dir() / "outside.pdf").string()) << "outside";
    LxDocument d(doc);

    struct Case {
        const char* what;
        ternpeers::StandinAnswer answer;
        bool result;
    };
    ternpeers::StandinAnswer arrives;
    arrives.files = {(source / "art.pdf").string()};
    ternpeers::StandinAnswer failed;
    failed.errorCode = 36;
    failed.errorText = L"Internal error";
    const Case cases[] = {
        {"arrived", arrives, true},
        {"named, not sent", NameOnly(L"never.pdf"), false},
        {"outside the folder", NameOnly(L"../outside.pdf"), false},
        {"command error", failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin.Queue(187, c.answer);
        std::wstring path = L"kept";
        EXPECT_EQ(d.DownloadVirtualPathFile(4, L"/art/a.pdf", path, false), c.result);
        // On success the path is built from the name of the file that arrived, art.pdf, not from
        // the requested a.pdf. In the three failing cases the caller's text is left untouched.
        EXPECT_EQ(path, c.result ? (Dir() / "doc" / "art.pdf").wstring() : L"kept");
    }
    std::vector<ternpeers::StandinRequest> requests = standin.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 4);
    EXPECT_EQ(requests[0].request->mParams->GetStringAt(1), L"/art/a.pdf");
}

TEST_F(ContentExportTest, BinaryInterchangeGivesTheNamedPathInTheFolder)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    LxDocument d(doc);
    // A bare name is joined to the document's folder, while a name with a folder part, upwards or
    // downwards, gives an empty path just as an empty name does.
    const struct {
        const wchar_t* name;
        std::wstring result;
    } cases[] = {
        {L"pic.tif", (Dir() / "doc" / "pic.tif").wstring()}, // named, whether or not it arrived
        {L"", L""},
        {L"../pic.tif", L""},
        {L"sub/pic.tif", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fs::path(c.name).string());
        standin.Queue(99, NameOnly(c.name));
        EXPECT_EQ(d.DownloadBinaryInterchange(900), c.result);
    }
}

// A binary named as the open document or one of its sidecars arrives under a fresh name
// beside them; the document's files keep their bytes. Named as the document with no file
// sent, it is refused rather than taken for the document.
TEST_F(ContentExportTest, BinaryNamedAsTheDocumentNeverReplacesItsFiles)
{
    ternpeers::EditorialStandin& standin = kdtest::UseServerStandin();
    const fs::path folder = Dir() / "doc";
    const fs::path server = Dir() / "server";
    fs::create_directories(server);
    std::ofstream((folder / "page.wmx").string()) << "annotations";
    // Reads the file unconverted. A file that cannot be opened gives an empty string, which is why
    // the document's bytes are checked for not being empty before they serve as the reference.
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string document = bytes(folder / "page.indd");
    ASSERT_FALSE(document.empty());
    LxDocument d(doc);

    // Numbers start at 2 and are counted per full file name: page.wmx becomes page-2.wmx although
    // page-2.indd already exists. The repeated page.indd finds page-2.indd taken by the first case
    // and moves on to page-3.indd, so the order of the cases matters.
    const struct {
        const char* name;
        const char* fresh;
    } cases[] = {{"page.indd", "page-2.indd"}, {"page.wmx", "page-2.wmx"}, {"page.indd", "page-3.indd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text includes the expected name, so each case sends different bytes and a mix-up
        // between downloads shows.
        std::ofstream((server / c.name).string(), std::ios::trunc) << "from the server " << c.fresh;
        ternpeers::StandinAnswer answer;
        answer.files = {(server / c.name).string()};
        standin.Queue(99, answer);
        std::wstring path;
        ASSERT_TRUE(d.DownloadBinaryInterchange(900, path, false));
        EXPECT_EQ(path, (folder / c.fresh).wstring());
        EXPECT_EQ(bytes(folder / c.fresh), std::string("from the server ") + c.fresh);
    }
    EXPECT_EQ(bytes(folder / "page.indd"), document);
    EXPECT_EQ(bytes(folder / "page.wmx"), "annotations");

    standin.Queue(99, NameOnly(L"page.indd"));
    EXPECT_EQ(d.DownloadBinaryInterchange(900), L"");
    // Another name is written where it says, as before.
    std::ofstream((server / "pic.tif").string()) << "picture";
    ternpeers::StandinAnswer picture;
    picture.files = {(server / "pic.tif").string()};
    standin.Queue(99, picture);
    EXPECT_EQ(d.DownloadBinaryInterchange(900), (folder / "pic.tif").wstring());
    EXPECT_EQ(bytes(folder / "pic.tif"), "picture");
}

} // namespace contentexporttest

// The EI package merge: packages made with `tar --format=pax -czf`, merged into a document
// whose EI content manager is the test double.
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "KdErrorLines.h"
#include "document/LxDocument.h"
#include "OvException.h"
#include "SessionWithDocument.h"
#include "TempHome.h"
#include "content/TernEiPackageMerge.h"
#include "content/TernEiPackageMerger.h"
#include "document/TernMergeDoc.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eipkgmergetest {

namespace fs = std::filesystem;
using kdtest::FakeEIContentManager;

// Writes `entries` (name -> bytes) into a folder and packs them, in name order, with tar.
fs::path MakePackage(const fs::path& folder, const std::string& name, const std::map<std::string, std::string>& entries)
{
    const fs::path source = folder / (name + ".d");
    fs::create_directories(source);
    std::string list;
    for (const auto& [entry, bytes] : entries) {
        std::ofstream(source / entry, std::ios::binary) << bytes;
        list += " '" + entry + "'";
    }
    const fs::path package = folder / name;
    int status = -1;
    (void)terntest::RunCapture("cd '" + source.string() + "' && tar --format=pax -czf '" + package.string() + "'" +
                                   (list.empty() ? std::string(" --files-from /dev/null") : list),
                               &status);
    EXPECT_EQ(status, 0) << name;
    return package;
}

std::string DocumentXml(const std::string& eiFiles)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TernEiDoc docid=\"0\"><LAYOUT/><EIFILES>" + eiFiles +
           "</EIFILES></TernEiDoc>";
}

std::string EiFile(const std::string& idei, const std::string& type, const std::string& contentId = "0")
{
    return "<EIFILE idei=\"" + idei + "\" CONTENT=\"EI-" + idei + ".xml\" LAYOUT=\"LAY-" + idei +
           ".xml\" pageid=\"0\" contentid=\"" + contentId + "\" type=\"" + type + "\"/>";
}

std::string Content(const std::string& text) { return "<CONTENT lastid=\"1\"><p nodeid=\"1\">" + text + "</p></CONTENT>"; }

std::string MessageOf(const OvException& e)
{
    const std::string* text = boost::get_error_info<TernExcInfo>(e);
    return text ? *text : std::string();
}

class EiPackageMergeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeEIContentManager();
        kdtest::RegisterFakeAutotagDoc();
        kdtest::RegisterFakeTagUtils();
        kdtest::RegisterFakeTransDocData();
        env = std::make_unique<terntest::SessionWithDocument>();
        document = LxDocument(env->doc);
        ASSERT_TRUE(document.SetDocumentId(301));
        // EI id -> original id: 5 -> 105, 6 -> 106 (checked out), 7 -> 107.
        document.SetEiInfo(5, 105, 11, false, false);
        document.SetEiInfo(6, 106, 11, true, false);
        document.SetEiInfo(7, 107, 11, false, false);
        manager = kdtest::SessionEIContentManager(env->session);
        ASSERT_NE(manager, nullptr);
        manager->updates.clear();
    }
    void TearDown() override
    {
        document = LxDocument(); // its record goes before the document
        env.reset();
    }

    fs::path Dir() const { return fs::path(env->home.Path().string()); }
    std::unique_ptr<TernEiPackageMerger> NewMerger()
    {
        auto merger = std::make_unique<TernEiPackageMerger>(document, 0);
        merger->SetCheckedOutEiIds({6});
        return merger;
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    LxDocument document;
    FakeEIContentManager* manager = nullptr;
};

// The main road: excluded, mapped, image, unknown and repeated EIs, in ascending EI id order.
TEST_F(EiPackageMergeTest, HandsEachListedEiToTheContentManager)
{
    const fs::path package = MakePackage(
        Dir(), "main.terne",
        {{"document.xml",
          DocumentXml(EiFile("500", "0") + EiFile("105", "0", "3") + EiFile("106", "0") + EiFile("107", "1") +
                      EiFile("105", "0", "4") + "<EIFILE idei=\"105\" contentid=\"0\"/>")},
         {"EI-105.xml", Content("five")},
         {"EI-106.xml", Content("six")},
         {"EI-107.xml", Content("seven")},
         {"EI-500.xml", Content("unknown")}});
    auto merger = NewMerger();
    merger->SetEiIdMap({{5, 9}});
    merger->SetMergeOption(true, L"merge text");
    merger->MakeMerge(package.wstring());

    ASSERT_EQ(manager->updates.size(), 2u);
    // EI 5 (original 105): content of EI-105.xml handed on as EI 9; the first EIFILE counts.
    const FakeEIContentManager::Update& five = manager->updates[0];
    EXPECT_EQ(five.documentId, 301);
    EXPECT_EQ(five.documentType, 10);
    EXPECT_EQ(five.eiId, 9);
    EXPECT_EQ(five.eiRecordValue, 3);
    EXPECT_EQ(five.rootText, u"five");
    EXPECT_TRUE(five.fromPackage);
    EXPECT_EQ(five.packagePath, package.wstring());
    EXPECT_EQ(five.previewFolder, L"merge text");
    // An original id that no EI stores is the EI id itself. EI 6 is checked out (kept),
    // EI 7 is an image EI (type 1).
    EXPECT_EQ(manager->updates[1].eiId, 500);
    EXPECT_EQ(manager->updates[1].rootText, u"unknown");
    EXPECT_EQ(manager->updates[1].eiRecordValue, 0);
}

// An EIFILE with a field that is not an integer is skipped with a log line, as is a listed
// entry that is missing or ill-formed or declares a document type; the rest is merged.
TEST_F(EiPackageMergeTest, SkipsUnreadableEiFilesAndEntries)
{
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE CONTENT [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                 "<CONTENT lastid=\"1\"><p nodeid=\"1\">&x;</p></CONTENT>";
    const fs::path package = MakePackage(
        Dir(), "skips.terne",
        {{"document.xml", DocumentXml(EiFile("abc", "0") + EiFile("107", "zero") + EiFile("107", "0", "1x") +
                                      EiFile("501", "0") + EiFile("502", "0") + EiFile("503", "0") +
                                      EiFile(" 107 ", "+0", " 2 "))},
         {"EI-107.xml", Content("seven")},
         {"EI-502.xml", "<CONTENT><p>open"},
         {"EI-503.xml", external}});
    kdtest::ErrorLines errors;
    NewMerger()->MakeMerge(package.wstring());
    ASSERT_EQ(manager->updates.size(), 1u);
    EXPECT_EQ(manager->updates[0].eiId, 7);
    EXPECT_EQ(manager->updates[0].eiRecordValue, 2);
    EXPECT_EQ(manager->updates[0].rootText, u"seven");
    // One line for each kind of fault, with its count and names.
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::wstring>{
                  L"EI package merge: EIFILEs skipped, a number is not an integer (3): EIFILE 0, EIFILE 1, EIFILE 2",
                  L"EI package merge: entries missing, their EIs skipped (1): EI-501.xml",
                  L"EI package merge: entries ill-formed, their EIs skipped (2): EI-502.xml, EI-503.xml"}));
}

// 100,000 EIFILEs naming entries the package lacks: the package is read once for them all
// (it used to be read through for each) and they make one log line; the EI whose entry is
// there is merged.
TEST_F(EiPackageMergeTest, ManyMissingEntriesCostOnePassAndOneLogLine)
{
    std::string files = EiFile("105", "0");
    for (int id = 1000; id < 101000; ++id)
        files += "<EIFILE idei=\"" + std::to_string(id) + "\" type=\"0\"/>";
    const fs::path package =
        MakePackage(Dir(), "missing.terne", {{"document.xml", DocumentXml(files)}, {"EI-105.xml", Content("five")}});
    kdtest::ErrorLines errors;
    NewMerger()->MakeMerge(package.wstring());
    ASSERT_EQ(manager->updates.size(), 1u);
    EXPECT_EQ(manager->updates[0].rootText, u"five");
    EXPECT_EQ(errors.Lines(), (std::vector<std::wstring>{L"EI package merge: entries missing, their EIs skipped "
                                                         L"(100000): EI-1000.xml, EI-1001.xml, EI-1002.xml, "
                                                         L"EI-1003.xml, EI-1004.xml, ..."}));
}

// No EIFILE (or no EIFILES at all) merges nothing and raises nothing.
TEST_F(EiPackageMergeTest, PackageWithoutEiFilesMergesNothing)
{
    for (const std::string& xml : {DocumentXml(""), std::string("<TernEiDoc><LAYOUT/></TernEiDoc>")}) {
        const fs::path package = MakePackage(Dir(), "empty.terne", {{"document.xml", xml}, {"EI-105.xml", Content("x")}});
        EXPECT_NO_THROW(NewMerger()->MakeMerge(package.wstring())) << xml;
        EXPECT_TRUE(manager->updates.empty()) << xml;
    }
}

// What is not a package with a readable document.xml throws "Invalid file: " + path.
TEST_F(EiPackageMergeTest, UnusablePackagesThrowInvalidFile)
{
    fs::create_directories(Dir() / "folder.terne");
    std::ofstream(Dir() / "plain.terne") << "not an archive";
    const std::string doctype = "<?xml version=\"1.0\"?><!DOCTYPE TernEiDoc SYSTEM \"http://127.0.0.1:1/x.dtd\">" +
                                DocumentXml(EiFile("105", "0")).substr(38);
    struct Case {
        const char* what;
        fs::path path;
    };
    const std::vector<Case> cases = {
        {"missing file", Dir() / "missing.terne"},
        {"folder", Dir() / "folder.terne"},
        {"not an archive", Dir() / "plain.terne"},
        {"no document.xml", MakePackage(Dir(), "nodoc.terne", {{"EI-105.xml", Content("x")}})},
        {"ill-formed document.xml",
         MakePackage(Dir(), "bad.terne", {{"document.xml", "<TernEiDoc><EIFILES>"}, {"EI-105.xml", Content("x")}})},
        {"document type", MakePackage(Dir(), "dtd.terne", {{"document.xml", doctype}, {"EI-105.xml", Content("x")}})},
    };
    for (const Case& c : cases) {
        try {
            NewMerger()->MakeMerge(c.path.wstring());
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const OvException& e) {
            EXPECT_EQ(MessageOf(e), "Invalid file: " + c.path.string()) << c.what;
        }
        EXPECT_TRUE(manager->updates.empty()) << c.what;
    }
}

// Package XML nested deeper than 256 levels or with more than 1,000 attributes on one
// element is refused: in document.xml the package is an invalid file, in a listed entry
// that EI is skipped and the others merge.
TEST_F(EiPackageMergeTest, DeepOrWidePackageXmlIsRefused)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<x>";
    for (int i = 0; i < 100000; ++i)
        deep += "</x>";
    std::string wide = "<CONTENT";
    for (int i = 0; i < 200000; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    wide += "/>";
    for (const std::string& bad : {deep, wide}) {
        const fs::path index = MakePackage(Dir(), "index.terne",
                                           {{"document.xml", DocumentXml(EiFile("105", "0") + bad)},
                                            {"EI-105.xml", Content("five")}});
        EXPECT_THROW(NewMerger()->MakeMerge(index.wstring()), OvException);
        EXPECT_TRUE(manager->updates.empty());

        const fs::path entry = MakePackage(Dir(), "entry.terne",
                                           {{"document.xml", DocumentXml(EiFile("105", "0") + EiFile("107", "0"))},
                                            {"EI-105.xml", "<CONTENT lastid=\"1\">" + bad + "</CONTENT>"},
                                            {"EI-107.xml", Content("seven")}});
        NewMerger()->MakeMerge(entry.wstring());
        ASSERT_EQ(manager->updates.size(), 1u);
        EXPECT_EQ(manager->updates[0].eiId, 7);
        manager->updates.clear();
    }
}

// The document merge of kind 10 runs this merge unless a test installs another one, with the
// document's checked-out EIs kept.
TEST_F(EiPackageMergeTest, DocumentMergeRunsThePackageMerge)
{
    TernEiPackageMerge::Install(nullptr);
    const fs::path package =
        MakePackage(Dir(), "doc.terne",
                    {{"document.xml", DocumentXml(EiFile("105", "0") + EiFile("106", "0"))},
                     {"EI-105.xml", Content("five")},
                     {"EI-106.xml", Content("six")}});
    EXPECT_TRUE(TernMergeDoc().Merge(package.wstring(), document));
    ASSERT_EQ(manager->updates.size(), 1u);
    EXPECT_EQ(manager->updates[0].eiId, 5);
    EXPECT_THROW((void)TernMergeDoc().Merge((Dir() / "missing.terne").wstring(), document), OvException);
}

} // namespace eipkgmergetest

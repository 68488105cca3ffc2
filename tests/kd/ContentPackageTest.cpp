/*
 * Exports small documents as zip packages and checks them from outside, with zipinfo, unzip,
 * xmllint and pdfinfo run as shell commands. The fixture saves a two-page document in a temporary
 * home, and the tests either export it through LxDocument or drive a COvLxXMLGenerator directly.
 * The helpers turn a tool's output into entry names or entry bytes, which are compared with exact
 * lists and strings. Between them the tests cover entry order and compression, the escaping of
 * control characters in content.xml, and what happens when a source or target path is missing or
 * unreadable.
 */
#include "content/COvLxXMLGenerator.h"
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/LxDocument.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSParser.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace contentpackagetest {

using namespace host;
using namespace xercesc;
namespace fs = std::filesystem;

// Joins the error stream to the output, so a failed expectation that prints the result also shows
// the tool's own message.
std::string RunTool(const std::string& command, int* status)
{
    return terntest::RunCapture(command + " 2>&1", status);
}

// The entry names in archive order.
std::vector<std::string> Entries(const fs::path& package)
{
    int status = -1;
    const std::string out = RunTool("zipinfo -1 '" + package.string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> names;
    size_t start = 0;
    // Splits at line feeds and drops empty lines: "a\nb\n" gives "a" and "b". Text after the last
    // line feed still counts as a line, and stepping past the end finishes the loop.
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        if (end > start)
            names.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Calls RunCapture directly instead of RunTool: with the error stream mixed in, a message from
// unzip would become part of the entry's bytes.
std::string Extract(const fs::path& package, const std::string& entry)
{
    int status = -1;
    std::string out = terntest::RunCapture("unzip -p '" + package.string() + "' '" + entry + "'", &status);
    EXPECT_EQ(status, 0);
    return out;
}

class ContentPackageTest : public ::testing::Test {
protected:
    // Xerces must be initialised before its first use, and the tests here build, serialise and
    // parse DOM documents.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    // The fakes and the home folder are in place before the session starts. The document is then
    // saved as doc/page.indd, and the export test writes its package into that same folder.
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
        fs::create_directories(Dir() / "doc");
        LxDocument(doc).SaveAs((Dir() / "doc" / "page.indd").wstring());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the session ends while the home object still exists. Dir() needs
        // that object, so it must not be called after this.
        session.reset();
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = Dir() / name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is returned. Opening it truncates an existing file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
};

TEST_F(ContentPackageTest, ExportedPackageHoldsStylesContentAndPdfDeflated)
{
    UID frame = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kSplineItemBoss,
                                      {0, 0, 50, 50}, ItemShape::kGraphicFrame, &frame),
              kSuccess);
    const fs::path package = Dir() / "doc" / "abc.zip";
    ASSERT_TRUE(LxDocument(doc).ExportContent(package.wstring()));

    // Comparing the whole list checks the order too, and that this document, which has no table,
    // brings no further entry.
    EXPECT_EQ(Entries(package), (std::vector<std::string>{"character.xml", "paragraph.xml", "content.xml", "content.pdf"}));
    EXPECT_FALSE(fs::exists(Dir() / "doc" / "abc.pdf")); // the loose PDF is gone
    int status = -1;
    std::string out = RunTool("unzip -t '" + package.string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    // Every XML entry deflated.
    out = RunTool("zipinfo '" + package.string() + "'", &status);
    // zipinfo prints the compression method before the name on the same line. The text from the
    // preceding line feed up to the name is therefore searched for " def", so one entry's method
    // cannot pass for another's.
    for (const std::string line : {"character.xml", "paragraph.xml", "content.xml"}) {
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << out;
        const size_t begin = out.rfind('\n', at);
        EXPECT_NE(out.substr(begin, at - begin).find(" def"), std::string::npos) << out;
    }
    const fs::path unpacked = Dir() / "unpacked";
    out = RunTool("unzip -q -d '" + unpacked.string() + "' '" + package.string() + "'", &status);
    ASSERT_EQ(status, 0) << out;
    for (const char* xml : {"character.xml", "paragraph.xml", "content.xml"}) {
        out = RunTool("xmllint --noout '" + (unpacked / xml).string() + "'", &status);
        EXPECT_EQ(status, 0) << xml << ": " << out;
    }
    const std::string content = Extract(package, "content.xml");
    const size_t root = content.find("<MarletDoc");
    ASSERT_NE(root, std::string::npos) << content;
    // The search starts at the root element because line ends ahead of it, such as after the XML
    // declaration, are allowed.
    EXPECT_EQ(content.find_first_of("\t\n\r", root), std::string::npos);
    // The layout names the PDF after the package, abc.zip giving abc.pdf, although the archive
    // holds it as content.pdf.
    EXPECT_NE(content.find("<PDFPREVIEW src=\"abc.pdf\"/>"), std::string::npos) << content;
    EXPECT_NE(content.find("<INTERACTIVE/>"), std::string::npos) << content;
    out = RunTool("pdfinfo '" + (unpacked / "content.pdf").string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    // The line feed in the pattern ties it to the whole number, so 20 pages would not match.
    EXPECT_TRUE(std::regex_search(out, std::regex("Pages:\\s+2\n"))) << out;
    terntest::KeepOutputFile("kd", "content-package-two-pages.zip", package.string());
}

TEST_F(ContentPackageTest, TabLineFeedAndReturnBecomeReferencesFromTheDocumentElementOn)
{
    COvLxXMLGenerator generator;
    DOMDocument* dom = generator.GetDOMDocument();
    // A new generator's document already has a root with an element as its first child. The cast
    // relies on that, and no items need to be collected first.
    DOMElement* content = static_cast<DOMElement*>(dom->getDocumentElement()->getFirstChild());
    content->setAttribute(u"a", u"x\ny\tz");
    content->appendChild(dom->createTextNode(u"p\rq\tr\u00e9"));
    content->appendChild(dom->createProcessingInstruction(u"PI", u"1\n2"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(generator.SerializeContent(bytes));
    const std::string xml(bytes.begin(), bytes.end());
    const size_t root = xml.find("<MarletDoc");
    ASSERT_NE(root, std::string::npos);
    EXPECT_EQ(xml.find_first_of("\t\n\r", root), std::string::npos) << xml;
    EXPECT_NE(xml.find("a=\"x&#xA;y&#x9;z\""), std::string::npos) << xml;
    // Only the control characters become references: the é is written as its two UTF-8 bytes, c3
    // a9.
    EXPECT_NE(xml.find("p&#xD;q&#x9;r\xc3\xa9"), std::string::npos) << xml;
    // XML does not expand references inside processing instructions, so this value is checked only
    // as bytes and not read back below.
    EXPECT_NE(xml.find("<?PI 1&#xA;2?>"), std::string::npos) << xml;

    // A parser reads the characters back.
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    // A DOMLSParser has to be given back with release(), not delete, hence the custom deleter. The
    // parser owns the document it returns, so it must outlive the checks on it.
    std::unique_ptr<DOMLSParser, void (*)(DOMLSParser*)> parser(
        impl->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr), [](DOMLSParser* p) { p->release(); });
    MemBufInputSource source(bytes.data(), bytes.size(), "content.xml");
    // False keeps the wrapper from adopting, and later deleting, the source, which lives on the
    // stack.
    Wrapper4InputSource input(&source, false);
    DOMDocument* parsed = parser->parse(&input);
    ASSERT_NE(parsed, nullptr);
    const auto* back = static_cast<const DOMElement*>(parsed->getDocumentElement()->getFirstChild());
    // Written raw, these characters would not survive: a parser turns a line feed or tab in an
    // attribute into a space, and a carriage return in text into a line feed.
    EXPECT_EQ(std::u16string(back->getAttribute(u"a")), u"x\ny\tz");
    EXPECT_EQ(std::u16string(back->getFirstChild()->getNodeValue()), u"p\rq\tr\u00e9");
}

TEST_F(ContentPackageTest, EntriesFilesAndFailures)
{
    const fs::path pdf = Write("doc.pdf", "%PDF-1.4 stand-in");
    const fs::path preview = Write("table_1.png", "png");
    const fs::path missing = Dir() / "gone.png";
    const fs::path package = Dir() / "out.zip";
    {
        COvLxXMLGenerator generator;
        generator.AddTempFile(preview.wstring());
        generator.AddTempFile(missing.wstring());
        // An existing archive is replaced, not extended.
        Write("out.zip", "not a zip");
        // Neither gone.png nor none.pdf exists. Both are left out of the package and the call
        // still succeeds.
        ASSERT_TRUE(generator.WritePackage(package.wstring(), (Dir() / "none.pdf").wstring()));
        EXPECT_EQ(Entries(package), (std::vector<std::string>{"character.xml", "paragraph.xml", "content.xml", "table_1.png"}));
        // The same generator writes again over the first package: its listed files are kept
        // between calls, and content.pdf now comes before them.
        ASSERT_TRUE(generator.WritePackage(package.wstring(), pdf.wstring()));
        EXPECT_EQ(Entries(package),
                  (std::vector<std::string>{"character.xml", "paragraph.xml", "content.xml", "content.pdf", "table_1.png"}));
        EXPECT_EQ(Extract(package, "content.pdf"), "%PDF-1.4 stand-in");
        // Deletes the listed files from disk and empties the list, the entry for the file that
        // never existed included.
        generator.DeleteTempFiles();
        EXPECT_FALSE(fs::exists(preview));
        EXPECT_TRUE(generator.GetTempFiles().empty());
    }

    struct Case {
        const char* what;
        fs::path package;
        // Lists a folder as if it were a file to pack. The path exists but has no bytes to read,
        // which makes the call fail, whereas a path that does not exist is skipped.
        bool listFolder;
    };
    fs::create_directories(Dir() / "folder");
    const Case cases[] = {
        {"folder missing", Dir() / "no" / "such" / "out.zip", false},
        {"a listed file cannot be read", Dir() / "bad.zip", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COvLxXMLGenerator generator;
        if (c.listFolder)
            generator.AddTempFile((Dir() / "folder").wstring());
        EXPECT_FALSE(generator.WritePackage(c.package.wstring(), pdf.wstring()));
        // Matters most in the second case, where the target folder exists and a half-written
        // archive could have been left behind.
        EXPECT_FALSE(fs::exists(c.package)); // no partial file
    }
}

} // namespace contentpackagetest

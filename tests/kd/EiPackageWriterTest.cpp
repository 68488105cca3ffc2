// The EI package: archive format, entry order and modes, document.xml and the content
// files rebuilt from the EI contents.
#include "ReadAll.h"
#include "ContentManager/LxXMLContent.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "content/TernContentManagerUtil.h"

#include "SessionWithDocument.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace eipackagewritertest {

namespace fs = std::filesystem;

class EiPackageWriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTagUtils();
        env = std::make_unique<terntest::SessionWithDocument>();
        document = LxDocument(env->doc);
    }
    void TearDown() override
    {
        document = LxDocument();
        env.reset();
    }
    void PutContent(int32_t ei, const std::string& xml, const std::string& schema, int32_t kind = 0)
    {
        auto* content = new LxXMLContent(6, ei, kind);
        ASSERT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        content->SetSchema(reinterpret_cast<const uint8_t*>(schema.data()), schema.size());
        kdtest::SessionContentManager(env->session)->contents[{6, ei}] = content;
    }
    // Writes the package and unpacks it into `out`; the `tar -tzvf` listing.
    std::string WriteAndUnpack(TernContentManagerUtil& util, const fs::path& out)
    {
        EXPECT_TRUE(util.WriteEiPackage());
        const std::string package = fs::path(util.GetPackagePath()).string();
        int status = 0;
        terntest::RunCapture("gzip -t '" + package + "' 2>&1", &status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(terntest::RunCapture("gzip -dc '" + package + "' | file -", &status).find("POSIX tar"),
                  std::string::npos);
        fs::create_directories(out);
        terntest::RunCapture("tar -xzf '" + package + "' -C '" + out.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0);
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".xml") {
                const std::string lint = terntest::RunCapture("xmllint --noout '" + entry.path().string() + "' 2>&1", &status);
                EXPECT_EQ(status, 0) << entry.path() << lint;
            }
        return terntest::RunCapture("tar -tzvf '" + package + "'", &status);
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    LxDocument document;
};

TEST_F(EiPackageWriterTest, WithoutEisOnlyDocumentXmlWithAnEmptyFileList)
{
    document.SetDocumentVersion(3);
    TernContentManagerUtil util(&document, 77);
    const std::string listing = WriteAndUnpack(util, fs::path(env->home.Path().string()) / "none");
    EXPECT_TRUE(std::regex_search(listing, std::regex("^-rw-r--r-- .* document\\.xml\\n$")));
    const std::string xml = terntest::ReadAll(env->home.Path() / "none" / "document.xml");
    for (const char* attribute : {" docid=\"77\"", " LastTextFlowId=\"0\"", " lastid=\"0\"", " auxid=\"0\"",
                                  " version=\"3\"", " relateddocid=\"0\""})
        EXPECT_NE(xml.find(attribute), std::string::npos) << attribute << xml;
    EXPECT_NE(xml.find("<EIFILES/>"), std::string::npos) << xml;
}

TEST_F(EiPackageWriterTest, ContentFilesKeepNodesWithSchemaDefaultsAndDropGraphics)
{
    document.SetEiInfo(7, 70, 0, false, false);
    document.SetEiInfo(8, 80, 0, false, false); // no content
    PutContent(7,
               "<NEWS lastid=\"5\" nodeid=\"1\" nodeType=\"structure\">"
               "<EXT nodeid=\"2\" nodeType=\"external\" a=\"x\" lang=\"en\">a&#x9;b&#xA;c</EXT>"
               "<TXT nodeid=\"3\" nodeType=\"Text\"><GRAPHIC preview=\"p.png\"/><TABLEGRAPHIC/></TXT></NEWS>",
               R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
               R"(<xs:element name="EXT"><xs:complexType mixed="true"><xs:attribute name="lang" default="es"/>)"
               R"(<xs:attribute name="nodeType" fixed="external"/></xs:complexType></xs:element></xs:schema>)");
    TernContentManagerUtil util(&document, 5);
    const fs::path out = fs::path(env->home.Path().string()) / "two";
    const std::string listing = WriteAndUnpack(util, out);
    EXPECT_TRUE(std::regex_search(listing, std::regex("document\\.xml\\n.*LAY-70\\.xml\\n.*EI-70\\.xml\\n"
                                                      ".*LAY-80\\.xml\\n.*EI-80\\.xml\\n$")))
        << listing;
    EXPECT_FALSE(std::regex_search(listing, std::regex("^(?!-rw-r--r--).", std::regex::multiline))) << listing;

    const std::string doc = terntest::ReadAll((out / "document.xml").string());
    EXPECT_NE(doc.find("<EIFILE CONTENT=\"EI-70.xml\" LAYOUT=\"LAY-70.xml\" contentid=\"0\" idei=\"70\" pageid=\"0\" "
                       "type=\"0\"/>"),
              std::string::npos)
        << doc;
    const std::string content = terntest::ReadAll((out / "EI-70.xml").string());
    EXPECT_NE(content.find("<CONTENT lastid=\"5\"><EXT a=\"x\" lang=\"en\" nodeType=\"external\" nodeid=\"2\">"
                           "a&#x9;b&#xA;c</EXT><TXT nodeid=\"3\"/></CONTENT>"),
              std::string::npos)
        << content;
    EXPECT_NE(terntest::ReadAll((out / "EI-80.xml").string()).find("<CONTENT lastid=\"0\"/>"), std::string::npos);
    EXPECT_NE(terntest::ReadAll((out / "LAY-80.xml").string()).find("<LAYOUT idei=\"80\"/>"), std::string::npos);
}

TEST_F(EiPackageWriterTest, NodeKindsAreExactNames)
{
    const struct {
        const char16_t* value;
        int32_t kind;
    } cases[] = {{u"structure", 1}, {u"text", 2},     {u"image", 3},    {u"table", 4}, {u"math", 5},
                 {u"external", 6},  {u"manual", 7},   {u"geometry", 8}, {u"Text", 0},  {u"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TernContentManagerUtil::ParseNodeType(c.value), c.kind);
    EXPECT_EQ(TernContentManagerUtil::ParseNodeType(nullptr), 0);
}

} // namespace eipackagewritertest

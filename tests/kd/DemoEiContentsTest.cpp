// The demo store's EI contents and ready editor document: what command 112 serves for the
// demo EIs follows the served schema and matches the frames the demo document tags to them;
// the stored ".terne" downloads and merges through the package reader.
#include "content/EISchema.h"
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "ReadAll.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "SessionWithDocument.h"
#include "TempHome.h"
#include "content/TernEiPackageMerger.h"
#include "TernServerCall.h"
#include "document/TernStoryLookup.h"

#include "model/Story.h"
#include "model/TextModel.h"
#include "output/Place.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace demoeicontentstest {

namespace fs = std::filesystem;
using kdtest::FakeEIContentManager;

struct ServedContent {
    bool ok = false;
    std::string schema, content;
    bool hasSchema = false;
    std::wstring schemaName;
    int recordType = 0, recordId = 0, recordValue = 0;
};

ServedContent FetchContent(int objectId, int objectType = 6)
{
    ServedContent out;
    TernServerCall call;
    SCGetSchemaAndContent command;
    command.SetObjectId(objectId);
    command.SetObjectType(objectType);
    if (!call.Execute(command, nullptr, ShowErrors::No))
        return out;
    out.ok = true;
    int count = 0;
    if (const unsigned char* bytes = command.GetSchema(count))
        out.schema.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    if (const unsigned char* bytes = command.GetContent(count))
        out.content.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    out.hasSchema = command.HasSchema();
    out.schemaName = command.GetSchemaName();
    SoapData record(static_cast<ovs__array*>(nullptr));
    if (command.GetServerObject(record)) {
        out.recordType = record.GetInt(0);
        out.recordId = record.GetInt(1);
        out.recordValue = record.GetInt(3);
    }
    return out;
}

// Element name by node id, read with a plain pattern (the contents are small and flat).
std::map<int, std::string> NodesOf(const std::string& content)
{
    std::map<int, std::string> nodes;
    static const std::regex element(R"re(<([A-Za-z]+)[^>]*\snodeid="(\d+)")re");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), element); it != std::sregex_iterator(); ++it)
        nodes[std::stoi((*it)[2])] = (*it)[1];
    return nodes;
}

// Text of the element with `nodeid`, up to its first child or end tag.
std::string TextOfNode(const std::string& content, int nodeId)
{
    const std::regex element("nodeid=\"" + std::to_string(nodeId) + "\"[^>]*>([^<]*)");
    std::smatch match;
    return std::regex_search(content, match, element) ? match[1].str() : std::string();
}

class DemoEiContentsTest : public ::testing::Test {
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
        std::string error;
        ASSERT_TRUE(kdtest::LogInToDemo(env->session, error)) << error;
        loggedIn = true;
    }
    void TearDown() override
    {
        if (loggedIn)
            kdtest::LogOutOfDemo();
        env.reset();
    }
    fs::path Dir() const { return fs::path(env->home.Path().string()); }
    // Checks the tags and texts of the demo document `file` against the EI contents.
    void CheckTagged(const std::string& file, const std::map<int, std::string>& contents);

    std::unique_ptr<terntest::SessionWithDocument> env;
    bool loggedIn = false;
};

// EIs 21-23 come with their content, the schema it follows (xmllint validates) and a server
// record of the EI; other objects are refused.
TEST_F(DemoEiContentsTest, ServesContentsThatFollowTheSchema)
{
    for (int id : {21, 22, 23}) {
        SCOPED_TRACE(id);
        const ServedContent served = FetchContent(id);
        ASSERT_TRUE(served.ok);
        EXPECT_TRUE(served.hasSchema);
        EXPECT_EQ(served.schemaName, L"NEWS");
        EXPECT_EQ(served.recordType, 6);
        EXPECT_EQ(served.recordId, id);
        EXPECT_EQ(served.recordValue, 2); // text EI
        EISchema schema;
        ASSERT_TRUE(schema.Load(reinterpret_cast<const uint8_t*>(served.schema.data()), served.schema.size()));
        ASSERT_TRUE(schema.IsLoaded());
        std::vector<std::wstring> children;
        schema.GetChildElementNames(L"NEWS", children);
        EXPECT_EQ(children, (std::vector<std::wstring>{L"HEAD", L"BODY", L"PIC", L"EXT", L"TAB", L"MAN"}));

        const fs::path xsd = Dir() / "news.xsd", xml = Dir() / ("ei" + std::to_string(id) + ".xml");
        std::ofstream(xsd, std::ios::binary) << served.schema;
        std::ofstream(xml, std::ios::binary) << served.content;
        int status = -1;
        const std::string report = terntest::RunCapture(
            "xmllint --noout --nonet --schema '" + xsd.string() + "' '" + xml.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << report;
    }
    // EI 21 carries every kind of node.
    std::set<std::string> kinds;
    const std::string content = FetchContent(21).content;
    static const std::regex kind(R"re(nodeType="([a-z]+)")re");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), kind); it != std::sregex_iterator(); ++it)
        kinds.insert((*it)[1]);
    EXPECT_EQ(kinds, (std::set<std::string>{"structure", "text", "image", "table", "external", "manual"}));

    EXPECT_FALSE(FetchContent(24).ok); // no content stored
    EXPECT_FALSE(FetchContent(21, 5).ok); // not an EI
    EXPECT_FALSE(FetchContent(99).ok);
}

// Every tagged frame of the demo document names a node of its EI's served content, with the
// element's name; text frames hold that node's text, EI 22's graphic frame the placed photo;
// each of the EIs 21-23 has its frames. The version another user publishes later matches the
// contents it brings for EIs 21 and 22 in the same way.
TEST_F(DemoEiContentsTest, DemoDocumentIsTaggedToTheServedContents)
{
    std::map<int, std::string> contents;
    for (int id : {21, 22, 23})
        contents[id] = FetchContent(id).content;
    std::map<int, std::string> next = contents;
    for (int id : {21, 22})
        next[id] = terntest::ReadAll(std::string(TERN_BINARY_DIR) + "/demo/files/ei" + std::to_string(id) + "-v2.xml");
    EXPECT_NE(next[21], contents[21]);
    EXPECT_NE(next[22], contents[22]);
    for (const auto& [file, served] : {std::pair{"p301.indd", contents}, std::pair{"p301-v2.indd", next}})
        CheckTagged(file, served);
}

void DemoEiContentsTest::CheckTagged(const std::string& file, const std::map<int, std::string>& served)
{
    SCOPED_TRACE(file);
    std::map<int, std::string> contents = served;
    const fs::path copy = Dir() / file;
    fs::copy_file(std::string(TERN_BINARY_DIR) + "/demo/files/" + file, copy);
    const host::UIDRef doc = env->session.OpenDocument(copy);
    ASSERT_FALSE(doc.IsNull());
    std::vector<LxPageItem> items;
    LxDocument(doc).GetPageItems(items, true, false, true, false);
    std::map<int, std::set<int>> tagged; // EI -> node ids
    for (const LxPageItem& item : items) {
        OvKdItemData record(item.GetUIDRef());
        if (record.GetTagObjectType() != 6)
            continue;
        const int ei = record.GetTagObjectId();
        SCOPED_TRACE(std::to_string(ei) + "/" + std::to_string(record.GetTagIndex()));
        EXPECT_EQ(record.GetEiId(), ei);
        ASSERT_TRUE(contents.count(ei));
        const std::map<int, std::string> nodes = NodesOf(contents[ei]);
        auto node = nodes.find(record.GetTagIndex());
        ASSERT_NE(node, nodes.end());
        EXPECT_EQ(std::wstring(node->second.begin(), node->second.end()), record.GetTagName());
        const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
        if (!story.IsNull()) {
            const std::string text = TextOfNode(contents[ei], record.GetTagIndex());
            EXPECT_EQ(host::TextModel::GetStory(story.db, story.uid)->WideText(), std::wstring(text.begin(), text.end()));
        } else if (ei == 22) {
            const host::UID placed = host::Place::ContentOf(doc.db, item.GetUIDRef().uid);
            const host::PlacedInfo* info = placed ? host::Place::InfoOf(doc.db, placed) : nullptr;
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->format, "JPEG");
        }
        tagged[ei].insert(record.GetTagIndex());
    }
    EXPECT_EQ(tagged[21], (std::set<int>{2, 3, 4}));
    EXPECT_EQ(tagged[22], (std::set<int>{3, 5}));
    EXPECT_EQ(tagged[23], (std::set<int>{2, 3, 4}));
    EXPECT_EQ(tagged.size(), 3u);
    EXPECT_EQ(env->session.CloseDocument(doc.db), host::kSuccess);
}

// The stored editor document downloads by its name and merges through the package reader:
// each listed EI's content is handed to the EI content manager.
TEST_F(DemoEiContentsTest, StoredEditorDocumentDownloadsAndMerges)
{
    const fs::path folder = Dir() / "download";
    fs::create_directories(folder);
    {
        TernServerCall call;
        SCDownloadDoc download;
        download.SetFileName(L"ed800.terne");
        download.SetDownloadKind(10);
        download.SetClientKind(2);
        SoapUserContext context;
        context.SetFolder(folder.wstring());
        ASSERT_TRUE(call.Execute(download, &context, ShowErrors::No));
        EXPECT_EQ(context.GetAttachmentName(), L"ed800.terne");
    }
    const fs::path package = folder / "ed800.terne";
    ASSERT_TRUE(fs::exists(package));
    int status = -1;
    const std::string listing = terntest::RunCapture("tar -tzf '" + package.string() + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listing, "document.xml\nLAY-21.xml\nEI-21.xml\nLAY-23.xml\nEI-23.xml\n");

    LxDocument document(env->doc);
    ASSERT_TRUE(document.SetDocumentId(301));
    document.SetEiInfo(21, 21, 11, false, false);
    document.SetEiInfo(23, 23, 12, false, false);
    FakeEIContentManager* manager = kdtest::SessionEIContentManager(env->session);
    ASSERT_NE(manager, nullptr);
    manager->updates.clear();
    TernEiPackageMerger merger(document, 800);
    merger.MakeMerge(package.wstring());
    ASSERT_EQ(manager->updates.size(), 2u);
    EXPECT_EQ(manager->updates[0].eiId, 21);
    EXPECT_EQ(manager->updates[0].documentType, 10);
    EXPECT_EQ(manager->updates[1].eiId, 23);
    EXPECT_NE(manager->updates[0].rootText.find(u"Harbour reopens at dawn"), std::u16string::npos);
    EXPECT_NE(manager->updates[1].rootText.find(u"Cup final postponed"), std::u16string::npos);
}

} // namespace demoeicontentstest

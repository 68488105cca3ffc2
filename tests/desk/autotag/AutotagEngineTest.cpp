// The autotag engine against the demo store (131: 1 TITLE, 2 TEXT, 3 IMAGE; 75 and 112
// for autotag EIs): the order of nodes without regions, in columns, in two regions of
// one order and on a divider; groups and anchored items; untyped and unknown types;
// the EI kept on a second run; empty stories; failing commands; the check-in that runs
// it first. Contents are checked against the store's autotag.xsd with xmllint.
#include "DemoDeskSession.h"
#include "TempHome.h"
#include "TestOutput.h"

#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentRef.h"
#include "ITernContentManager.h"
#include "ITernLoginData.h"
#include "LxDocumentOperations.h"
#include "TernAutotagEngine.h"
#include "TernIDs.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"
#include "content/COvLxTagIterator.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"

#include "app/Session.h"
#include "app/Signals.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextRange.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace autotagenginetest {

constexpr int32_t kTitle = 1, kText = 2, kImage = 3, kUnknownType = 9;
constexpr int32_t kStorePage = 11;

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

int Count(const std::vector<int>& commands, int id) { return static_cast<int>(std::count(commands.begin(), commands.end(), id)); }

class AutotagEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.loggedIn);
        // TernCore's start-up, as the host runs it: its server calls (the contents) then
        // carry the session. It leaves an unconfigured client offline.
        const host::ObjRef<host::HostObject> core =
            host::GetObjectModel().CreateObject(tern::kTernMStartupShutdownBoss);
        host::InterfacePtr<host::IStartupShutdownService> startup(core.get(), host::IID_ISTARTUPSHUTDOWN);
        ASSERT_TRUE(startup);
        startup->Startup();
        host::InterfacePtr<ITernLoginData> login(demo.desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetOffline(false);
    }

    // A pages document (kind 1) whose page the store knows, so that 75 makes EIs on it.
    void NewDocument(const std::string& name)
    {
        document = demo.desk.NewSavedDocument(demo.desk.home.Path() / "Docs" / (name + ".indd"), 1);
        ASSERT_TRUE(document.IsValid());
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(301));
        document.SetPubInstanceId(61);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        OvKdPageData(pages.at(0).GetUIDRef()).SetPageId(kStorePage);
        db = document.GetUIDRef().db;
        spread = host::GetDocument(db)->Spreads()[0];
    }
    host::UID NewItem(const host::PMRect& r, host::ClassID cls, host::ItemShape shape, host::UID parent = 0)
    {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, parent ? parent : spread), cls, r, shape, &uid),
                  host::kSuccess);
        return uid;
    }
    static void SetText(const host::UIDRef& frame, const std::wstring& text)
    {
        host::UID story = host::kInvalidUID;
        ASSERT_EQ(host::TextCmds::NewStory(frame.db, &story, frame.uid), host::kSuccess);
        if (!text.empty()) {
            ASSERT_EQ(host::TextCmds::InsertText(host::UIDRef(frame.db, story), 0, text), host::kSuccess);
        }
    }
    // A text frame with its top-left corner at (x, y).
    LxPageItem Text(double x, double y, const std::wstring& text, int32_t type = kText)
    {
        LxPageItem item(host::UIDRef(db, NewItem({x, y, x + 150, y + 20}, host::kTextFrameBoss, host::ItemShape::kRectangle)));
        SetText(item.GetUIDRef(), text);
        item.SetAutotagId(type);
        return item;
    }
    LxPageItem Graphic(double x, double y, int32_t type = kImage)
    {
        LxPageItem item(
            host::UIDRef(db, NewItem({x, y, x + 60, y + 40}, host::kSplineItemBoss, host::ItemShape::kGraphicFrame)));
        item.SetAutotagId(type);
        return item;
    }
    void Region(double x, double y, double w, double h, uint32_t cells, bool vertical, int32_t order)
    {
        auto* region = new TernAutotagRegionShape(x, y, w, h);
        region->SetSpreadId(spread);
        region->SetCellCount(cells);
        region->SetVertical(vertical);
        region->SetOrder(order);
        Layer()->AddShape(region);
    }
    TernAutotagLayer* Layer() const
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    TernAutotagEngine::Stats Run()
    {
        static_cast<void>(terntest::DeskCommandsReceived());
        TernAutotagEngine engine(document.GetUIDRef());
        engine.Run();
        commands = terntest::DeskCommandsReceived();
        return engine.GetStats();
    }
    LxXMLContent* Content()
    {
        host::InterfacePtr<ITernContentManager> contents(demo.desk.session.GetWorkspace());
        return contents && Layer()->GetEiId() != 0
                   ? contents->GetContent(6, static_cast<int32_t>(Layer()->GetEiId()), true, false)
                   : nullptr;
    }
    // The element names and texts of the root's children, "TITLE:Alpha".
    std::vector<std::string> Nodes()
    {
        std::vector<std::string> out;
        const LxXMLContentRef content(Content());
        if (!content || !content->GetDocument())
            return out;
        for (auto* n = content->GetDocument()->getDocumentElement()->getFirstElementChild(); n;
             n = n->getNextElementSibling())
            out.push_back(Narrow(n->getTagName()) + ":" + Narrow(n->getTextContent()));
        return out;
    }
    // The content's XML valid against the store's autotag.xsd, and the value of `xpath`
    // (empty for none) by xmllint.
    std::string CheckXml(const std::string& name, const std::string& xpath = "")
    {
        const LxXMLContentRef content(Content());
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(content && content->Serialize(bytes));
        const std::string xml(bytes.begin(), bytes.end());
        const std::string file = (demo.desk.home.Path() / (name + ".xml")).string();
        std::ofstream(file) << xml;
        terntest::KeepOutput("desk", "autotag-" + name + ".xml", xml);
        int status = -1;
        const std::string schema = std::string(TERN_BINARY_DIR) + "/demo/files/autotag.xsd";
        const std::string said = terntest::RunCapture("xmllint --noout --schema '" + schema + "' '" + file + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << said << xml;
        if (xpath.empty())
            return {};
        std::string value = terntest::RunCapture("xmllint --xpath \"" + xpath + "\" '" + file + "' 2>&1");
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }
    // (node id, object id) of the first data tag of the frame's story; (0, 0) without one.
    std::pair<int32_t, int32_t> StoryTag(const LxPageItem& frame) const
    {
        const host::UIDRef story(db, host::TextModel::StoryOfFrame(db, frame.GetUIDRef().uid));
        host::Story* s = host::TextModel::GetStory(db, story.uid);
        COvLxTagIterator tags(host::TextRange(story, 0, s ? s->Length() : 0));
        while (tags.Next())
            if (tags.GetNodeId() != 0)
                return {tags.GetNodeId(), tags.GetObjectId()};
        return {0, 0};
    }

    terntest::DemoDeskSession demo;
    LxDocument document;
    host::Database* db = nullptr;
    host::UID spread = host::kInvalidUID;
    std::vector<int> commands;
};

// The order of nodes: hierarchy order without regions; columns top to bottom, left column
// first; two regions of one order by cell index; a corner on a divider in the first cell;
// items outside every cell last.
TEST_F(AutotagEngineTest, NodesFollowRegionsAndCells)
{
    struct Item {
        double x, y;
        const wchar_t* text;
    };
    struct RegionSpec {
        double x, y, w, h;
        uint32_t cells;
        bool vertical;
        int32_t order;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<RegionSpec> regions;
        std::vector<std::string> nodes;
    };
    const Case cases[] = {
        {"no-regions",
         {{300, 300, L"A"}, {40, 40, L"B"}, {200, 100, L"C"}},
         {},
         {"TEXT:A", "TEXT:B", "TEXT:C"}},
        {"two-columns",
         {{250, 200, L"R2"}, {50, 200, L"L2"}, {250, 50, L"R1"}, {50, 50, L"L1"}},
         {{0, 0, 400, 400, 2, true, 1}},
         {"TEXT:L1", "TEXT:L2", "TEXT:R1", "TEXT:R2"}},
        {"one-order-interleaves",
         {{10, 210, L"A2"}, {310, 10, L"B1"}, {310, 210, L"B2"}, {10, 10, L"A1"}},
         {{0, 0, 200, 400, 2, false, 1}, {300, 0, 200, 400, 2, false, 1}},
         {"TEXT:A1", "TEXT:B1", "TEXT:A2", "TEXT:B2"}},
        {"on-a-divider", // "divider" in the first column: before "first", which it precedes in collection
         {{200, 10, L"divider"}, {100, 10, L"first"}, {250, 10, L"second"}, {600, 600, L"outside"}},
         {{0, 0, 400, 100, 2, true, 2}},
         {"TEXT:divider", "TEXT:first", "TEXT:second", "TEXT:outside"}},
        {"orders-and-ties", // order 1 before order 2 whatever the list order; ties keep collection order
         {{10, 10, L"late"}, {310, 10, L"early"}, {320, 10, L"tie"}},
         {{0, 0, 200, 100, 1, true, 2}, {300, 0, 200, 100, 1, true, 1}},
         {"TEXT:early", "TEXT:tie", "TEXT:late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument(c.name);
        for (const RegionSpec& r : c.regions)
            Region(r.x, r.y, r.w, r.h, r.cells, r.vertical, r.order);
        std::vector<LxPageItem> items;
        for (const Item& i : c.items)
            items.push_back(Text(i.x, i.y, i.text));
        const TernAutotagEngine::Stats stats = Run();
        EXPECT_EQ(stats.eisCreated, 1);
        EXPECT_EQ(Nodes(), c.nodes);
        CheckXml(c.name);
        // Every item carries the EI and a data tag of its own node in it.
        for (const LxPageItem& item : items) {
            EXPECT_EQ(item.GetStoredEiId(), static_cast<int32_t>(Layer()->GetEiId()));
            EXPECT_EQ(item.GetEiType(), 2);
            EXPECT_NE(StoryTag(item).first, 0);
            EXPECT_EQ(StoryTag(item).second, static_cast<int32_t>(Layer()->GetEiId()));
        }
        document.Close();
    }
}

// Items in a group and anchored in text are collected; type 0 is not; a type the server
// lacks is assigned to the EI without node; an empty story keeps an empty node; a graphic
// frame's record points at its node.
TEST_F(AutotagEngineTest, CollectsNestedItemsAndSkipsWhatHasNoType)
{
    NewDocument("nested");
    const LxPageItem title = Text(40, 40, L"Headline", kTitle);
    // A group of a text frame and a graphic frame.
    const LxPageItem grouped = Text(40, 100, L"In a group");
    const LxPageItem picture = Graphic(120, 100);
    host::UIDList members(db);
    members.push_back(grouped.GetUIDRef().GetUID());
    members.push_back(picture.GetUIDRef().GetUID());
    ASSERT_EQ(host::LayoutCmds::GroupItems(members, nullptr), host::kSuccess);
    // A frame whose text holds an inline graphic frame.
    const LxPageItem holder = Text(40, 200, std::wstring(L"See ") + wchar_t(0xFFFC) + L" here", 0);
    host::UID inlineUid = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewFreeItem(db, host::kSplineItemBoss, {0, 0, 30, 30}, host::ItemShape::kGraphicFrame,
                                            &inlineUid),
              host::kSuccess);
    const host::UIDRef holderStory(db, host::TextModel::StoryOfFrame(db, holder.GetUIDRef().uid));
    ASSERT_EQ(host::TextCmds::AnchorItem(holderStory, 4, inlineUid), host::kSuccess);
    LxPageItem anchored(host::UIDRef(db, inlineUid));
    anchored.SetAutotagId(kImage);
    const LxPageItem empty = Text(40, 300, L"");
    const LxPageItem unknown = Text(40, 350, L"Unknown", kUnknownType);

    const TernAutotagEngine::Stats stats = Run();
    EXPECT_EQ(stats.nodesWritten, 5);
    EXPECT_EQ(stats.itemsSkipped, 1);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"TITLE:Headline", "TEXT:In a group", "IMAGE:", "IMAGE:", "TEXT:"}));
    EXPECT_EQ(CheckXml("nested", "concat(count(/AUTOTAG/IMAGE/GRAPHIC), ' ', /AUTOTAG/@lastid)"), "2 6");
    const int32_t ei = static_cast<int32_t>(Layer()->GetEiId());
    for (const LxPageItem* item : std::vector<const LxPageItem*>{&title, &grouped, &picture, &anchored, &empty, &unknown})
        EXPECT_EQ(item->GetStoredEiId(), ei);
    EXPECT_EQ(holder.GetStoredEiId(), 0);
    // Graphic frames point at their nodes (4 and 5: after the title and the grouped text).
    EXPECT_EQ(picture.GetTagObjectType(), 6);
    EXPECT_EQ(picture.GetTagObjectId(), ei);
    EXPECT_EQ(picture.GetTagIndex(), 4);
    EXPECT_EQ(anchored.GetTagIndex(), 5);
    EXPECT_EQ(StoryTag(empty).first, 0);
    EXPECT_EQ(StoryTag(unknown).first, 0);
    EXPECT_EQ(StoryTag(holder).first, 0);
}

// A second run keeps the spread's EI (no second 75), empties it and writes the nodes
// again; the old tags are gone. An item that lost its type leaves the EI.
TEST_F(AutotagEngineTest, SecondRunReusesTheEi)
{
    NewDocument("twice");
    LxPageItem a = Text(40, 40, L"One");
    const LxPageItem b = Graphic(40, 100);
    Run();
    EXPECT_EQ(Count(commands, 131), 1);
    EXPECT_EQ(Count(commands, 75), 1);
    const uint32_t ei = Layer()->GetEiId();
    ASSERT_NE(ei, 0u);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"TEXT:One", "IMAGE:"}));
    const int32_t firstNode = StoryTag(a).first;

    a.SetAutotagId(kTitle);
    Text(40, 200, L"Two");
    LxPageItem(b).SetAutotagId(0);
    const TernAutotagEngine::Stats stats = Run();
    EXPECT_EQ(stats.eisCreated, 0);
    EXPECT_EQ(Count(commands, 75), 0);
    EXPECT_EQ(Layer()->GetEiId(), ei);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"TITLE:One", "TEXT:Two"}));
    EXPECT_EQ(CheckXml("twice", "string(/AUTOTAG/@lastid)"), "5");
    EXPECT_GT(StoryTag(a).first, firstNode);
    EXPECT_EQ(b.GetStoredEiId(), 0);
    EXPECT_EQ(b.GetTagIndex(), 0);
    EXPECT_EQ(b.GetTagObjectType(), 0);
}

// 131 refused: the EI is still made and the items assigned, without nodes. 75 refused: the
// spread is left as it was.
TEST_F(AutotagEngineTest, FailingCommands)
{
    for (const int failing : {131, 75}) {
        SCOPED_TRACE(failing);
        NewDocument("failing-" + std::to_string(failing));
        const LxPageItem a = Text(40, 40, L"One");
        ternpeers::StandinAnswer refusal;
        refusal.errorCode = 53;
        refusal.errorText = L"refused";
        terntest::DeskServer().Queue(failing, refusal);
        const TernAutotagEngine::Stats stats = Run();
        EXPECT_EQ(stats.nodesWritten, 0);
        if (failing == 131) {
            ASSERT_NE(Layer()->GetEiId(), 0u);
            EXPECT_EQ(a.GetStoredEiId(), static_cast<int32_t>(Layer()->GetEiId()));
            EXPECT_TRUE(Nodes().empty());
            CheckXml("no-types");
        } else {
            EXPECT_EQ(Layer()->GetEiId(), 0u);
            EXPECT_EQ(a.GetStoredEiId(), 0);
        }
        EXPECT_EQ(StoryTag(a).first, 0);
        document.Close();
    }
}

// The check-in runs its preparation (the engine, which the shell sets at start-up) over
// the document first, unless login preference 52 is set.
std::vector<host::UIDRef> gPrepared;
void RecordPreparation(const host::UIDRef& document) { gPrepared.push_back(document); }

TEST_F(AutotagEngineTest, CheckInRunsThePreparationFirst)
{
    const LxCheckInPreparation before = GetCheckInPreparation();
    SetCheckInPreparation(&RecordPreparation);
    host::InterfacePtr<ITernLoginData> login(demo.desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    NewDocument("checkin");
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        login->SetPref20(skip);
        gPrepared.clear();
        static_cast<void>(CheckInDocument(document, false, true, true)); // no EI in use: nothing checked in
        EXPECT_EQ(gPrepared.size(), skip ? 0u : 1u);
        if (!gPrepared.empty()) {
            EXPECT_EQ(gPrepared[0], document.GetUIDRef());
        }
    }
    login->SetPref20(false);
    SetCheckInPreparation(before);
}

TEST(AutotagEngineStringToInt, AcceptsOnlyOneDecimalNumber)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {{"12", true, 12},  {"7 ", true, 7},    {"-3", true, -3},     {"", false, 0},
                          {" 1", false, 0}, {"1.5", false, 0},  {"x1", false, 0},     {"1x", false, 0},
                          {"99999999999", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok)
            EXPECT_EQ(TernAutotagEngine::StringToInt(c.text, "C"), c.value);
        else
            EXPECT_THROW(TernAutotagEngine::StringToInt(c.text, "C"), std::bad_cast);
    }
}

} // namespace autotagenginetest

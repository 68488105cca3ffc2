/*
 * Covers tab stops from the bare table up to composed text, along with the other defaults of the
 * root paragraph style. The first test uses InsertTabStop alone; the fixture then supplies a
 * document with one short story. A table set through a TextAttribute is applied to that story,
 * serialized and read back through ComposeScanner, the same route by which the last test reads the
 * defaults.
 */
#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/DocumentFile.h"
#include "model/TextAttribute.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

namespace tabstopstest {

// The stops are inserted out of order, and each has its own align character, so a mix-up between
// neighbours would show in the comparison.
TEST(TabStopsTest, InsertKeepsPositionOrderAndEachAlignCharacter)
{
    TabStopTable table;
    InsertTabStop(table, {72, 3, L",", L""});
    InsertTabStop(table, {36, 0, L".", L"."});
    InsertTabStop(table, {100, 2, L".", L"-"});
    InsertTabStop(table, {72, 1, L".", L"x"}); // equal position: after the earlier one
    // Inserted last but expected first, which covers insertion before every existing stop.
    InsertTabStop(table, {0, 3, L";", L""});
    const TabStopTable expected = {
        {0, 3, L";", L""}, {36, 0, L".", L"."}, {72, 3, L",", L""}, {72, 1, L".", L"x"}, {100, 2, L".", L"-"}};
    EXPECT_EQ(table, expected);
    EXPECT_EQ(TabStop{}.alignChar, L".");
}

class TabStopsDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        db = session->NewDocument(setup).db;
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
        // Six characters, indexes 0 to 5, ending with the paragraph's return; the range 0, 6 used
        // below covers them all.
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"a\tb\tc\r"), kSuccess);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID storyUid = kInvalidUID;
    UIDRef story;
};

TEST_F(TabStopsDocTest, TabsSetThroughTheirInterfaceSurviveSaveAndOpen)
{
    std::unique_ptr<TextAttribute> tabs = NewTextAttribute(kTextAttrTabStopsBoss, IID_ITEXTATTRTABS);
    ASSERT_TRUE(tabs);
    const TabStopTable table = {{36, 0, L".", L"."}, {72, 3, L",", L""}};
    ASSERT_TRUE(tabs->Set(table));
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 6, {{tabs->GetClass(), tabs->Value()}}, true), kSuccess);

    std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
    std::wstring error;
    ErrorCode code = kSuccess;
    // Reads from the bytes in memory into a second database. The original stays open, so the story
    // must be looked up in the new one, by the same UID.
    std::unique_ptr<Database> reopened = DocumentFile::Deserialize(bytes, error, code);
    ASSERT_TRUE(reopened) << error;
    Story* s = reopened->Get<Story>(storyUid);
    ASSERT_NE(s, nullptr);
    // Index 2 is the "b", after "a" and the first tab.
    auto style = ComposeScanner(s).QueryStyleAt(2);
    ASSERT_TRUE(style);
    const TabStopTable* read = style->Get<TabStopTable>(kTextAttrTabStopsBoss);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, table);
}

TEST_F(TabStopsDocTest, RootParagraphStyleDefinesTheCompositionClasses)
{
    auto style = ComposeScanner(db->Get<Story>(storyUid)).QueryStyleAt(0);
    ASSERT_TRUE(style);
    // Integer widths are spelled out because a variant compares equal only if the alternative
    // matches as well as the value: int32_t(1) and int16_t(1) would differ.
    const std::pair<ClassID, AttrValue> expected[] = {
        {kTextAttrTabStopsBoss, TabStopTable{}},
        {kTextAttrRuleAboveOnBoss, false},
        {kTextAttrRuleBelowOnBoss, false},
        {kTextAttrKeepAllLinesBoss, false},
        {kTextAttrKeepLinesBoss, false},
        {kTextAttrWordSpaceMinBoss, 0.8},
        {kTextAttrWordSpaceDesiredBoss, 1.0},
        {kTextAttrWordSpaceMaxBoss, 1.33},
        {kTextAttrHyphenModeBoss, int32_t(1)},
        {kTextAttrSpanTypeBoss, int16_t(0)},
    };
    for (const auto& [cls, value] : expected) {
        const AttrValue* v = style->Find(cls);
        ASSERT_NE(v, nullptr) << std::hex << cls.value;
        EXPECT_EQ(*v, value) << std::hex << cls.value;
    }
    // Every default is of the kind its class holds, so attribute objects can carry it.
    for (const auto& [cls, value] : style->Attributes()) {
        // KindOf reports a class's kind as the index of the AttrValue alternative it holds, so it
        // can be compared with index() directly.
        size_t kind = 0;
        ASSERT_TRUE(TextAttrKinds::KindOf(cls, &kind)) << std::hex << cls.value;
        EXPECT_EQ(kind, value.index()) << std::hex << cls.value;
    }
}

} // namespace tabstopstest

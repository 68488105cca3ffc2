// Small document operations of the content update: character styles by group path, the
// library-EI marker and text copied inside a story.
#include "TernCopyTextRange.h"
#include "TernFindCharStyleByName.h"
#include "TernLeiMarker.h"

#include "model/Story.h"
#include "model/TextCmds.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace host;

TEST(EiDocumentOperations, CharStyleByGroupPathFindsTheGroupedStyleWhateverTheCase)
{
    terntest::SessionWithDocument env;
    Database* db = env.db;
    UID group = 0, inner = 0, top = 0, grouped = 0, deep = 0, paraGroup = 0, para = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Style", {}, kInvalidUID, kInvalidUID, &top), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Group", kInvalidUID, &group), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Style", {}, kInvalidUID, group, &grouped), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Inner", group, &inner), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Deep", {}, kInvalidUID, inner, &deep), kSuccess);
    // A paragraph style group of the same name is not searched.
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Group", kInvalidUID, &paraGroup), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Para", {}, kInvalidUID, paraGroup, &para), kSuccess);

    const TextWorkspace* ws = TextModel::GetWorkspace(db);
    const std::vector<std::pair<std::wstring, UID>> cases = {
        {L"Group#\\#Style", grouped},      {L"gROUP#\\#sTYLE", grouped}, {L"Style", top},
        {L"STYLE", top},                   {L"Group#\\#Inner#\\#deep", deep},
        {L"Deep", kInvalidUID},            {L"Group#\\#Deep", kInvalidUID},
        {L"Group", kInvalidUID},           {L"Group#\\#Para", kInvalidUID},
        {L"Group#\\#", kInvalidUID},       {L"Group#Style", kInvalidUID},
        {L"", kInvalidUID},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(TernFindCharStyleByName(ws, path), expected) << path;
    EXPECT_EQ(TernFindCharStyleByName(nullptr, L"Style"), kInvalidUID);
}

TEST(EiDocumentOperations, LeiMarkerReadsTheIdBeforeTheClosingCharacter)
{
    struct Case {
        std::wstring text;
        int32_t found, value;
        bool throws;
    };
    const std::vector<Case> cases = {
        {L"<@OvLEI@>1234>", 1, 1234, false},
        {L"<@OvLEI@>7 ", 1, 7, false},
        {L"<@OvLEI@> 7 x", 1, 7, false}, // white space around the number is allowed
        {L"<@OvLEI@>12a4>", 1, 0, true},
        {L"<@OvLEI@>", 1, 0, true},  // an empty number
        {L"<@OvLEI@>>", 1, 0, true},
        {L"<@OvLEI@>99999999999>", 1, 0, true},
        {L"<@OvLEI>12>", 0, 0, false},
        {L"text <@OvLEI@>12>", 0, 0, false},
        {L"", 0, 0, false},
    };
    for (const auto& c : cases) {
        TernLeiMarker r;
        if (c.throws) EXPECT_THROW(SplitLeiMarker(c.text, r), std::bad_cast) << c.text;
        else EXPECT_NO_THROW(SplitLeiMarker(c.text, r)) << c.text;
        EXPECT_EQ(r.found, c.found) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_TRUE(r.text.empty());
    }
}

TEST(EiDocumentOperations, CopyTextRangeCopiesInsideTheStoryAndRefusesTablesAndBadRanges)
{
    terntest::SessionWithDocument env;
    UID storyUid = 0;
    ASSERT_EQ(TextCmds::NewStory(env.db, &storyUid), kSuccess);
    const UIDRef story(env.db, storyUid);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Hello world"), kSuccess);
    Story* s = env.db->Get<Story>(storyUid);
    ASSERT_EQ(TernCopyTextRange(story, 6, 5, story, 0, 0), 0);
    EXPECT_EQ(s->WideText(), L"worldHello world");
    ASSERT_EQ(TernCopyTextRange(story, 0, 5, story, s->TextLength(), 0), 0);
    EXPECT_EQ(s->WideText(), L"worldHello worldworld");

    ASSERT_EQ(TextCmds::NewTable(story, 0, 1, 1), kSuccess);
    const std::wstring before = s->WideText();
    EXPECT_NE(TernCopyTextRange(story, 0, 3, story, 5, 0), 0);                   // takes a table
    EXPECT_NE(TernCopyTextRange(story, 3, 0, story, 5, 0), 0);                   // nothing to copy
    EXPECT_NE(TernCopyTextRange(story, 3, 2, story, s->TextLength() + 1, 0), 0); // past the text
    EXPECT_NE(TernCopyTextRange(story, s->TextLength() - 1, 5, story, 0, 0), 0);
    EXPECT_NE(TernCopyTextRange(UIDRef(env.db, kInvalidUID), 0, 1, story, 0, 0), 0);
    EXPECT_EQ(s->WideText(), before);
}

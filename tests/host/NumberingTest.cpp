/*
 * Applies list attributes to the paragraphs of a story and compares the number text that Numbering
 * makes for each with the expected one. The fixture holds one document with one story; a test
 * inserts text, sets attributes over character ranges through Number, then reads all results with
 * Numbers. Two further tests need no document: one formats single numbers, the other maps a bullet
 * to its glyph and back.
 */
#include "app/Session.h"
#include "model/ComposeScanner.h"
#include "model/Compose.h"
#include "model/Numbering.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

namespace numberingtest {

class NumberingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument(DocumentSetup{}).db;
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    Story* S() { return db->Get<Story>(storyUid); }
    // Numbers every paragraph of the story with `attrs` over the list defaults.
    void Number(int32_t pos, int32_t len, AttributeSet attrs)
    {
        // List type 2 turns numbering on; a paragraph of list type 0 gets no number text.
        attrs.emplace(kTextAttrListTypeBoss, int32_t(2));
        ASSERT_EQ(TextCmds::ApplyAttributes(story, pos, len, attrs, true), kSuccess);
    }
    std::vector<std::wstring> Numbers()
    {
        std::vector<std::wstring> out;
        for (int32_t start = 0; start < S()->TextLength();) {
            // `consumed` starts at -1 so that the expected 0 can only have been written by
            // NumberText. The end of one paragraph is the start of the next, which carries the
            // loop to the end of the text.
            int32_t end = 0, consumed = -1;
            S()->ParagraphRange(start, nullptr, &end);
            out.push_back(Numbering::NumberText(*S(), start, &consumed));
            EXPECT_EQ(consumed, 0);
            start = end;
        }
        return out;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID storyUid = kInvalidUID;
    UIDRef story;
};

TEST_F(NumberingTest, RootStyleDefinesAnEmptyListWithDefaults)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Text\r"), kSuccess);
    // No attribute was applied, so the values below are the defaults. Settings exist even for list
    // type 0, yet the number text is empty.
    auto style = ComposeScanner(S()).QueryStyleAt(0);
    const std::optional<NumberingSettings> s = Numbering::SettingsOf(style.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->listType, 0);
    EXPECT_EQ(s->bulletKind, 0);
    EXPECT_EQ(s->bulletValue, 0x2022u);
    EXPECT_EQ(s->numberingFormat, kNumberingArabicBoss);
    EXPECT_EQ(s->startAt, 1);
    EXPECT_EQ(*style->Get<std::wstring>(kTextAttrNumberExpressionBoss), L"^#.^t");
    EXPECT_EQ(*style->Get<int32_t>(kTextAttrListLevelBoss), 1);
    EXPECT_EQ(Numbering::NumberText(*S(), 0), L"");
}

TEST_F(NumberingTest, ListRestartingAtFiveCountsOn)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one\rtwo\rthree\r"), kSuccess);
    Number(0, 14, {{kTextAttrNumberStartAtBoss, int32_t(5)}});
    // All three paragraphs start at 5, but only the first restarts. The others ignore their start
    // value and count on: 5, 6, 7.
    Number(0, 1, {{kTextAttrNumberRestartBoss, true}});
    EXPECT_EQ(Numbers(), (std::vector<std::wstring>{L"5.\t", L"6.\t", L"7.\t"}));
}

TEST_F(NumberingTest, LevelsCountApartAndDeeperLevelsRestart)
{
    // a(1) b(2) c(2) d(1) e(2) f(none) g(1, does not continue) h(1)
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"a\rb\rc\rd\re\rf\rg\rh\r"), kSuccess);
    // Each paragraph is a letter and a return, so paragraph n, counted from 0, starts at position
    // 2n: b, c and e are at 2, 4 and 8.
    Number(0, 16, {{kTextAttrNumberExpressionBoss, std::wstring(L"^#)")}});
    for (int32_t p : {2, 4, 8})
        Number(p, 1, {{kTextAttrListLevelBoss, int32_t(2)},
                      {kTextAttrNumberingFormatBoss, kNumberingLettersLowerBoss},
                      {kTextAttrNumberExpressionBoss, std::wstring(L"^t^#^^")}});
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 10, 1, {{kTextAttrListTypeBoss, int32_t(0)}}, true), kSuccess);
    // d gets 2 because b and c count on their own level, and e is "a" again because d lies
    // between. g does not continue and takes its start value 9, so h is 10.
    Number(12, 1, {{kTextAttrNumberContinueBoss, false}, {kTextAttrNumberStartAtBoss, int32_t(9)}});
    EXPECT_EQ(Numbers(), (std::vector<std::wstring>{L"1)", L"\ta^^", L"\tb^^", L"2)", L"\ta^^", L"", L"9)", L"10)"}));
}

TEST(NumberingFormatTest, FormatsNumbers)
{
    struct Case {
        int32_t number;
        ClassID format;
        const wchar_t* text;
    };
    // Zeros pad to a least width, so 12345 stays as it is. Letters go on after z with two, 27
    // being AA and 28 AB. Roman zero, kanji and an unknown format fall back to plain digits.
    for (const Case& c : {Case{7, kNumberingArabicBoss, L"7"}, Case{7, kNumberingOneZeroBoss, L"07"},
                          Case{7, kNumberingTwoZerosBoss, L"007"}, Case{12345, kNumberingThreeZerosBoss, L"12345"},
                          Case{1994, kNumberingRomanUpperBoss, L"MCMXCIV"}, Case{4, kNumberingRomanLowerBoss, L"iv"},
                          Case{28, kNumberingLettersUpperBoss, L"AB"}, Case{26, kNumberingLettersLowerBoss, L"z"},
                          Case{0, kNumberingRomanUpperBoss, L"0"}, Case{3, kNumberingKanjiBoss, L"3"},
                          Case{3, ClassID(0x1234), L"3"}})
        EXPECT_EQ(Numbering::FormatNumber(c.number, c.format), c.text) << c.number << " " << std::hex << c.format.value;
}

TEST(NumberingGlyphTest, BulletGlyphOfDejaVuSansShowsTheBullet)
{
    FontManager& fonts = FontManager::Get();
    const FontFace* face = fonts.FindFace(L"DejaVu Sans", L"Book");
    ASSERT_NE(face, nullptr);
    const uint32_t glyph = fonts.GlyphOfChar(face, 0x2022);
    // Glyph 0 stands for a character the font lacks, so it maps back to character 0, as does a
    // null face. The bullet must survive the round trip: 0x2022 is 8226.
    ASSERT_NE(glyph, 0u);
    EXPECT_EQ(fonts.CharOfGlyph(face, glyph), char32_t(8226));
    EXPECT_EQ(fonts.CharOfGlyph(face, 0), char32_t(0));
    EXPECT_EQ(fonts.CharOfGlyph(nullptr, glyph), char32_t(0));
}

} // namespace numberingtest

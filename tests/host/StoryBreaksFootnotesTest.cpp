// Forced line breaks (U+000A, U+2028 in older files), the break kind and hyphenation of
// composed lines, footnotes and graphic table cells.
#include "app/Session.h"
#include "model/Compose.h"
#include "model/DocumentFile.h"
#include "model/Footnotes.h"
#include "model/LayoutCmds.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

namespace storybreakstest {

// Builds a one-page document with a story in a text frame and checks how its text is composed,
// saved and undone. The tests edit through the command functions, then look at the composed lines
// or the model objects by UID. To check older formats, the document is serialized in memory, its
// version byte is replaced and the bytes are read back into a second database. Session and
// document are made anew for each test.
class StoryBreaksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 1;
        db = session->NewDocument(setup).db;
        UID frame = kInvalidUID;
        // The frame is 200 wide, which sets the line width that the wrapping test counts on.
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads().front()), kTextFrameBoss,
                                          {0, 0, 200, 300}, ItemShape::kRectangle, &frame),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid, frame), kSuccess);
        story = UIDRef(db, storyUid);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // Looks the story up by UID on every call, so the tests hold no pointer across edits and undo.
    Story* S() { return db->Get<Story>(storyUid); }
    // The document written and read back with format `version` in its header.
    std::unique_ptr<Database> ReadAs(uint32_t version)
    {
        std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
        // Byte 8 is the low byte of the header's version, so this works for versions up to 255.
        // The body keeps the current layout; the reader is merely told to treat it as older.
        bytes[8] = static_cast<uint8_t>(version);
        std::wstring error;
        ErrorCode code = kSuccess;
        return DocumentFile::Deserialize(bytes, error, code);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    UID storyUid = kInvalidUID;
    UIDRef story;
};

TEST_F(StoryBreaksTest, ForcedLineBreakIsLineFeedAndOlderFilesAreConverted)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab\ncd"), kSuccess);
    const Composition& c = Composer::Compose(db, storyUid);
    ASSERT_GE(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].kind, LineBreak::kForced);
    // The line feed belongs to the line it ends: a, b and the break make three.
    EXPECT_EQ(c.lines[0].length, 3);

    // A format-3 file stored its forced line breaks as U+2028.
    ASSERT_EQ(TextCmds::InsertText(story, 5, L"\u2028e"), kSuccess);
    auto old = ReadAs(3);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Get<Story>(storyUid)->WideText(), L"ab\ncd\ne");
    auto current = ReadAs(DocumentFile::kFormatVersion);
    ASSERT_TRUE(current);
    // In the current format U+2028 is an ordinary character and must survive, so the conversion
    // has to depend on the version.
    EXPECT_EQ(current->Get<Story>(storyUid)->WideText(), L"ab\ncd\u2028e");
}

TEST_F(StoryBreaksTest, LinesReportTheParagraphsBreakKindAndDiscretionaryHyphens)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one\rtwo\r"), kSuccess);
    // Covers "one" and its return, indices 0 to 3, so the first paragraph alone gets break kind 2.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 0, 4, {{kTextAttrStartParagraphBoss, int32_t(2)}}, true), kSuccess);
    // Long enough to wrap in 200 points, breakable only at its soft hyphens.
    std::wstring word;
    // Twelve groups of five letters and a soft hyphen give 72 characters without a space.
    for (int i = 0; i < 12; ++i) word += L"abcde\u00AD";
    ASSERT_EQ(TextCmds::InsertText(story, 8, word + L"\r"), kSuccess);
    const Composition& c = Composer::Compose(db, storyUid);
    // Two short lines plus at least two for the wrapped word.
    ASSERT_GE(c.lines.size(), 4u);
    EXPECT_EQ(c.lines[0].breakKind, 2);
    EXPECT_EQ(c.lines[1].breakKind, 0);
    EXPECT_FALSE(c.lines[0].hyphenated);
    EXPECT_EQ(c.lines[2].kind, LineBreak::kWrap);
    EXPECT_TRUE(c.lines[2].hyphenated);
    // The soft hyphen at the break counts as the line's last character.
    EXPECT_EQ(S()->Units()[static_cast<size_t>(c.lines[2].start + c.lines[2].length - 1)], u'\u00AD');
    // The last line ends its paragraph instead of breaking at a soft hyphen.
    EXPECT_FALSE(c.lines.back().hyphenated);
}

TEST_F(StoryBreaksTest, FootnoteReferenceOwnsItsThreadSavedAndUndone)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"text"), kSuccess);
    UID note = kInvalidUID;
    ASSERT_EQ(Footnotes::InsertFootnote(story, 2, L"1", L"note", &note), kSuccess);
    // The reference takes one character in the main text, at the requested index 2, and the note
    // is owned from that position.
    EXPECT_EQ(S()->WideText(), L"te\u0004xt");
    ASSERT_EQ(S()->OwnedItems().count(2), 1u);
    EXPECT_EQ(S()->OwnedItems().at(2), (OwnedItem{note, kFootnoteRefBoss}));
    EXPECT_EQ(kFootnoteRefBoss.value, 591u);
    ASSERT_NE(db->Get<Footnote>(note), nullptr);
    EXPECT_EQ(db->Get<Footnote>(note)->MarkerText(), L"1");
    int32_t start = 0, length = 0;
    ASSERT_TRUE(S()->ThreadRange(note, &start, &length));
    // The note's own text lives in a separate thread of the same story and starts with the same
    // marker character.
    EXPECT_EQ(S()->WideText(start, length), L"\u0004note");
    // Any index inside the thread leads to its note, here the "o" of "note"; index 1 lies in the
    // main text and belongs to none.
    EXPECT_EQ(Footnotes::FootnoteOfIndex(db, storyUid, start + 2), note);
    EXPECT_EQ(Footnotes::FootnoteOfIndex(db, storyUid, 1), kInvalidUID);

    auto read = ReadAs(DocumentFile::kFormatVersion);
    ASSERT_TRUE(read);
    ASSERT_NE(read->Get<Footnote>(note), nullptr);
    EXPECT_EQ(read->Get<Footnote>(note)->MarkerText(), L"1");
    // The UID from the original document also finds the note in the copy read back, so UIDs
    // survive saving.
    EXPECT_EQ(Footnotes::FootnoteOfIndex(read.get(), storyUid, start + 1), note);

    // One undo step removes the reference and the note's thread together.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(S()->WideText(), L"text");
    EXPECT_TRUE(S()->Threads().empty());
    // Index 99 is far past the four characters left, which is an error and not a request to
    // append.
    EXPECT_EQ(Footnotes::InsertFootnote(story, 99, L"1", L""), kInvalidItemError);
}

TEST_F(StoryBreaksTest, GraphicCellsAreSavedAndOlderTablesHaveNone)
{
    UID table = kInvalidUID;
    ASSERT_EQ(TextCmds::NewTable(story, 0, 2, 2, 0, 0, &table), kSuccess);
    const UIDRef ref(db, table);
    UID frame = kInvalidUID;
    ASSERT_EQ(TextCmds::MakeGraphicCell(ref, {1, 0}, &frame), kSuccess);
    Table* t = db->Get<Table>(table);
    EXPECT_EQ(t->CellGraphic({1, 0}), frame);
    EXPECT_EQ(t->CellGraphic({0, 0}), kInvalidUID);
    auto* item = db->Get<PageItem>(frame);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsGraphicFrame());
    // The frame belongs to its cell and so has no parent page item.
    EXPECT_EQ(item->Parent(), kInvalidUID);
    EXPECT_EQ(TextCmds::MakeGraphicCell(ref, {1, 0}), kInvalidItemError); // already one
    EXPECT_EQ(TextCmds::MakeGraphicCell(ref, {2, 0}), kInvalidItemError); // outside

    auto read = ReadAs(DocumentFile::kFormatVersion);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Get<Table>(table)->CellGraphic({1, 0}), frame);
    // Format 3 tables end before the graphic cells: read with none.
    ASSERT_EQ(db->Undo(), kSuccess);
    auto old = ReadAs(3);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Get<Table>(table)->CellGraphic({1, 0}), kInvalidUID);
}

} // namespace storybreakstest

/*
 * Checks the helper functions that work on colours, swatches, frames, inline items, placed files,
 * text replacement and undo levels. The base fixture makes a real document with one story in a
 * temporary home, and the tests build the items they need through host commands before calling a
 * helper. A derived fixture adds nested inline content and a table. Many tests run a table of
 * cases, and they also check what a call must leave alone: the number of swatches, the undo level,
 * the global error code or the text.
 */
#include "document/TernHostHelpers.h"
#include "document/TernInlineItems.h"
#include "document/TernStoryLookup.h"
#include "attributes/TernSwatches.h"

#include "app/Session.h"
#include "model/Tables.h"
#include "output/Place.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

using namespace host;
namespace fs = std::filesystem;

namespace kdhelpers {

// A document of one page with an empty story.
class KdHostHelpersTest : public ::testing::Test {
protected:
    // Also called from inside the swatch test to get a new document for a case. It must therefore
    // replace every field it sets, as it does, and not rely on them being empty.
    void SetUp() override
    {
        doc = session.NewDocument(DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        spread = GetDocument(db)->Spreads().front();
        ASSERT_EQ(TextCmds::NewStory(db, &storyUid), kSuccess);
        story = UIDRef(db, storyUid);
    }

    // The parent may be the spread or another item; an image, for example, is made as the child of
    // its graphic frame.
    UID NewItem(UID parent, ClassID cls, PMRect r = {0, 0, 100, 100}, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent), cls, r, shape, &uid), kSuccess);
        return uid;
    }
    // Looks the story up again on each call, so no pointer is held across commands that change the
    // document.
    Story* S() const { return db->Get<Story>(storyUid); }
    UID Swatch(const std::wstring& name, const Color& c)
    {
        UID uid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewColorSwatch(db, name, c, &uid), kSuccess);
        return uid;
    }
    // Includes the swatches a new document already has, so tests compare it with an earlier count
    // and not with a fixed number.
    size_t SwatchCount() const { return TextModel::GetWorkspace(db)->Swatches().size(); }
    fs::path Dir() const { return fs::path(home.Path().string()); }

    // Comes before the session, so it is destroyed after it.
    terntest::TempHome home;
    Session session;
    UIDRef doc, story;
    Database* db = nullptr;
    UID spread = kInvalidUID, storyUid = kInvalidUID;
};

TEST_F(KdHostHelpersTest, ColourTextTruncatesAndConvertsToRGB)
{
    // Components are cut off, not rounded: 0.5 x 255 = 127.5 gives 7F, and 0.999 x 255 = 254.7
    // gives FE. The Lab white shows the same effect, as its blue ends just below 1 after the
    // conversion. A colour without a space or with an unexpected space value becomes black.
    const struct {
        Color color;
        const wchar_t* hex;
    } cases[] = {
        {Color::RGB(1, 0.5, 0), L"#FF7F00"},
        {Color::RGB(0.999, 0, 0), L"#FE0000"},
        {Color::RGB(1, 1, 1), L"#FFFFFF"},
        {Color::CMYK(0, 1, 1, 0), L"#FF0000"},
        {Color::CMYK(0, 0, 0, 1), L"#000000"},
        {{ColorSpace::kGray, {0.5}}, L"#7F7F7F"},
        {{ColorSpace::kLAB, {100, 0, 0}}, L"#FFFFFE"},
        {{ColorSpace::kNone, {}}, L"#000000"},
        {{static_cast<ColorSpace>(3), {1, 1, 1}}, L"#000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TernColorToHex(c.color, doc), c.hex) << static_cast<int>(c.color.space);

    UID orange = Swatch(L"Orange", Color::RGB(1, 0.5, 0)), grad = kInvalidUID;
    ASSERT_EQ(TextCmds::NewGradientSwatch(db, L"Fade", 0, {{orange, 0, 0.5}}, &grad), kSuccess);
    EXPECT_EQ(TernSwatchToHex(orange, doc), L"#FF7F00");
    EXPECT_EQ(TernSwatchToHex(kInvalidUID, doc), L"#000000");
    // A gradient has no single colour. It gives black, as do the null UID and a UID that is not a
    // swatch at all.
    EXPECT_EQ(TernSwatchToHex(grad, doc), L"#000000");
    EXPECT_EQ(TernSwatchToHex(spread, doc), L"#000000");
}

TEST_F(KdHostHelpersTest, AnglesAddIntoHalfOpenCircle)
{
    // Results lie above -180 and up to and including 180. So 170 + 20 = 190 becomes -170, while
    // -90 - 90 = -180 becomes 180. Sums more than one turn away are brought back too: 360 + 360 =
    // 720 gives 0.
    const struct {
        double a, b, sum;
    } cases[] = {{170, 20, -170}, {-90, -90, 180}, {0, -180, 180}, {10, 20, 30}, {360, 360, 0}, {-360, 90, 90},
                 {179, 1, 180}, {180, 1, -179}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TernAddAngles(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// Which swatch a colour text gets, from the swatches a document has.
TEST_F(KdHostHelpersTest, SwatchForColourTextFoundByNameColourOrMade)
{
    struct Case {
        std::vector<std::pair<std::wstring, Color>> existing;
        std::wstring hex;
        std::wstring name; // of the swatch returned
        std::wstring colour;
        size_t created;
    };
    // The green part is written as 128/255 because 0x80 is 128. With 0.5 the truncation would give
    // 7F and the swatch would not match #FF8000.
    const Color blue = Color::RGB(0, 0, 1), orange = Color::RGB(1, 128 / 255.0, 0);
    // A swatch that already shows the wanted colour is used whatever its name, as with "Brand
    // orange". If the standard name is taken by another colour, (1) and then (2) is appended until
    // a name is free or the swatch has the right colour. A text that is not # and six digits still
    // gets a swatch named after it, but a white one, and the document's own white is not used for
    // it.
    const std::vector<Case> cases = {
        {{}, L"#FF8000", L"Orvane #FF8000", L"#FF8000", 1},
        {{{L"Orvane #FF8000", orange}}, L"#FF8000", L"Orvane #FF8000", L"#FF8000", 0},
        {{{L"Orvane #FF8000", blue}}, L"#FF8000", L"Orvane #FF8000 (1)", L"#FF8000", 1},
        {{{L"Orvane #FF8000", blue}, {L"Orvane #FF8000 (1)", blue}}, L"#FF8000", L"Orvane #FF8000 (2)", L"#FF8000", 1},
        {{{L"Orvane #FF8000", blue}, {L"Orvane #FF8000 (1)", orange}}, L"#FF8000", L"Orvane #FF8000 (1)", L"#FF8000", 0},
        {{{L"Brand", blue}, {L"Brand orange", orange}}, L"#FF8000", L"Brand orange", L"#FF8000", 0},
        {{}, L"FF8000", L"Orvane FF8000", L"#FFFFFF", 1},
        {{}, L"#F80", L"Orvane #F80", L"#FFFFFF", 1},
        // Black, not the colourless "None" listed before it.
        {{}, L"#000000", L"Black", L"#000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex + L" -> " + c.name);
        // A new document for each case, or the swatches made by earlier cases would be found and
        // the counts would be wrong.
        SetUp();
        for (const auto& [name, colour] : c.existing) Swatch(name, colour);
        // Counted after the case's own swatches are added, so the difference is what the helper
        // made.
        const size_t before = SwatchCount();
        UID got = TernGetSwatchForHex(doc, c.hex);
        ASSERT_NE(got, kInvalidUID);
        EXPECT_EQ(db->Get<host::Swatch>(got)->GetName(), c.name);
        EXPECT_EQ(TernSwatchToHex(got, doc), c.colour);
        EXPECT_EQ(SwatchCount(), before + c.created);
        // Asked again, the same swatch comes back and nothing more is made.
        EXPECT_EQ(TernGetSwatchForHex(doc, c.hex), got);
        EXPECT_EQ(SwatchCount(), before + c.created);
    }
}

TEST_F(KdHostHelpersTest, SwatchForRGBValueAndByExactColourText)
{
    // The number has red in its highest byte, so 0xFF8000 leads to the same swatch name as the
    // text #FF8000.
    UID orange = TernGetSwatchForRGB(doc, 0xFF8000);
    ASSERT_NE(orange, kInvalidUID);
    EXPECT_EQ(db->Get<host::Swatch>(orange)->GetName(), L"Orvane #FF8000");
    EXPECT_EQ(TernGetSwatchForRGB(doc, 0), TextModel::FindSwatchByName(db, L"Black"));

    EXPECT_EQ(TernFindSwatchByHex(doc, L"#FF8000"), orange);
    EXPECT_EQ(TernFindSwatchByHex(doc, L"#ff8000"), kInvalidUID); // same case only
    EXPECT_EQ(TernFindSwatchByHex(doc, L"#FFFFFF"), TextModel::FindSwatchByName(db, L"Paper"));
    // Without a document there is nothing to search, and the result is the invalid UID.
    EXPECT_EQ(TernFindSwatchByHex(UIDRef::gNull, L"#FF8000"), kInvalidUID);

    // An existing name is kept with its colour.
    const size_t before = SwatchCount();
    // Blue is asked for under a name that belongs to the orange swatch. The existing swatch is
    // returned and the next check shows that it stays orange.
    EXPECT_EQ(TernCreateSwatch(L"Orvane #FF8000", 0, 0, 1, doc), orange);
    EXPECT_EQ(TernSwatchToHex(orange, doc), L"#FF8000");
    UID teal = TernCreateSwatch(L"Teal", 0, 0.5, 0.5, doc);
    EXPECT_EQ(TernSwatchToHex(teal, doc), L"#007F7F");
    // Only Teal was added since the count was taken; the call with the existing name made nothing.
    EXPECT_EQ(SwatchCount(), before + 1);
    EXPECT_EQ(TernCreateSwatch(L"Teal", 0, 0, 0, UIDRef::gNull), kInvalidUID);
}

TEST_F(KdHostHelpersTest, FramesStoriesAndParents)
{
    UID f[3];
    // Threaded in this order, so f[0] is the first frame of the story whichever frame of the chain
    // is asked.
    for (int i = 0; i < 3; ++i) {
        f[i] = NewItem(spread, kTextFrameBoss, {0, 100.0 * i, 200, 100.0 * i + 60});
        ASSERT_EQ(TextCmds::ThreadFrame(story, f[i]), kSuccess);
    }
    UID graphic = NewItem(spread, kSplineItemBoss, {0, 400, 50, 450}, ItemShape::kGraphicFrame);
    UID lonely = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &lonely), kSuccess);

    EXPECT_EQ(TernGetFirstFrameOfThread(UIDRef(db, f[2])), UIDRef(db, f[0]));
    EXPECT_EQ(TernGetFirstFrameOfThread(UIDRef(db, f[0])), UIDRef(db, f[0]));
    // A frame that belongs to no thread is its own first frame, so the caller gets the item back
    // and not a null reference.
    EXPECT_EQ(TernGetFirstFrameOfThread(UIDRef(db, graphic)), UIDRef(db, graphic));
    EXPECT_EQ(TernGetStoryOfFrame(UIDRef(db, f[1])), story);
    EXPECT_EQ(TernGetStoryOfFrame(UIDRef(db, graphic)), UIDRef::gNull);
    EXPECT_EQ(TernGetFirstFrameOfStory(story), UIDRef(db, f[0]));
    // A story without a frame gives a null reference, and so does an item that is no story.
    EXPECT_EQ(TernGetFirstFrameOfStory(UIDRef(db, lonely)), UIDRef::gNull);
    EXPECT_EQ(TernGetFirstFrameOfStory(UIDRef(db, graphic)), UIDRef::gNull);

    UID group = kInvalidUID, inner = NewItem(spread, kSplineItemBoss);
    UIDList pair(db);
    pair.Append(graphic);
    pair.Append(inner);
    ASSERT_EQ(LayoutCmds::GroupItems(pair, &group), kSuccess);
    EXPECT_EQ(TernGetParent(UIDRef(db, inner)), UIDRef(db, group));
    // The two kinds of nothing differ: a root keeps its database with an invalid UID, while
    // something without a hierarchy gives the null reference. A caller has to test for both.
    EXPECT_EQ(TernGetParent(UIDRef(db, spread)), UIDRef(db, kInvalidUID)); // a root: its database, UID 0
    EXPECT_EQ(TernGetParent(story), UIDRef::gNull);                      // no hierarchy
    EXPECT_EQ(TernGetParent(UIDRef::gNull), UIDRef::gNull);
}

// A story holding an inline text frame (whose story holds an inline graphic frame with an
// image), an anchored object, and a table with an inline item in a cell.
class KdInlineItemsTest : public KdHostHelpersTest {
protected:
    void SetUp() override
    {
        KdHostHelpersTest::SetUp();
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"ab\r"), kSuccess);
        // This frame gets a story of its own just below, into which the graphic frame goes. That
        // makes two levels of nesting for the collection to follow.
        ASSERT_EQ(TextCmds::InsertInline(story, 1, kTextFrameBoss, {0, 0, 50, 20}, &frame), kSuccess);
        UID inner = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &inner, frame), kSuccess);
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, inner), 0, kSplineItemBoss, {0, 0, 5, 5}, &graphic), kSuccess);
        image = NewItem(graphic, kImageItemBoss, {0, 0, 5, 5});
        // Inserted at position 0, in front of the inline frame, which is why it comes first where
        // both are collected.
        ASSERT_EQ(TextCmds::InsertAnchored(story, 0, kSplineItemBoss, {0, 0, 30, 30}, &anchored), kSuccess);
        // Read before the table is inserted at the end of the text, so it is the position of the
        // table's anchor.
        tableAt = S()->TextLength();
        ASSERT_EQ(TextCmds::NewTable(story, tableAt, 1, 2, 0, 0, &table), kSuccess);
        int32_t start = 0, length = 0;
        ASSERT_TRUE(db->Get<Table>(table)->CellRange({0, 1}, &start, &length));
        // The inline item is inserted at this very position, so the one-character range starting
        // here contains it.
        cellStart = start;
        ASSERT_EQ(TextCmds::InsertInline(story, start, kSplineItemBoss, {0, 0, 5, 5}, &inCell), kSuccess);
    }

    std::vector<UID> Collect(std::optional<std::pair<int32_t, int32_t>> range, TernInlineSwitches sw,
                             std::vector<UID> held = {})
    {
        // Items passed as held are put in the list first. The helper then has to append after them
        // and recognise them as already present.
        UIDList out(db);
        for (UID u : held) out.Append(u);
        if (range) TernCollectInlineItemsInRange(story, range->first, range->second, out, sw);
        else TernCollectInlineItemsOfStory(story, out, sw);
        return out.UIDs();
    }

    UID frame = kInvalidUID, graphic = kInvalidUID, image = kInvalidUID, anchored = kInvalidUID, table = kInvalidUID,
        inCell = kInvalidUID;
    int32_t tableAt = 0, cellStart = 0;
};

TEST_F(KdInlineItemsTest, StoryItemsBySwitchesEachOnce)
{
    // The four switches are, in this order, walking into text frames, owned items, text frames and
    // anchored objects. So s2 asks for owned items, s4 for anchored objects and s24 for both.
    const TernInlineSwitches none{}, s2{false, true, false, false}, s4{false, false, false, true},
        s24{false, true, false, true};
    // The order is part of the result: items follow the text, and what a frame contains comes
    // directly after that frame. Hence frame, graphic, image and then the item in the cell. In the
    // last case the image is already held, so it is neither moved nor added again.
    const struct {
        const char* what;
        TernInlineSwitches sw;
        std::vector<UID> held, expected;
    } cases[] = {
        {"nothing", none, {}, {}},
        {"owned items: the frame, then what its story holds, cell items", s2, {}, {frame, graphic, image, inCell}},
        {"anchored objects only", s4, {}, {anchored}},
        {"both", s24, {}, {anchored, frame, graphic, image, inCell}},
        {"held items stay where they are", s24, {image, anchored}, {image, anchored, frame, graphic, inCell}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Collect(std::nullopt, c.sw, c.held), c.expected);
    }
    // The table's anchor alone reaches the items of its cells; a cell's text alone too.
    EXPECT_EQ(Collect(std::make_pair(tableAt, tableAt + 1), s24), std::vector<UID>{inCell});
    EXPECT_EQ(Collect(std::make_pair(cellStart, cellStart + 1), s2), std::vector<UID>{inCell});
    // Start and end are equal, so the range is empty and nothing is collected, whatever the
    // switches say.
    EXPECT_EQ(Collect(std::make_pair(2, 2), s24), std::vector<UID>{});

    // A second collection into the same list appends nothing.
    UIDList out(db);
    TernCollectInlineItemsOfStory(story, out, s24);
    const size_t n = out.size();
    TernCollectInlineItemsOfStory(story, out, s24);
    EXPECT_EQ(out.size(), n);
}

TEST_F(KdInlineItemsTest, ChildItemsBySwitches)
{
    // A group of a rectangle and a text frame whose story holds an inline item.
    UID rect = NewItem(spread, kSplineItemBoss), text = NewItem(spread, kTextFrameBoss), textStory = kInvalidUID,
        inText = kInvalidUID, group = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(db, &textStory, text), kSuccess);
    ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, textStory), 0, kSplineItemBoss, {0, 0, 5, 5}, &inText), kSuccess);
    // The rectangle is added before the text frame, and the expected lists below follow this
    // order.
    UIDList pair(db);
    pair.Append(rect);
    pair.Append(text);
    ASSERT_EQ(LayoutCmds::GroupItems(pair, &group), kSuccess);

    // The rectangle comes back even with no switch set. The text frame itself is listed only on
    // request. Asking for owned items does not reach the item in its story unless walking into
    // text frames is switched on too.
    const struct {
        TernInlineSwitches sw;
        std::vector<UID> expected;
    } cases[] = {
        {{}, {rect}},
        {{false, true, false, false}, {rect}},        // the text frame is not walked into
        {{false, false, true, false}, {rect, text}},  // text frames appended
        {{true, true, false, false}, {rect, inText}}, // walked into: its story's items
        {{true, true, true, false}, {rect, text, inText}},
    };
    for (const auto& c : cases) {
        UIDList out(db);
        TernCollectChildItems(UIDRef(db, group), out, c.sw);
        EXPECT_EQ(out.UIDs(), c.expected) << c.sw.walkTextFrames << c.sw.ownedItems << c.sw.textFrames;
    }
}

TEST_F(KdHostHelpersTest, PlaceFileFailsQuietlyAndLeavesTheFrame)
{
    UID graphic = NewItem(spread, kSplineItemBoss, {0, 0, 100, 100}, ItemShape::kGraphicFrame);
    const fs::path junk = Dir() / "junk.png";
    std::ofstream(junk) << "not an image";
    // Taken after the setup steps, so a difference later can only come from the placing.
    const int level = TernGetUndoLevel(doc);

    EXPECT_EQ(TernPlaceFileInFrame(nullptr, junk, graphic), kInvalidUID);
    for (const fs::path& file : {junk, Dir() / "missing.png"}) {
        // An error is set beforehand on purpose. Finding success afterwards proves that the helper
        // resets the global code even when it fails.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        EXPECT_EQ(TernPlaceFileInFrame(db, file, graphic), kInvalidUID) << file;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
        // A failed placing must leave no half-made image in the frame, and the unchanged undo
        // level shows that no step remains either.
        EXPECT_TRUE(db->Get<PageItem>(graphic)->Children().empty());
        EXPECT_EQ(TernGetUndoLevel(doc), level);
    }

    // A text file into a text frame: the story is the placed content.
    UID text = NewItem(spread, kTextFrameBoss);
    ASSERT_EQ(TextCmds::ThreadFrame(story, text), kSuccess);
    const fs::path notes = Dir() / "notes.txt";
    std::ofstream(notes) << "placed";
    // For text the placed content is the story and not a child of the frame, so the story's UID is
    // returned.
    EXPECT_EQ(TernPlaceFileInFrame(db, notes, text), storyUid);
    EXPECT_EQ(S()->WideText(), L"placed");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(KdHostHelpersTest, ReplaceTextCaseSensitiveInOneStep)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Cat cat CAT cat"), kSuccess);
    const int level = TernGetUndoLevel(doc);
    EXPECT_EQ(TernReplaceTextInStory(L"cat", L"dog", story), kSuccess);
    EXPECT_EQ(S()->WideText(), L"Cat dog CAT dog");
    // Two occurrences were replaced, yet the level rises by one, so a single undo takes back the
    // whole replacement.
    EXPECT_EQ(TernGetUndoLevel(doc), level + 1);
    // Finding nothing counts as success and leaves the text alone. An empty search text or a
    // target that is no story is an error.
    EXPECT_EQ(TernReplaceTextInStory(L"bird", L"x", story), kSuccess);
    EXPECT_EQ(S()->WideText(), L"Cat dog CAT dog");
    EXPECT_NE(TernReplaceTextInStory(L"", L"x", story), kSuccess);
    EXPECT_NE(TernReplaceTextInStory(L"Cat", L"x", UIDRef(db, spread)), kSuccess);
}

TEST_F(KdHostHelpersTest, UndoToLevelUndoesOnlyWhatWasDoneSince)
{
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"one"), kSuccess);
    const int32_t level = TernGetUndoLevel(doc);
    ASSERT_GT(level, 0);

    // Nothing done since: nothing undone, though there is something to undo.
    EXPECT_TRUE(TernUndoToLevel(doc, level));
    EXPECT_EQ(S()->WideText(), L"one");
    EXPECT_EQ(TernGetUndoLevel(doc), level);

    ASSERT_EQ(TextCmds::InsertText(story, 3, L" two"), kSuccess);
    // Position 7 is the end of "one two", so this is a second, separate step that has to be undone
    // as well.
    ASSERT_EQ(TextCmds::InsertText(story, 7, L" three"), kSuccess);
    EXPECT_TRUE(TernUndoToLevel(doc, level));
    EXPECT_EQ(S()->WideText(), L"one");
    EXPECT_EQ(TernGetUndoLevel(doc), level);

    EXPECT_EQ(TernGetUndoLevel(UIDRef::gNull), 0);
    // Without a document the level reads 0, but even a request to go back to level 0 is reported
    // as not reached.
    EXPECT_FALSE(TernUndoToLevel(UIDRef::gNull, 0));
}

// Past the host's undo limit the oldest steps are gone: a level taken with a full list
// is still reached, one whose step fell off (or was cleared) is reported unreachable and
// nothing is undone.
TEST_F(KdHostHelpersTest, UndoToLevelReportsALevelThatFellOffTheUndoList)
{
    // With a limit of 4, six steps before and two after still leave the level within the list. One
    // step before and five after push its step out. In the first case the list holds four steps
    // both before and after, so its length alone could not serve as the level.
    constexpr int kLimit = 4;
    db->SetUndoLimit(kLimit);
    struct Case {
        const char* what;
        int before, after; // steps done before taking the level, and after
        bool clear;        // the undo list is cleared at the end
        bool reached;
    };
    const Case cases[] = {
        {"list full when taken", kLimit + 2, 2, false, true},
        {"its step fell off", 1, kLimit + 1, false, false},
        {"list cleared", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the story left by the previous case, so the texts compared below contain only
        // this case's letters.
        ASSERT_EQ(TextCmds::DeleteText(story, 0, S()->TextLength()), kSuccess);
        for (int i = 0; i < c.before; ++i)
            ASSERT_EQ(TextCmds::InsertText(story, S()->TextLength(), L"a"), kSuccess);
        const std::wstring taken = S()->WideText();
        const int32_t level = TernGetUndoLevel(doc);
        for (int i = 0; i < c.after; ++i)
            ASSERT_EQ(TextCmds::InsertText(story, S()->TextLength(), L"b"), kSuccess);
        if (c.clear)
            db->ClearUndo();
        // Taken after a possible clearing of the undo list. When the level cannot be reached the
        // text must still equal this, so a partial undo would be caught.
        const std::wstring done = S()->WideText();
        EXPECT_EQ(TernUndoToLevel(doc, level), c.reached);
        EXPECT_EQ(S()->WideText(), c.reached ? taken : done);
    }
}

} // namespace kdhelpers

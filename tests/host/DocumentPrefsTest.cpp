/*
 * Checks what a document keeps as a whole: its preferences, its page sections and the font faces
 * its text uses. The fixture makes a temporary home, a session and a three-page document before
 * each test. The tests change the document through calls that return an error code, then read it
 * back from the live database. The first two also read a copy made by writing the document out and
 * loading it again, so a value held in memory but not saved shows up as a mismatch.
 */
#include "app/Session.h"
#include "model/Compose.h"
#include "model/DocumentFile.h"
#include "model/DocumentPrefs.h"
#include "model/PageSections.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace host;

namespace documentprefstest {

class DocumentPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        DocumentSetup setup;
        setup.pages = 3;
        db = session->NewDocument(setup).db;
    }
    // Runs in the reverse order of SetUp, so the session closes while the home still exists.
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // Loads the written document into a second, separate database that the caller owns. Null means
    // the load failed, so the tests assert on the result before using it.
    std::unique_ptr<Database> Reopen()
    {
        std::wstring error;
        ErrorCode code = kSuccess;
        return DocumentFile::Deserialize(DocumentFile::Serialize(db), error, code);
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    // Borrowed from the session and not to be used once the session is reset.
    Database* db = nullptr;
};

TEST_F(DocumentPrefsTest, PreferencesAreSavedAndUndoneAsOneStep)
{
    EXPECT_EQ(DocumentPrefs::Get(db), DocumentPreferences{});
    EXPECT_EQ(DocumentPrefs::Get(nullptr), DocumentPreferences{});
    EXPECT_EQ(DocumentPrefs::Set(nullptr, {}), kInvalidItemError);

    DocumentPreferences p;
    p.columns = 3;
    p.gutter = 9.5;
    p.allowShuffle = false;
    p.gridStart = 48;
    p.gridRelativeTo = 1;
    p.gridIncrement = 13.2;
    p.gridShown = true;
    p.smallCapsSize = 80;
    p.superscriptPosition = 30;
    p.justifyNextToWrap = true;
    p.wrapByLeading = true;
    p.wrapBelowOnly = true;
    p.pointsPerInch = 72.27;
    p.horizontalUnit = MeasureUnit::kMillimeters;
    p.verticalUnit = MeasureUnit::kCiceros;
    p.frameEdges = 1;
    p.guidesShown = false;
    p.documentGridShown = true;
    // Counted just before Set: all the fields together must add one step, which is why the single
    // Undo below brings back every default.
    const int steps = db->CountUndoSteps();
    ASSERT_EQ(DocumentPrefs::Set(db, p), kSuccess);
    EXPECT_EQ(DocumentPrefs::Get(db), p);
    EXPECT_EQ(db->CountUndoSteps(), steps + 1);

    auto reopened = Reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(DocumentPrefs::Get(reopened.get()), p);

    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(DocumentPrefs::Get(db), DocumentPreferences{});

    EXPECT_EQ(DocumentPrefs::UnitName(MeasureUnit::kMillimeters), L"Millimeters");
    // A value without a name gives empty text, not a failure.
    EXPECT_EQ(DocumentPrefs::UnitName(static_cast<MeasureUnit>(42)), L"");
}

TEST_F(DocumentPrefsTest, SectionsKeepNameMarkerFlagsAndTheirNumber)
{
    const std::vector<UID> pages = GetDocument(db)->Pages();
    PageSection first;
    first.start = 1;
    first.style = FolioStyle::kArabic;
    first.prefix = L"A-";
    first.name = L"Front";
    first.marker = L"Sports";
    first.isDefault = true;
    first.includePrefix = true;
    first.id = 99; // the host numbers sections itself
    PageSection second;
    second.start = 5;
    second.style = FolioStyle::kRomanLower;
    second.prefix = L"";
    second.continuePrevious = true;
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[0]), first), kSuccess);
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[2]), second), kSuccess);

    auto reopened = Reopen();
    ASSERT_TRUE(reopened);
    const std::vector<PageSection> list = PageSections::List(reopened.get());
    ASSERT_EQ(list.size(), 2u);
    // The 99 set above is dropped: numbers follow the order of the SetSection calls, 1 for
    // pages[0] and 2 for pages[2].
    EXPECT_EQ(list[0].id, 1u);
    EXPECT_EQ(list[0].name, L"Front");
    EXPECT_EQ(list[0].marker, L"Sports");
    EXPECT_TRUE(list[0].isDefault);
    EXPECT_FALSE(list[0].continuePrevious);
    EXPECT_TRUE(list[0].includePrefix);
    EXPECT_EQ(list[1].id, 2u);
    EXPECT_TRUE(list[1].continuePrevious);
    EXPECT_FALSE(list[1].isDefault);

    // Replacing the section at a page keeps its number; a new one takes the next.
    second.name = L"Back";
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[2]), second), kSuccess);
    ASSERT_EQ(PageSections::SetSection(UIDRef(db, pages[1]), second), kSuccess);
    const std::vector<PageSection> now = PageSections::List(db);
    ASSERT_EQ(now.size(), 3u);
    // The list runs in page order, not in number order: pages[0], pages[1] and pages[2] now hold
    // the numbers 1, 3 and 2.
    EXPECT_EQ(now[2].id, 2u);
    EXPECT_EQ(now[2].name, L"Back");
    EXPECT_EQ(now[1].id, 3u);
}

TEST_F(DocumentPrefsTest, UsedFacesNameFamilyAndFaceOnce)
{
    UID story = 0, sans = 0, serif = 0;
    ASSERT_EQ(TextCmds::NewStory(db, &story), kSuccess);
    const UIDRef s(db, story);
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Sans", &sans), kSuccess);
    ASSERT_EQ(TextCmds::AddFontFamily(db, L"DejaVu Serif", &serif), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(s, 0, L"abcd"), kSuccess);
    // The two numbers are start and length: "a" gets Sans, "b" gets Sans in Bold, and "c" and "d"
    // share Serif.
    ASSERT_EQ(TextCmds::ApplyAttributes(s, 0, 1, {{kTextAttrFontUIDBoss, UIDValue{sans}}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(s, 1, 1,
                                        {{kTextAttrFontUIDBoss, UIDValue{sans}}, {kTextAttrFontStyleBoss, std::wstring(L"Bold")}}),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(s, 2, 2, {{kTextAttrFontUIDBoss, UIDValue{serif}}}), kSuccess);
    // Faces come in the order the text first uses them. The two Serif characters give one entry,
    // while Sans appears twice because its faces differ.
    const std::vector<DocumentFonts::UsedFace> faces = DocumentFonts::UsedFaces(db);
    // "Book" is the root style's face.
    const std::vector<DocumentFonts::UsedFace> expected = {
        {L"DejaVu Sans", L"Book"}, {L"DejaVu Sans", L"Bold"}, {L"DejaVu Serif", L"Book"}};
    EXPECT_EQ(faces, expected);
}

} // namespace documentprefstest

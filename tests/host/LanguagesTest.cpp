/*
 * Checks the application's language list, the adding of languages to a document, text attributes
 * carried to another document by copy and paste, and the swatch version counter. The fixture
 * starts a session with one document; a helper puts a frame with text into whichever database it
 * is given. The central difficulty is that attributes name swatches and languages by UID, and a
 * UID has meaning in one database only. After a paste the tests therefore follow the UIDs inside
 * the target document and compare what they find there.
 */
#include "app/Session.h"
#include "model/Story.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"
#include "output/Scrap.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

namespace languagestest {

class LanguagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = session.NewDocument(DocumentSetup{});
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use `db`
        // without checking it.
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
    }
    // A text frame on the first spread showing a new story with `text`.
    UID TextFrame(Database* in, const std::wstring& text, UID* story)
    {
        UID spread = GetDocument(in)->Spreads().front(), frame = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(in, spread), kTextFrameBoss, {0, 0, 200, 100}, ItemShape::kRectangle,
                                          &frame),
                  kSuccess);
        // The new story's UID is written through `story` and read back on the next line, so
        // callers must pass a real pointer.
        EXPECT_EQ(TextCmds::NewStory(in, story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(in, *story), 0, text), kSuccess);
        return frame;
    }

    // Members are built in this order and destroyed in reverse, so the home directory exists
    // before the session starts and outlasts it.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
    Database* db = nullptr;
};

} // namespace languagestest

using namespace languagestest;

TEST_F(LanguagesTest, ApplicationListStartsWithEnglishUsaAndHasTheLocaleIds)
{
    const auto& app = TextModel::ApplicationLanguages();
    ASSERT_FALSE(app.empty());
    EXPECT_EQ(app.front(), std::make_pair(int16_t(0x010D), std::wstring(L"English: USA")));
    auto has = [&](int16_t id) {
        return std::any_of(app.begin(), app.end(), [&](const auto& l) { return l.first == id; });
    };
    for (int16_t id : {0x010D, 0x020D, 0x040D, 0x0112, 0x0312, 0x0007, 0x0113, 0x0120, 0x0220, 0x0126})
        EXPECT_TRUE(has(id)) << std::hex << id;
    EXPECT_TRUE(has(0x0110)); // one outside the locale table
    // A new document knows English: USA only; the others come by the add-language command,
    // one undo step, and a second add finds the first.
    EXPECT_EQ(TextModel::GetWorkspace(db)->Languages().size(), 1u);
    // The application list contains this ID, yet the document does not have the language until it
    // is added.
    EXPECT_EQ(TextModel::FindLanguage(db, 0x0312), kInvalidUID);
    UID fr = kInvalidUID, again = kInvalidUID;
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0312, &fr), kSuccess);
    EXPECT_EQ(TextModel::FindLanguageByName(db, L"French: Canadian"), fr);
    // The second add returns the existing language and must leave no undo step: the single undo
    // below has to remove the language itself.
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0312, &again), kSuccess);
    EXPECT_EQ(again, fr);
    EXPECT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(TextModel::FindLanguage(db, 0x0312), kInvalidUID);
}

TEST_F(LanguagesTest, UnderlineColourAndLanguageSurviveACopyToAnotherDocument)
{
    UID story = kInvalidUID, red = kInvalidUID, pt = kInvalidUID;
    const UID frame = TextFrame(db, L"Lined words", &story);
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red), kSuccess);
    ASSERT_EQ(TextCmds::AddLanguage(db, 0x0120, &pt), kSuccess);
    // Characters 0 to 4, the word "Lined", get the attributes, so reading index 0 of the copy is
    // enough.
    ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(db, story), 0, 5,
                                        {{kTextAttrUnderlineModeBoss, int32_t(1)},
                                         {kTextAttrUnderlineColorBoss, UIDValue{red}},
                                         {kTextAttrStrikethruColorBoss, UIDValue{red}},
                                         {kTextAttrLanguageBoss, UIDValue{pt}}}),
              kSuccess);
    ASSERT_EQ(Scrap::Copy(UIDList(UIDRef(db, frame))), kSuccess);

    // A new document starts without the red swatch and the added language, so the paste has to
    // bring them along and point the attributes at the new objects.
    UIDRef other = session.NewDocument(DocumentSetup{});
    Database* odb = other.db;
    UIDList pasted;
    ASSERT_EQ(Scrap::Paste(UIDRef(odb, GetDocument(odb)->Spreads().front()), {}, false, &pasted), kSuccess);
    ASSERT_EQ(pasted.size(), 1u);
    Story* copy = odb->Get<Story>(TextModel::StoryOfFrame(odb, pasted[0]));
    ASSERT_NE(copy, nullptr);
    for (ClassID cls : {kTextAttrUnderlineColorBoss, kTextAttrStrikethruColorBoss}) {
        auto colour = copy->AttributeAt(0, cls);
        ASSERT_TRUE(colour.has_value()) << std::hex << cls.value;
        const UID uid = std::get<UIDValue>(*colour).uid;
        ASSERT_NE(uid, kInvalidUID);
        // Name and colour value are compared, since the swatch's UID in the target need not equal
        // the one in the source.
        EXPECT_EQ(odb->Get<Swatch>(uid)->GetName(), L"Red");
        EXPECT_EQ(odb->Get<Swatch>(uid)->Hex(), L"#FF0000");
    }
    EXPECT_EQ(std::get<int32_t>(*copy->AttributeAt(0, kTextAttrUnderlineModeBoss)), 1);
    auto lang = copy->AttributeAt(0, kTextAttrLanguageBoss);
    ASSERT_TRUE(lang.has_value());
    EXPECT_EQ(std::get<UIDValue>(*lang).uid, TextModel::FindLanguage(odb, 0x0120));
    // Needed beside the line above: if the language were missing, both sides there could be
    // kInvalidUID and still compare equal.
    EXPECT_NE(std::get<UIDValue>(*lang).uid, kInvalidUID);
}

// The counter is read without naming a document. The tests compare only its direction, not by how
// much it grows.
TEST_F(LanguagesTest, SwatchesVersionMovesWithListsColoursAndUndo)
{
    const uint64_t start = TextModel::SwatchesVersion();
    UID blue = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Blue", Color::RGB(0, 0, 1), &blue), kSuccess);
    const uint64_t added = TextModel::SwatchesVersion();
    EXPECT_GT(added, start);
    EXPECT_EQ(db->Undo(), kSuccess);
    // Undo restores the old list but moves the version forward again, so anything that remembers
    // the number seen before the undo can tell that it is outdated.
    EXPECT_GT(TextModel::SwatchesVersion(), added);
}

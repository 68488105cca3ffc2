// The comparison of a document's styles with its styles master file.
#include "DeskSession.h"
#include "TernDocStylesCheck.h"
#include "TernIDs.h"

#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

namespace stylescomparetest {

namespace fs = boost::filesystem;
using host::AttributeSet;
using host::kSuccess;
using host::UID;

// Creates one style and hands back its UID. A failed creation is recorded with the style's name
// but does not stop the test, so the caller would then go on with the 0 that `out` starts from
// unless the command wrote to it.
UID AddStyle(host::Database* db, bool paragraph, const std::wstring& name, const AttributeSet& attrs)
{
    UID out = 0;
    EXPECT_EQ(host::TextCmds::NewStyle(db, paragraph, name, attrs, 0, 0, &out), kSuccess) << name;
    return out;
}

// Point size is the single attribute set, so whether two styles of one name are equal rests on
// this one number.
AttributeSet Size(double points)
{
    return {{host::kTextAttrPointSizeBoss, points}};
}

std::wstring NameOf(host::Database* db, UID style)
{
    return db->Get<host::Style>(style)->GetName();
}

// The master is saved and closed before the document under test is created, so Compare has nothing
// but the path to reach it by. The ASSERTs in SetUp matter: when one fails, googletest skips the
// test body, which could not run without `db`.
class StylesCompareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        masterPath = fs::path(desk.Repository().GetTempPath()) / "styles.indd";
        LxDocument master = desk.NewSavedDocument(masterPath);
        ASSERT_TRUE(master.IsValid());
        host::Database* m = master.GetUIDRef().db;
        AddStyle(m, true, L"Body", Size(10.0));
        AddStyle(m, true, L"Head", Size(10.0));
        AddStyle(m, true, L"Note", Size(8.0));
        // Has no counterpart in the document under test, and the expected report does not mention
        // it: a style that only the master holds is no finding.
        AddStyle(m, true, L"Only in master", Size(8.0));
        ASSERT_EQ(desk.session.SaveDocument(m), kSuccess);
        ASSERT_EQ(desk.session.CloseDocument(m), kSuccess);
        db = desk.session.NewDocument({}).db;
    }

    terntest::DeskSession desk;
    fs::path masterPath;
    host::Database* db = nullptr;
};

TEST_F(StylesCompareTest, MarksObsoleteAndModifiedStylesReportsThemAndDeletesTheMaster)
{
    AttributeSet tagged = Size(10.000000005); // within the tolerance; the tag attribute does not count
    tagged[tern::kOvLxDataTagTextAttrBoss] = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
    const UID body = AddStyle(db, true, L"Body", tagged);
    // Differs from the master's 10.0 by 2e-8 and must count as modified, while Body's 5e-9 must
    // not. The two values together pin the tolerance between those differences.
    const UID head = AddStyle(db, true, L"Head", Size(10.00000002));
    const UID note = AddStyle(db, true, L"***Note", Size(8.0)); // old mark, now equal
    // The fixture adds no such style to the master, so it is reported as obsolete, yet it has to
    // keep its name unmarked.
    const UID normal = AddStyle(db, true, L"NormalParagraphStyle", {});
    const UID old = AddStyle(db, true, L"Old", {});
    const UID oldMarked = AddStyle(db, true, L"***Old", {}); // takes the name "Old" would get
    // U+E00B separates the group from the style name. The mark goes in front of the whole path,
    // and the report prints the separator as " | ".
    const UID grouped = AddStyle(db, false, L"Group\uE00BHead", {});

    TernDocStylesCheck check(host::UIDRef(db, 0));
    ASSERT_TRUE(check.Compare(masterPath.wstring(), true));
    EXPECT_TRUE(check.HasObsoleteStyles());
    EXPECT_TRUE(check.HasModifiedStyles());
    // "***" marks an obsolete style and "!!!" a modified one. Note shows that an old mark comes
    // off once the style equals the master's again.
    const struct {
        UID style;
        const wchar_t* name;
    } names[] = {{body, L"Body"},         {head, L"!!!Head"},           {note, L"Note"},
                 {normal, L"NormalParagraphStyle"}, {old, L"Old"}, {oldMarked, L"***Old"},
                 {grouped, L"***Group\uE00BHead"}};
    for (const auto& n : names)
        EXPECT_EQ(NameOf(db, n.style), n.name);
    EXPECT_EQ(check.BuildReport(), L"Obsolete paragraph styles:\n"
                                   L"    NormalParagraphStyle\n"
                                   L"    Old\n"
                                   L"    ***Old\n" // its unmarked name was taken
                                   L"Obsolete character styles:\n"
                                   L"    Group | Head\n"
                                   L"Modifyed paragraph styles:\n"
                                   L"    Head\n");
    EXPECT_EQ(desk.session.Documents().size(), 1u); // the master is closed
}

TEST_F(StylesCompareTest, AMissingOrUnreadableMasterVerifiesNothingAndChangesNothing)
{
    const UID note = AddStyle(db, true, L"***Note", Size(8.0));
    // The first path names no file at all; the second exists but is the folder that holds the
    // master, so it cannot be read as a document.
    for (const fs::path& path : {masterPath.parent_path() / "absent.indd", masterPath.parent_path()}) {
        TernDocStylesCheck check(host::UIDRef(db, 0));
        EXPECT_FALSE(check.Compare(path.wstring(), true)) << path;
        EXPECT_FALSE(check.HasObsoleteStyles() || check.HasModifiedStyles());
        EXPECT_EQ(check.BuildReport(), L"");
    }
    // A comparison that ran would have taken this mark off, as the first test shows for the same
    // style, so the kept name proves that nothing was renamed.
    EXPECT_EQ(NameOf(db, note), L"***Note");
    EXPECT_TRUE(fs::exists(masterPath));
}

} // namespace stylescomparetest

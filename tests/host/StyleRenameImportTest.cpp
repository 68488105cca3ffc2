// Renaming a style, and importing another document's styles over same-named ones.
#include "app/Session.h"
#include "model/Swatch.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace stylerenameimporttest {

using host::AttributeSet;
using host::kSuccess;
using host::UID;
namespace TextCmds = host::TextCmds;
namespace TextModel = host::TextModel;

// Members are initialised in this order and destroyed in reverse: the home exists before the
// session starts and outlasts it, and the documents are made from a session that is already built.
// Reordering the members would break this.
struct TwoDocuments {
    terntest::TempHome home;
    host::Session session;
    host::Database* to = session.NewDocument({}).db;
    host::Database* from = session.NewDocument({}).db;
};

TEST(HostStyleRename, RenamesAndRefusesATakenOrEmptyName)
{
    TwoDocuments d;
    UID body = 0, head = 0;
    ASSERT_EQ(TextCmds::NewStyle(d.to, true, L"Body", {}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(d.to, true, L"Head", {}, 0, 0, &head), kSuccess);
    EXPECT_EQ(TextCmds::RenameStyle(host::UIDRef(d.to, body), L"***Body"), kSuccess);
    EXPECT_EQ(d.to->Get<host::Style>(body)->GetName(), L"***Body");
    // Compared without case, "head" collides with the existing "Head".
    EXPECT_NE(TextCmds::RenameStyle(host::UIDRef(d.to, body), L"head"), kSuccess); // taken, case ignored
    EXPECT_NE(TextCmds::RenameStyle(host::UIDRef(d.to, body), L""), kSuccess);
    // Both refused calls leave the earlier name in place.
    EXPECT_EQ(d.to->Get<host::Style>(body)->GetName(), L"***Body");
    EXPECT_EQ(TextModel::FindStyleByName(d.to, L"***Body", true), body);
}

TEST(HostStyleImport, ReplacesSameNamedStylesAddsOthersAndMatchesNamedObjects)
{
    TwoDocuments d;
    UID red = 0, group = 0, srcBody = 0, srcNote = 0, dstBody = 0, srcSmall = 0;
    ASSERT_EQ(TextCmds::NewColorSwatch(d.from, L"Red", host::Color::RGB(1, 0, 0), &red), kSuccess);
    // The target gets its own "Red". Its UID is not kept, so the check further down finds the
    // swatch by name.
    ASSERT_EQ(TextCmds::NewColorSwatch(d.to, L"Red", host::Color::RGB(1, 0, 0)), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(d.from, true, L"Body", {{host::kTextAttrPointSizeBoss, 11.0}}, 0, 0, &srcBody),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(d.from, true, L"Notes", 0, &group), kSuccess);
    // Note points at two objects by UID, the colour Red and the style Body. Those UIDs belong to
    // the source document, so the import has to translate them to the target's objects.
    ASSERT_EQ(TextCmds::NewStyle(d.from, true, L"Note", {{host::kTextAttrColorBoss, host::UIDValue{red}}}, srcBody,
                                 group, &srcNote),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(d.from, false, L"Small", {{host::kTextAttrPointSizeBoss, 7.0}}, 0, 0, &srcSmall),
              kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(d.to, true, L"Body", {{host::kTextAttrPointSizeBoss, 20.0}}, 0, 0, &dstBody), kSuccess);

    ASSERT_EQ(TextCmds::ImportStyles(d.to, d.from, true, false), kSuccess);
    EXPECT_EQ(TextModel::FindStyleByPath(d.to, L"Body", true), dstBody); // replaced in place
    // The target's Body keeps its UID, so references to it stay valid, but its size goes from 20
    // to the source's 11.
    EXPECT_EQ(std::get<double>(d.to->Get<host::Style>(dstBody)->Attributes().at(host::kTextAttrPointSizeBoss)), 11.0);
    const UID note = TextModel::FindStyleByPath(d.to, L"Notes/Note", true);
    ASSERT_NE(note, 0u);
    // The based-on link now names the target's Body, not the source UID.
    EXPECT_EQ(d.to->Get<host::Style>(note)->BasedOn(), dstBody);
    const auto& color = std::get<host::UIDValue>(d.to->Get<host::Style>(note)->Attributes().at(host::kTextAttrColorBoss));
    EXPECT_EQ(color.uid, TextModel::FindSwatchByName(d.to, L"Red"));
    EXPECT_EQ(TextModel::FindStyleByName(d.to, L"Small", false), 0u); // character styles not asked for

    // The flags are swapped: the first call took paragraph styles only, this one takes character
    // styles only, which brings in Small.
    ASSERT_EQ(TextCmds::ImportStyles(d.to, d.from, false, true), kSuccess);
    EXPECT_NE(TextModel::FindStyleByName(d.to, L"Small", false), 0u);
    // A document cannot be its own source.
    EXPECT_NE(TextCmds::ImportStyles(d.to, d.to, true, true), kSuccess);
}

// A value that names no object (0) is taken over as it is; a named object the target lacks
// is dropped. Importing a document's styles into an equal document changes no root style.
TEST(HostStyleImport, KeepsValuesThatNameNoObject)
{
    TwoDocuments d;
    UID blue = 0, srcBody = 0;
    // Only the source gets "Blue", so the import finds no swatch of that name in the target.
    ASSERT_EQ(TextCmds::NewColorSwatch(d.from, L"Blue", host::Color::RGB(0, 0, 1), &blue), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(d.from, true, L"Body",
                                 {{host::kTextAttrColorBoss, host::UIDValue{blue}},
                                  {host::kTextAttrUnderlineColorBoss, host::UIDValue{0}}},
                                 0, 0, &srcBody),
              kSuccess);
    const UID root = TextModel::GetWorkspace(d.to)->RootParaStyle();
    // A copy, not a reference: a reference would follow any change the import made and the
    // comparison could not fail.
    const AttributeSet before = d.to->Get<host::Style>(root)->Attributes();

    ASSERT_EQ(TextCmds::ImportStyles(d.to, d.from, true, true), kSuccess);
    EXPECT_EQ(d.to->Get<host::Style>(root)->Attributes(), before);
    const UID body = TextModel::FindStyleByName(d.to, L"Body", true);
    ASSERT_NE(body, 0u);
    const AttributeSet& attrs = d.to->Get<host::Style>(body)->Attributes();
    EXPECT_EQ(attrs.count(host::kTextAttrColorBoss), 0u); // no "Blue" in the target
    // Presence is asserted first because at() throws on a missing key. A stored 0 and an absent
    // attribute are different results here.
    ASSERT_EQ(attrs.count(host::kTextAttrUnderlineColorBoss), 1u);
    EXPECT_EQ(std::get<host::UIDValue>(attrs.at(host::kTextAttrUnderlineColorBoss)).uid, 0u);
}

} // namespace stylerenameimporttest

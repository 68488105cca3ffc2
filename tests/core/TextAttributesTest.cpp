// The data-tag and insertion-point text attributes and their attribute reports.
#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernInsPointDataAttr.h"
#include "OwnProcess.h"
#include "TempHome.h"
#include "TernIDs.h"

#include "app/Session.h"
#include "model/AttrReport.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "ui/StringTables.h"

#include "TernCoreInProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace attrtest {

// The attribute stands alone until ApplyAttributes puts it on text. Note the argument order: node,
// then object type, then object id.
host::PlugInAttr DataTag(const std::wstring& name, int32_t nodeId, int32_t type, int32_t id)
{
    host::PlugInAttr attr = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
    host::QueryAs<IOvLxDataTagTextAttr>(attr.boss.get())->Set(name, nodeId, type, id);
    return attr;
}

host::PlugInAttr InsPoint(int32_t value)
{
    host::PlugInAttr attr = host::MakePlugInAttr(tern::kTernInsPointAttrBoss);
    host::QueryAs<ITernInsPointDataAttr>(attr.boss.get())->SetInsPoint(value);
    return attr;
}

// A story of "0123456789": a tag with node 1 on [1, 3), node 0 on [4, 5), insertion point
// 0 at 6, insertion point 3 at 8.
host::UIDRef NewTaggedStory(host::Session& session)
{
    // The returned reference points into this session's database, so the caller must keep the
    // session alive while using it.
    host::UIDRef doc = session.NewDocument();
    host::UID uid = host::kInvalidUID;
    EXPECT_EQ(host::TextCmds::NewStory(doc.db, &uid), host::kSuccess);
    host::UIDRef story(doc.db, uid);
    EXPECT_EQ(host::TextCmds::InsertText(story, 0, L"0123456789"), host::kSuccess);
    host::PlugInAttr lead = DataTag(L"Lead", 1, 6, 21);
    // A fourth value only a stored attribute carries.
    host::HostStream form;
    // The stored form is the name followed by four integers: node 1, object type 6, object id 21
    // and the fourth value 9. ExpectTaggedStory reads them back through the getters in that order.
    std::wstring name = L"Lead";
    int32_t values[] = {1, 6, 21, 9};
    form.XferWString(name);
    for (int32_t& v : values) form.XferInt(v);
    // Loading replaces what DataTag set, and it has to come before the apply so that the text gets
    // the attribute with the 9.
    lead.boss->ReadPersistentState(tern::kOvLxDataTagTextAttrImpl, form.Buffer());
    EXPECT_EQ(host::TextCmds::ApplyAttributes(story, 1, 2, {{tern::kOvLxDataTagTextAttrBoss, lead}}), host::kSuccess);
    // Node 0 here and insertion point 0 below are the negative cases: the attribute is on the text
    // but must show no adornment.
    EXPECT_EQ(host::TextCmds::ApplyAttributes(story, 4, 1, {{tern::kOvLxDataTagTextAttrBoss, DataTag(L"Body", 0, 6, 21)}}),
              host::kSuccess);
    EXPECT_EQ(host::TextCmds::ApplyAttributes(story, 6, 1, {{tern::kTernInsPointAttrBoss, InsPoint(0)}}), host::kSuccess);
    EXPECT_EQ(host::TextCmds::ApplyAttributes(story, 8, 1, {{tern::kTernInsPointAttrBoss, InsPoint(3)}}), host::kSuccess);
    return story;
}

// The story's attributes and adornments, as the first process made them.
void ExpectTaggedStory(const host::UIDRef& ref)
{
    const host::Story* story = host::TextModel::GetStory(ref.db, ref.uid);
    ASSERT_NE(story, nullptr);
    const host::AdornmentList tagMark = {{tern::kOvLxTagMarkAdornmentBoss, tern::kOvLxDataTagTextAttrBoss}};
    const host::AdornmentList insPoint = {{tern::kTernInsPointAdornmentBoss, tern::kTernInsPointAttrBoss}};
    const host::AdornmentList none;
    // The index is the character position. The tag on [1, 3) marks 1 and 2, and insertion point 3
    // marks 8; positions 4 and 6 carry attributes with value 0 and stay bare.
    const host::AdornmentList expected[] = {none, tagMark, tagMark, none, none, none, none, none, insPoint, none};
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(host::AdornmentsAt(*story, i), expected[i]) << i;

    const host::TextRun* run = story->CharStrand().RunAt(1);
    // get_if gives null when the value is of another kind, so the ASSERT below stops before a bad
    // dereference.
    const auto* attr = std::get_if<host::PlugInAttr>(&run->attrs.at(tern::kOvLxDataTagTextAttrBoss));
    ASSERT_TRUE(attr && attr->boss);
    host::InterfacePtr<IOvLxDataTagTextAttr> tag(host::QueryAs<IOvLxDataTagTextAttr>(attr->boss.get()));
    EXPECT_EQ(tag->GetTagName(), L"Lead");
    EXPECT_EQ(tag->GetNodeId(), 1);
    EXPECT_EQ(tag->GetObjectType(), 6);
    EXPECT_EQ(tag->GetObjectId(), 21);
    // Set has no parameter for this value, so 9 can only have come through the stored form.
    EXPECT_EQ(tag->GetFourthValue(), 9);
    run = story->CharStrand().RunAt(8);
    attr = std::get_if<host::PlugInAttr>(&run->attrs.at(tern::kTernInsPointAttrBoss));
    ASSERT_TRUE(attr && attr->boss);
    EXPECT_EQ(host::QueryAs<ITernInsPointDataAttr>(attr->boss.get())->GetInsPoint(), 3);
}

} // namespace attrtest

using namespace attrtest;

// The base tag is Lead, 5, 6, 21. The second case changes only the name and must stay equal; each
// of the last three changes one number and must not.
TEST(CoreTextAttributes, DataTagsEqualByNodeObjectTypeAndId)
{
    terntest::RegisterTernCoreInProcess();
    host::Session session;
    struct Case {
        const wchar_t* name;
        int32_t node, type, id;
        bool equal;
    };
    const Case cases[] = {
        {L"Lead", 5, 6, 21, true},  {L"Other", 5, 6, 21, true}, {L"Lead", 4, 6, 21, false},
        {L"Lead", 5, 7, 21, false}, {L"Lead", 5, 6, 22, false},
    };
    host::PlugInAttr base = DataTag(L"Lead", 5, 6, 21);
    host::InterfacePtr<IOvLxDataTagTextAttr> a(host::QueryAs<IOvLxDataTagTextAttr>(base.boss.get()));
    for (const Case& c : cases) {
        host::PlugInAttr other = DataTag(c.name, c.node, c.type, c.id);
        host::InterfacePtr<IOvLxDataTagTextAttr> b(host::QueryAs<IOvLxDataTagTextAttr>(other.boss.get()));
        // Compared both ways round, since equality has to be symmetric.
        EXPECT_EQ(a->IsEqual(*b.get()), c.equal) << c.node << " " << c.type << " " << c.id;
        EXPECT_EQ(b->IsEqual(*a.get()), c.equal);
    }
    // Set keeps the fourth value.
    host::HostStream form;
    std::wstring name = L"x";
    int32_t values[] = {1, 2, 3, 4};
    form.XferWString(name);
    for (int32_t& v : values) form.XferInt(v);
    base.boss->ReadPersistentState(tern::kOvLxDataTagTextAttrImpl, form.Buffer());
    // The 9 is the object id, the last of the four arguments, so the fourth value keeps the 4
    // loaded just before. a and base share one object, which is why a sees the loaded state.
    a->Set(L"y", 7, 8, 9);
    EXPECT_EQ(a->GetFourthValue(), 4);
    EXPECT_EQ(a->GetTagName(), L"y");
}

TEST(CoreTextAttributes, ReportsDescribeAndAdornTaggedText)
{
    terntest::RegisterTernCoreInProcess();
    host::Session session;
    ExpectTaggedStory(NewTaggedStory(session));

    std::wstring text = L"Tag: ";
    // The temporary attribute is gone after this statement; from then on only report refers to its
    // object.
    host::InterfacePtr<host::IAttrReport> report(
        host::QueryAs<host::IAttrReport>(DataTag(L"Lead", 1, 6, 21).boss.get()));
    ASSERT_TRUE(report);
    // The description is added behind the text already there, so the prefix must survive.
    report->AppendDescription(text);
    EXPECT_EQ(text, L"Tag: " + host::TranslateKey(L"0x186200kLxAttrDescrStringKey"));
    host::InterfacePtr<host::IAttrReport> pointReport(host::QueryAs<host::IAttrReport>(InsPoint(2).boss.get()));
    ASSERT_TRUE(pointReport);
    text.clear();
    pointReport->AppendDescription(text);
    EXPECT_EQ(text, L"");
    report->AddAdornments(nullptr); // no list: nothing happens
}

// Both attributes survive a save, and a reopen in a process that did not make them.
TEST(CoreTextAttributes, SurviveSaveAndReopenInASecondProcess)
{
    terntest::RegisterTernCoreInProcess();
    constexpr const char* kSaved = "TERN_TEST_TAGGED_DOCUMENT";
    // The variable decides the role. The first run finds it unset, saves a document and starts the
    // second process, which inherits the path and takes this branch.
    if (const char* saved = std::getenv(kSaved)) {
        if (!terntest::InOwnProcess()) return;
        host::Session session;
        host::UIDRef doc = session.OpenDocument(saved);
        ASSERT_FALSE(doc.IsNull());
        host::UID story = host::kInvalidUID;
        // Only the path is handed over, not the UID, so the story is found again by its text.
        for (host::UID uid : doc.db->AllUIDs())
            if (const host::Story* s = host::TextModel::GetStory(doc.db, uid); s && s->WideText() == L"0123456789")
                story = uid;
        ASSERT_NE(story, host::kInvalidUID);
        ExpectTaggedStory(host::UIDRef(doc.db, story));
        return;
    }
    terntest::TempHome home;
    const std::string file = (home.Path() / "tagged.indd").string();
    {
        // The inner block ends the session before the second process opens the file, while home
        // lives on outside it and keeps the folder until that process is done.
        host::Session session;
        host::UIDRef story = NewTaggedStory(session);
        ASSERT_EQ(session.SaveDocumentAs(story.db, file), host::kSuccess);
    }
    setenv(kSaved, file.c_str(), 1);
    EXPECT_FALSE(terntest::InOwnProcess()); // the second process checks the document
    // Left set, it would send a repeated run in this process into the reopening branch.
    unsetenv(kSaved);
}

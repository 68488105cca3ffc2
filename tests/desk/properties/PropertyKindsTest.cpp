// The property kinds over items built from server records, against the demo store's
// master data (and scripted answers where a case needs other data), for users holding
// different privileges: which rows each kind shows, their values and choices, and which
// of them the user may edit.
#include "PropertyTestSupport.h"
#include "TernObjectPropertyAd.h"
#include "TernObjectPropertyBinary.h"
#include "TernObjectPropertyDepartment.h"
#include "TernObjectPropertyDocument.h"
#include "TernObjectPropertyEI.h"
#include "TernObjectPropertyFolder.h"
#include "TernObjectPropertyGroupInstance.h"
#include "TernObjectPropertyLibrary.h"
#include "TernObjectPropertyMgr.h"
#include "TernObjectPropertyPage.h"
#include "TernObjectPropertyPublication.h"
#include "TernObjectPropertyPublicationInstance.h"
#include "TernObjectPropertyRealFunctionObject.h"
#include "TernObjectPropertySketch.h"
#include "TernObjectPropertyTask.h"
#include "TernObjectPropertyUser.h"

#include <gtest/gtest.h>

namespace propertykindstest {

using namespace propertytest;
using KeyList = std::vector<std::string>;

TEST(PropertyKinds, RegistryFilesOneKindPerCode)
{
    PropertyDesk desk;
    TernObjectPropertyMgr& registry = TernObjectPropertyMgr::GetInstance();
    for (int code : {0, 11, 15, 17, 19, -1})
        EXPECT_EQ(registry.Find(code), nullptr) << code;
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 18}) {
        TernObjectProperty* kind = registry.Find(code);
        // Stops the test here on null, because the next lines use the pointer. The check after it
        // makes sure that a kind is filed under the same code it reports itself.
        ASSERT_NE(kind, nullptr) << code;
        EXPECT_EQ(kind->GetObjectKind(), code);
        EXPECT_FALSE(kind->GetTitle().empty());
        EXPECT_EQ(kind->CanImport(), false) << code; // the demo user lacks 1090
    }
}

TEST(PropertyKinds, CommonRowsFollowPrivilege1007)
{
    struct Case {
        TernObjectProperty* kind;
        Record record;
        KeyList keys;
    };
    // The kinds are created once and used in both passes, while the desk and with it the user's
    // privileges change. A kind that remembered editability from the first pass would fail in the
    // second.
    TernObjectPropertyUser user;
    TernObjectPropertyDepartment department;
    TernObjectPropertyPublicationInstance instance;
    TernObjectPropertyRealFunctionObject function;
    for (bool privileged : {false, true}) {
        // Both arms of the conditional need the same type, so the empty list is written out as a
        // vector too. The desk lives for one pass and takes its privileges with it.
        PropertyDesk desk(privileged ? std::vector<int>{1007} : std::vector<int>{});
        Case cases[] = {
            {&user, Record(13, 5).Text(3, L"demo").Text(4, L"Demo User"),
                {"User.ItemId", "User.ItemName", "User.Login"}},
            {&department, Record(14, 3).Text(3, L"Desk"), {"Department.ItemId", "Department.ItemName"}},
            {&instance, Record(3, 40).Text(2, L"Notes"),
                {"InstancePub.ItemId", "InstancePub.ItemName", "InstancePub.Observations"}},
            {&function, Record(4, 501).Text(2, L"Notes"),
                {"ObjFunc.ItemId", "ObjFunc.ItemName", "ObjFunc.Observations"}},
        };
        for (Case& c : cases) {
            const std::vector<TernProperty> rows = Rows(*c.kind, c.record.Item());
            const KeyList keys = Keys(rows);
            // Stops before the slice below would run past the end of the keys. Just the leading
            // rows are compared, since some kinds add rows of their own after the common ones.
            ASSERT_GE(keys.size(), c.keys.size());
            EXPECT_EQ(KeyList(keys.begin(), keys.begin() + static_cast<long>(c.keys.size())), c.keys);
            // The id row stays read-only with and without the privilege; the name row directly
            // after it is the one that follows privilege 1007.
            EXPECT_FALSE(rows[0].IsEditable()) << c.keys[0];
            EXPECT_EQ(rows[1].IsEditable(), privileged) << c.keys[1];
            // The third common row differs by kind: the user has a login there and the department
            // has no third row, so the notes are checked only where the key says so. They have to
            // be a field of several lines.
            if (c.keys.size() > 2 && c.keys[2].find("Observations") != std::string::npos) {
                EXPECT_FALSE(rows[2].IsSingleLine());
                EXPECT_EQ(rows[2].GetTextValue(), L"Notes");
            }
        }
        // A record without any text still gives the same two rows, so rows depend on the kind of
        // item and not on whether a value is filled in. The folder kind below gets an item of
        // another kind and shows nothing.
        EXPECT_EQ(Keys(Rows(department, Record(14, 3).Item())), KeyList({"Department.ItemId", "Department.ItemName"}));
        TernObjectPropertyFolder folder;
        EXPECT_TRUE(Rows(folder, Record(14, 3).Item()).empty());
    }
}

TEST(PropertyKinds, AuxDataAndChannelRows)
{
    TernObjectPropertyPublicationInstance kind;
    // Aux data in field 16 (shown and editable, shown read-only, hidden), channels in 27 out
    // of id order.
    const Record record = Record(3, 40)
                              .Aux(16, 1, L"Edition", true, true, L"Morning")
                              .Aux(16, 2, L"Region", true, false)
                              .Aux(16, 3, L"Secret", false, true)
                              .Channel(27, 9, L"Web", true)
                              .Channel(27, 4, L"Print", false);
    for (bool privileged : {false, true}) {
        // Privilege 1093 is held in both passes and only 1007 changes. The channel rows are
        // read-only in the first pass, which shows that 1093 alone is not enough for them.
        PropertyDesk desk(privileged ? std::vector<int>{1007, 1093} : std::vector<int>{1093});
        const std::vector<TernProperty> rows = Rows(kind, record.Item());
        const KeyList keys = Keys(rows);
        // Skips the three common rows and takes the four after them. Hidden aux data 3 must be
        // missing, and the channels come in the order 4, 9 although the record lists 9 first.
        const KeyList tail(keys.begin() + 3, keys.begin() + 7);
        EXPECT_EQ(tail,
            KeyList({"InstancePub.AuxData1", "InstancePub.AuxData2", "InstancePub.Channel4", "InstancePub.Channel9"}));
        const TernProperty* edition = Find(rows, "InstancePub.AuxData1");
        ASSERT_NE(edition, nullptr);
        EXPECT_TRUE(edition->IsAuxData());
        EXPECT_EQ(edition->GetAuxDataId(), 1);
        EXPECT_EQ(edition->GetLabel(), L"Edition");
        EXPECT_EQ(edition->GetTextValue(), L"Morning");
        EXPECT_EQ(edition->IsEditable(), privileged);
        EXPECT_FALSE(Find(rows, "InstancePub.AuxData2")->IsEditable()); // its definition's flag
        EXPECT_EQ(Find(rows, "InstancePub.Channel4")->GetLabel(), L"Channel Print");
        EXPECT_EQ(Find(rows, "InstancePub.Channel9")->GetBoolValue(), true);
        EXPECT_EQ(Find(rows, "InstancePub.Channel4")->IsEditable(), privileged); // 1093 on top of 1007
        // A key whose aux-data id is no number, or one the item lacks.
        EXPECT_EQ(kind.IsPropertyEditable("InstancePub.AuxDatax", record.Item().Get()), privileged);
        // The item has aux data 1, 2 and 3, so for 77 there is no definition whose flag could
        // forbid editing. Privilege 1007 then decides alone, as it does for the key with the
        // unreadable id.
        EXPECT_EQ(kind.IsPropertyEditable("InstancePub.AuxData77", record.Item().Get()), privileged);
    }
}

TEST(PropertyKinds, AdvertRowsFollowTheCommonRule)
{
    TernObjectPropertyAd ad;
    TernObjectPropertyBinary binary;
    // An advert of configuration 1 with a value for the second of its three definitions.
    SoapData value(4);
    // The value names its definition by id, 32, and carries the label and the text that the row
    // has to show.
    value.SetInt(0, 32);
    value.SetString(1, L"Def B");
    value.SetString(2, L"Blue");
    value.SetInt(3, 1);
    for (bool privileged : {false, true}) {
        PropertyDesk desk(privileged ? std::vector<int>{1007} : std::vector<int>{});
        // All three definitions belong to configuration 1, but the advert has a value for 32
        // alone. One extra row is expected for that value, and none for 31 or 33.
        terntest::DeskServer().Queue(
            181, ListAnswer(7, {{"i:31", "i:1", "s:Def A"}, {"i:32", "i:1", "s:Def B"}, {"i:33", "i:1", "s:Def C"}}));
        SOBase advert(9, nullptr, 16);
        advert.SetInt(1, 600);
        advert.SetString(4, L"AD-1");
        advert.SetInt(13, 2);
        advert.SetInt(15, 1);
        advert.AddRecordToField(10, value);
        const TernItemRef item = TernItem::Create(9, advert);
        const std::vector<TernProperty> rows = Rows(ad, item);
        EXPECT_EQ(Keys(rows),
            KeyList({"Ad.ItemId", "Ad.ItemName", "Ad.Code", "Ad.HUnit", "Ad.Width", "Ad.VUnit", "Ad.Height", "Ad.File",
                "Ad.Observations", "Ad.Folio", "Ad.Color", "Ad.OddEven", "Ad.field_1"}));
        EXPECT_EQ(Find(rows, "Ad.field_1")->GetLabel(), L"Def B");
        EXPECT_EQ(Find(rows, "Ad.field_1")->GetTextValue(), L"Blue");
        EXPECT_EQ(Find(rows, "Ad.OddEven")->GetChoiceText(), L"Even");
        // Privilege 1007 opens the code, the width and the row made from a definition alike, but
        // not the id, which stays read-only in both passes.
        EXPECT_FALSE(Find(rows, "Ad.ItemId")->IsEditable());
        for (const char* key : {"Ad.Code", "Ad.Width", "Ad.field_1"})
            EXPECT_EQ(Find(rows, key)->IsEditable(), privileged) << key;
        // Each kind shows nothing of another kind's item.
        EXPECT_TRUE(Rows(binary, item).empty());
        // The check in the other direction: a binary's record given to the advert kind. Rows are
        // made only when the kind of the item fits, so passing a wrong item gives an empty list.
        EXPECT_TRUE(Rows(ad, Record(16, 900).Item()).empty());
    }
}

TEST(PropertyKinds, BinaryFileTypeAndStageRows)
{
    TernObjectPropertyBinary binary;
    const Record record = Record(16, 900).Text(3, L"photo").Text(5, L"photo.jpg").Text(8, L"ana").Int(14, 8).Int(15, 3);
    struct Case {
        std::vector<int> privileges;
        bool type, stage;
    };
    // Both rows need 1007 plus a privilege of their own: 1130 for the file type and 1129 for the
    // stage. The first case holds both special privileges without 1007 and may edit neither row.
    const Case cases[] = {{{1130, 1129}, false, false}, {{1007, 1130}, true, false}, {{1007, 1129}, false, true}};
    for (const Case& c : cases) {
        PropertyDesk desk(c.privileges);
        const std::vector<TernProperty> rows = Rows(binary, record.Item());
        EXPECT_EQ(Keys(rows),
            KeyList({"Binary.ItemId", "Binary.ItemName", "Binary.Checkoutby", "Binary.FileName",
                "Binary.ID_BINFILETYPE", "Binary.Stage"}));
        const std::map<std::string, bool> editable = Editable(rows);
        EXPECT_EQ(editable.at("Binary.ID_BINFILETYPE"), c.type);
        EXPECT_EQ(editable.at("Binary.Stage"), c.stage);
        // Who has the binary checked out and its file name are shown for information and stay
        // read-only in all three cases.
        EXPECT_FALSE(editable.at("Binary.Checkoutby"));
        EXPECT_FALSE(editable.at("Binary.FileName"));
        EXPECT_EQ(ChoiceIds(Find(rows, "Binary.ID_BINFILETYPE")), std::vector<int>({3, 4, 5}));
        // This row asks to be reloaded once its change is committed. The flag belongs to the
        // property, so it is there whatever the user may edit.
        EXPECT_TRUE(Find(rows, "Binary.ID_BINFILETYPE")->ReloadAfterCommit());
        EXPECT_EQ(Find(rows, "Binary.Stage")->GetChoiceText(), L"Approved");
    }
}

TEST(PropertyKinds, EiRowsStagesAndPrivileges)
{
    TernObjectPropertyEI kind;
    // Field 11 takes the configuration and field 4 the stage; the rest is the same for all cases.
    // A configuration of 0 means that the item has none.
    const auto ei = [](int ce, int stage) {
        return Record(6, 21).Text(8, L"Lead").Int(3, 101).Int(4, stage).Int(11, ce).Int(22, 1);
    };
    {
        PropertyDesk desk({1100});
        const std::vector<TernProperty> rows = Rows(kind, ei(0, 4).Item());
        // Without a configuration there is nothing to choose a type or schema from, so both rows
        // are left out. The stage row stays, with the blank as its one choice.
        EXPECT_EQ(Find(rows, "Ei.Type"), nullptr);
        EXPECT_EQ(Find(rows, "Ei.Schema"), nullptr);
        EXPECT_EQ(ChoiceIds(Find(rows, "Ei.Stage")), std::vector<int>({0}));
        // The blank is a single space and not an empty text, because the choice combo leaves out
        // choices whose text is empty.
        EXPECT_EQ(Find(rows, "Ei.Stage")->GetChoices()[0].text, L" ");
        // 1100 alone: the stage is editable, the name is not.
        EXPECT_TRUE(Find(rows, "Ei.Stage")->IsEditable());
        EXPECT_FALSE(Find(rows, "Ei.ItemName")->IsEditable());
    }
    {
        PropertyDesk desk({1007});
        // The demo configuration allows Writing (4) -> Ready (5) only.
        std::vector<TernProperty> rows = Rows(kind, ei(1, 4).Item());
        EXPECT_EQ(Keys(rows),
            KeyList({"Ei.ItemId", "Ei.ItemName", "Ei.Type", "Ei.Stage", "Ei.Schema", "Ei.InstancePub",
                "Ei.CheckedoutBy", "Ei.LastCheckinDate", "Ei.CreatedBy", "Ei.CreationDate", "Ei.ContentsSequence",
                "Ei.Observations", "Ei.IsTemplate"}));
        // The list holds the item's present stage and the stages it may move to. From 4 the one
        // valid move leads to 5, giving 4 and 5; from 5 no move leads on, so below only 5 is left.
        EXPECT_EQ(ChoiceIds(Find(rows, "Ei.Stage")), std::vector<int>({4, 5}));
        EXPECT_EQ(Find(rows, "Ei.Type")->GetChoiceText(), L"News");
        EXPECT_EQ(Find(rows, "Ei.Schema")->GetChoiceText(), L"Story");
        EXPECT_FALSE(Find(rows, "Ei.Stage")->IsEditable()); // 1007 without 1100
        EXPECT_TRUE(Find(rows, "Ei.ItemName")->IsEditable());
        rows = Rows(kind, ei(1, 5).Item());
        EXPECT_EQ(ChoiceIds(Find(rows, "Ei.Stage")), std::vector<int>({5})); // its own stage only
    }
    {
        PropertyDesk desk({1007, 1100, 1093});
        // Has to be queued before the rows are built, since building them is what asks for the
        // valid moves. With the command failed the stage list is empty and lacks even the present
        // stage, unlike stage 5 above, where moves are known but none fits.
        terntest::DeskServer().Queue(276, ErrorAnswer()); // the configuration has no valid-move record then
        const std::vector<TernProperty> rows = Rows(kind, ei(1, 4).Channel(28, 2, L"Web", true).Item());
        EXPECT_TRUE(ChoiceIds(Find(rows, "Ei.Stage")).empty()); // no valid moves at all: none
        // These rows stay read-only although the user holds all three privileges, so no mix of
        // 1007, 1100 and 1093 opens them.
        for (const char* key : {"Ei.CheckedoutBy", "Ei.LastCheckinDate", "Ei.InstancePub", "Ei.CreatedBy",
                 "Ei.CreationDate", "Ei.ContentsSequence", "Ei.IsTemplate"})
            EXPECT_FALSE(Find(rows, key)->IsEditable()) << key;
        // This kind keeps its channels in field 28, while the publication instance has them in 27.
        // The editing rule is the same: 1007 together with 1093.
        EXPECT_TRUE(Find(rows, "Ei.Channel2")->IsEditable());
        EXPECT_TRUE(Find(rows, "Ei.Observations")->IsEditable());
    }
}

TEST(PropertyKinds, PageTemplateStageAndGutters)
{
    TernObjectPropertyPage kind;
    // A page in stage 2 (field 3) of the given configuration (field 12). The gutters are stored in
    // thousandths, so 4500 and 250 have to show as 4.5 and 0.25.
    const auto page = [](int ce) {
        return Record(5, 11).Int(3, 2).Int(12, ce).Int(16, 1).Int(24, 4500).Int(25, 250).Text(21, L"Tpl");
    };
    {
        // Configuration 1 with its flag set; stages whose order differs from their ids.
        PropertyDesk desk({1007, 104});
        // The last value of this answer is the configuration's flag, 1 here and 0 in the demo
        // data. It decides whether a page with a configuration has a template row at all.
        terntest::DeskServer().Queue(7, ListAnswer(16, {{"i:1", "s:Daily CE", "i:0", "i:1"}}));
        // The last number of each entry is its place in the order: Closed 1, Proof 2, Layout 3. It
        // differs from the order of the ids on purpose, so that sorting by id would be noticed.
        terntest::DeskServer().Queue(145,
            ListAnswer(4,
                {{"i:2", "s:Layout", "i:0", "i:3"}, {"i:3", "s:Closed", "i:0", "i:1"}, {"i:6", "s:Proof", "i:0", "i:2"},
                    {"i:7", "s:Gone", "i:0", "i:0"}}));
        // Two valid moves in configuration 1, from stage 2 to 3 and from 2 to 6. No move leads to
        // stage 7, so it must not be offered.
        terntest::DeskServer().Queue(275, ListAnswer(3, {{"i:1", "i:2", "i:3"}, {"i:1", "i:2", "i:6"}}));
        std::vector<TernProperty> rows = Rows(kind, page(1).Item());
        ASSERT_NE(Find(rows, "Page.Template"), nullptr);
        EXPECT_EQ(Find(rows, "Page.Template")->GetTextValue(), L"Tpl");
        EXPECT_FALSE(Find(rows, "Page.Template")->IsEditable());
        // The present stage 2 and its targets 3 and 6, sorted by their place in the order: 3 (1),
        // 6 (2), 2 (3). The present stage is not put in front.
        EXPECT_EQ(ChoiceIds(Find(rows, "Page.Stage")), std::vector<int>({3, 6, 2}));
        EXPECT_TRUE(Find(rows, "Page.Stage")->IsEditable());
        EXPECT_DOUBLE_EQ(Find(rows, "Page.HGutter")->GetDoubleValue(), 4.5);
        // As a text the value has six decimals whatever the number, so 0.25 is written 0.250000.
        EXPECT_EQ(Find(rows, "Page.VGutter")->GetValueText(), L"0.250000");
        // Either field, when set, locks the stage although the user holds 1007 and 104. They are
        // set one at a time, so each has to be enough alone.
        for (size_t field : {14, 33}) {
            rows = Rows(kind, page(1).Int(field, 1).Item());
            EXPECT_FALSE(Find(rows, "Page.Stage")->IsEditable()) << field;
        }
        EXPECT_FALSE(Find(rows, "Page.DocId")->IsEditable());
    }
    {
        PropertyDesk desk({1007});
        // The demo configuration's flag is 0: no template row.
        EXPECT_EQ(Find(Rows(kind, page(1).Item()), "Page.Template"), nullptr);
        // Without a configuration the template row is there whatever the flag, and it is editable,
        // while with one it is read-only. Its text is empty although the record still carries Tpl
        // in field 21, so that field counts only for a page with a configuration.
        const std::vector<TernProperty> rows = Rows(kind, page(0).Item());
        EXPECT_EQ(Find(rows, "Page.Template")->GetTextValue(), L"");
        EXPECT_TRUE(Find(rows, "Page.Template")->IsEditable());
        EXPECT_EQ(ChoiceIds(Find(rows, "Page.Stage")), std::vector<int>({0}));
        EXPECT_FALSE(Find(rows, "Page.Stage")->IsEditable()); // 104 missing
        EXPECT_EQ(Find(rows, "Page.NumInks")->GetChoices().size(), 2u);
    }
}

TEST(PropertyKinds, OrganisingKindsChoicesAndPrivileges)
{
    TernObjectPropertyGroupInstance group;
    TernObjectPropertyPublicationInstance instance;
    TernObjectPropertyRealFunctionObject function;
    TernObjectPropertyPublication publication;
    PropertyDesk desk({1007, 1107});
    // Copy number: privilege 1107 and manual numeration.
    for (bool manual : {false, true}) {
        // The user holds 1107 in both passes, so the record's flag in field 16 alone makes the
        // difference: the copy number opens with manual numeration and is closed without it.
        const std::vector<TernProperty> rows = Rows(group, Record(2, 60).Int(4, 1).Int(6, 9).Bool(16, manual).Item());
        EXPECT_EQ(Find(rows, "InstanceGroup.CopyNumber")->IsEditable(), manual);
        EXPECT_EQ(Find(rows, "InstanceGroup.Stage")->GetChoiceText(), L"Planned");
        EXPECT_FALSE(Find(rows, "InstanceGroup.ManualNumeration")->IsEditable()); // 1106 missing
    }
    // Each generator row shows its own field; PDF names and page information end with the blank.
    const std::vector<TernProperty> rows =
        Rows(instance, Record(3, 40).Int(9, 1).Int(18, 1).Int(19, 2).Int(20, 3).Int(25, 13).Int(34, 2).Item());
    // Each list offers the generators that fit its row and no others. The document name has no
    // blank, so a generator is always named there, while the other two can be set back to none
    // through id 0.
    EXPECT_EQ(ChoiceIds(Find(rows, "InstancePub.GeneratorDocName")), std::vector<int>({1}));
    EXPECT_EQ(ChoiceIds(Find(rows, "InstancePub.GeneratorPdfName")), std::vector<int>({2, 0}));
    EXPECT_EQ(ChoiceIds(Find(rows, "InstancePub.GeneratorPageInfo")), std::vector<int>({3, 0}));
    // Fields 18, 19 and 20 hold the different values 1, 2 and 3, so a row that read its
    // neighbour's field would show the wrong number.
    EXPECT_EQ(Find(rows, "InstancePub.GeneratorDocName")->GetIntValue(), 1);
    EXPECT_EQ(Find(rows, "InstancePub.GeneratorPdfName")->GetIntValue(), 2);
    EXPECT_EQ(Find(rows, "InstancePub.GeneratorPageInfo")->GetIntValue(), 3);
    // The record holds the user id 13, and the row shows that user's name as its text.
    EXPECT_EQ(Find(rows, "InstancePub.ClosedBy")->GetTextValue(), L"Second User");
    EXPECT_EQ(Find(rows, "InstancePub.DummyLayoutId")->GetChoiceText(), L"Broadsheet");
    EXPECT_TRUE(Find(rows, "InstancePub.LastPageBeforeFirst")->IsEditable());
    EXPECT_FALSE(Find(rows, "InstancePub.Price")->IsEditable()); // 1105 missing
    EXPECT_FALSE(Find(rows, "InstancePub.IdentityCode")->IsEditable());
    // Function objects see the stages and classes of their own type, after the blank.
    struct Case {
        int type;
        std::vector<int> stages, classes;
    };
    // The same record is built with two types. Type 7 must see stages 71 and 72 with class 2, type
    // 1 stages 31 and 32 with class 1. No entry may turn up under the other type, and the blank,
    // id 0, comes first in both lists.
    for (const Case& c : {Case{7, {0, 71, 72}, {0, 2}}, Case{1, {0, 31, 32}, {0, 1}}}) {
        const std::vector<TernProperty> functionRows = Rows(function, Record(4, 501).Int(3, c.type).Int(12, 1).Item());
        EXPECT_EQ(ChoiceIds(Find(functionRows, "ObjFunc.Stage")), c.stages) << c.type;
        EXPECT_EQ(ChoiceIds(Find(functionRows, "ObjFunc.Class")), c.classes) << c.type;
        EXPECT_EQ(Find(functionRows, "ObjFunc.Color")->GetType(), TernProperty::kColour);
        EXPECT_FALSE(Find(functionRows, "ObjFunc.DocStylesName")->IsEditable());
    }
    const std::vector<TernProperty> publicationRows =
        Rows(publication, Record(1, 1).Text(6, L"Styles").Text(7, L"D").Item());
    // Privilege 1007 opens the short name but not the name of the document styles, just as for the
    // function objects above.
    EXPECT_FALSE(Find(publicationRows, "Publication.DocStylesName")->IsEditable());
    EXPECT_TRUE(Find(publicationRows, "Publication.ShortName")->IsEditable());
}

TEST(PropertyKinds, TaskAndSketchRows)
{
    TernObjectPropertyTask task;
    TernObjectPropertySketch sketch;
    struct Case {
        std::vector<int> privileges;
        bool obsolete;
    };
    // Marking a task obsolete needs both 1007 and 605; the first two cases hold one of them each
    // and must not be enough.
    for (const Case& c : {Case{{1007}, false}, Case{{605}, false}, Case{{1007, 605}, true}}) {
        PropertyDesk desk(c.privileges);
        const Record record =
            Record(12, 80).Int(4, 0).Int(5, 2).Text(16, L"Sports desk").Text(18, L"Ana").Int(24, 2).Int(26, -1);
        const std::vector<TernProperty> rows = Rows(task, record.Item());
        EXPECT_EQ(Find(rows, "Task.Obsolete")->IsEditable(), c.obsolete);
        // Who receives the task depends on fields 4 and 5. Here 4 is 0 and 5 is 2, so the text of
        // field 16 is shown, and the text in field 18 is ignored although it is filled.
        EXPECT_EQ(Find(rows, "Task.Receptor")->GetTextValue(), L"Sports desk");
        EXPECT_EQ(Find(rows, "Task.Acepted")->GetChoiceText(), L"Pending");
        EXPECT_EQ(Find(rows, "Task.Generator")->GetChoiceText(), L"Weekly tasks");
        for (const char* key : {"Task.ItemName", "Task.Generator", "Task.NameText", "Task.AssignationDate"})
            EXPECT_FALSE(Find(rows, key)->IsEditable()) << key;
        // With fields 4 and 5 both 0 the row is empty, even though field 16 has a text. The next
        // check sets field 4 to 7, and then the text of field 18 is shown.
        EXPECT_EQ(
            Find(Rows(task, Record(12, 81).Int(4, 0).Int(5, 0).Text(16, L"x").Item()), "Task.Receptor")->GetTextValue(),
            L"");
        EXPECT_EQ(Find(Rows(task, Record(12, 82).Int(4, 7).Text(18, L"Ana").Item()), "Task.Receptor")->GetTextValue(),
            L"Ana");
    }
    {
        PropertyDesk desk; // no privileges: the owner (the demo user, 5) renames, another user does not
        // The rows are a temporary that lives until the end of this statement. The pointer from
        // Find may be used within it but must not be kept.
        EXPECT_TRUE(Find(Rows(sketch, Record(18, 70).Int(4, 5).Item()), "Sketch.ItemName")->IsEditable());
        EXPECT_FALSE(Find(Rows(sketch, Record(18, 71).Int(4, 13).Item()), "Sketch.ItemName")->IsEditable());
    }
    {
        PropertyDesk desk({1103});
        // Privilege 1103 lets a user rename the sketch of somebody else: the same record was
        // read-only for the user without privileges above.
        EXPECT_TRUE(Find(Rows(sketch, Record(18, 71).Int(4, 13).Item()), "Sketch.ItemName")->IsEditable());
    }
}

TEST(PropertyKinds, LibraryAndDocumentRowsHaveTheirOwnPrivilege)
{
    TernObjectPropertyLibrary library;
    TernObjectPropertyDocument document;
    const Record libraryRecord = Record(8, 71)
                                     .Text(5, L"Sport graphics")
                                     .Int(7, 13)
                                     .Aux(8, 11, L"Family", true, true)
                                     .Aux(8, 12, L"Kind", true, false)
                                     .Aux(8, 13, L"Hidden", false, true);
    // The document kind reads its aux data from field 8, as the library does, but its one
    // definition holds a yes-or-no value or text of its own kind and is open to editing by its
    // flag.
    const Record documentRecord = Record(7, 301).Text(5, L"p301").Bool(7, true).Aux(8, 21, L"Archived", true, true);
    struct Case {
        std::vector<int> privileges;
        bool library, document;
    };
    // Each kind has a privilege of its own, 1091 for the library and 1095 for the document.
    // Neither opens the other kind, and the common 1007 opens none of the two.
    for (const Case& c : {Case{{1007}, false, false}, Case{{1091}, true, false}, Case{{1095}, false, true}}) {
        PropertyDesk desk(c.privileges);
        const std::vector<TernProperty> rows = Rows(library, libraryRecord.Item());
        // Both aux-data rows have the same key, without the id in it as other kinds have. Looking
        // one up by key cannot tell them apart, so the test goes by position and reads the id from
        // the property.
        EXPECT_EQ(
            Keys(rows), KeyList({"Library.ItemName", "Library.CheckedoutBy", "Library.AuxData", "Library.AuxData"}));
        EXPECT_EQ(rows[0].IsEditable(), c.library);
        EXPECT_FALSE(rows[1].IsEditable());
        EXPECT_EQ(rows[1].GetChoiceText(), L"Second User");
        EXPECT_EQ(rows[2].GetAuxDataId(), 11);
        EXPECT_EQ(rows[2].IsEditable(), c.library);
        EXPECT_EQ(rows[3].GetAuxDataId(), 12);
        EXPECT_FALSE(rows[3].IsEditable()); // its definition's flag
        const std::vector<TernProperty> documentRows = Rows(document, documentRecord.Item());
        EXPECT_EQ(Keys(documentRows), KeyList({"documentos.ItemName", "documentos.Checkedout", "documentos.AuxData"}));
        EXPECT_EQ(documentRows[0].IsEditable(), c.document);
        EXPECT_TRUE(documentRows[1].GetBoolValue());
        // The checked-out mark shows the state of the document and stays read-only even for the
        // user who may edit its name.
        EXPECT_FALSE(documentRows[1].IsEditable());
        EXPECT_EQ(documentRows[2].IsEditable(), c.document);
    }
}

TEST(PropertyKinds, FilterFormsHoldTheFixedAndTheFilterFlaggedDefinitions)
{
    PropertyDesk desk;
    const TernObjectPropertyEI ei;
    const std::vector<TernProperty>& fields = ei.GetFilterFields();
    // Ten fixed fields and the two definitions meant for filters. The count of ten at the end of
    // this test, where the definitions fail to load, is the same form without those two.
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[0].GetKey(), "ei.ID");
    EXPECT_EQ(fields[0].GetType(), TernProperty::kInteger);
    // The key is an SQL expression and not a plain column: it turns a stored Unix time into a date
    // without a time of day, so a day picked in the date row can be compared with it.
    EXPECT_EQ(fields[7].GetKey(), "cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)");
    EXPECT_EQ(fields[7].GetType(), TernProperty::kDate);
    EXPECT_EQ(fields[10].GetFilterKey(), "ei.AUXDATA_1");
    EXPECT_EQ(fields[10].GetLabel(), L"Section");
    EXPECT_TRUE(fields[10].IsEditable());
    // "Priority": a choice over value list 1, not editable; "Desk note" is not for filters.
    EXPECT_EQ(fields[11].GetFilterKey(), "ei.AUXDATA_2");
    EXPECT_EQ(fields[11].GetChoiceListId(), 1);
    EXPECT_FALSE(fields[11].IsEditable());
    EXPECT_EQ(fields[11].GetChoiceText(), L"Low"); // its default, from list 1
    // Works on a copy, so the filter form keeps its default Low. Selecting by text has to find the
    // id that belongs to it: High is 2 in value list 1.
    TernProperty high = fields[11];
    high.SelectChoiceByText(L"High");
    EXPECT_EQ(high.GetIntValue(), 2);

    const TernObjectPropertyLibrary library;
    EXPECT_EQ(Keys(library.GetFilterFields()), KeyList({"l.NAME", "l.CHECKEDOUTBY", "l.AUXDATA"}));
    // The user choices carry the user ids, 5 for the demo user and 13 for the second one.
    EXPECT_EQ(ChoiceIds(&library.GetFilterFields()[1]), std::vector<int>({5, 13}));
    const TernObjectPropertyDocument document;
    EXPECT_EQ(Keys(document.GetFilterFields()), KeyList({"t.NAME", "CHECKEDOUT", "t.AUXDATA"}));
    EXPECT_EQ(document.GetFilterFields()[2].GetType(), TernProperty::kBoolean);
    EXPECT_EQ(Keys(TernObjectPropertyBinary().GetFilterFields()), KeyList({"Checkoutby", "FileName"}));
    EXPECT_EQ(TernObjectPropertyAd().GetFilterFields().size(), 7u);

    // A failed definitions command leaves the fixed fields.
    terntest::DeskServer().Queue(222, ErrorAnswer());
    EXPECT_EQ(TernObjectPropertyEI().GetFilterFields().size(), 10u);
    terntest::DeskServer().Queue(163, ErrorAnswer());
    EXPECT_EQ(TernObjectPropertyLibrary().GetFilterFields().size(), 2u);
}

} // namespace propertykindstest

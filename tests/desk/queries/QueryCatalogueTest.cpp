// The query-designer catalogue against the demo store (file types 3 "Image",
// 4 "graphics.tiff", 5 "vector.eps"; configuration 1 "Daily CE" with its aux data;
// function-object types 1 "Section" and 2 "Supplement") and against scripted answers.
#include "OwnProcess.h"
#include "QueryTestSupport.h"
#include "TernQueryObjectManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace querycataloguetest {

using querytest::ListAnswer;
using querytest::QueryDesk;
using querytest::RequestLog;

// The map is taken by value and handed to FillChoices, so a test can pass entries in start and see
// which ones are replaced, kept or added. If the field does not exist, the failure is recorded and
// start comes back unchanged, which lets the remaining checks run.
std::map<int32_t, std::wstring> Choices(const TernQueryObjectManager& catalogue, int kind, int subId, int field,
                                        std::map<int32_t, std::wstring> start = {})
{
    const TernCQueryField* found = catalogue.FindField(kind, subId, field);
    EXPECT_NE(found, nullptr) << kind << "," << subId << "," << field;
    if (found)
        found->FillChoices(start);
    return start;
}

TEST(QueryCatalogue, FieldsOfTheFixedTablesAndOfTheServersDefinitions)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;

    // A type of -1 expects FindField to return null, and the name is then not looked at. Identical
    // field numbers mean different things under different kinds: "Number of inks" has type 2 as
    // field 3 of kind 5, but type 1 as field 3 of kind 11.
    const struct {
        int kind, subId, field;
        int type; // -1: no field
        const wchar_t* name;
    } fields[] = {
        {0, 0, 1, -1, L""},
        {9, 0, 1, -1, L""},
        {18, 0, 1, -1, L""},
        {4, 0, 2, -1, L""},            // function objects only under their type's id
        {4, 1, 2, 0, L"Name"},
        {4, 2, 8, 2, L"Stage"},
        {5, 0, 3, 2, L"Number of inks"},
        {11, 0, 3, 1, L"Number of inks"},
        {5, 0, 22, -1, L""},
        {6, 0, 19, -1, L""},
        {6, 0, 11, 2, L"Created by"},
        {13, 0, 1, 2, L"ID"},
        {12, 0, 13, 4, L"Final date"},
        {15, 0, 1, -1, L""},           // aux data only under the configuration's id
        {15, 1, 1, 0, L"Edition"},     // definition type 6
        {15, 1, 2, 2, L"Region"},      // 7: a choice over aux-data list 3
        {15, 1, 3, 4, L"Deadline"},    // 4: a date
        {15, 1, 4, 1, L"Pages"},       // 8: an integer under kind 15
        {17, 3, 1, 0, L"Photographer"},
        {17, 3, 2, 2, L"Rights"},
        {17, 3, 3, 0, L"Width"},       // 8: a string under kind 17
        {17, 4, 1, -1, L""},
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(testing::Message() << c.kind << "," << c.subId << "," << c.field);
        const TernCQueryField* field = catalogue.FindField(c.kind, c.subId, c.field);
        if (c.type < 0) {
            EXPECT_EQ(field, nullptr);
            continue;
        }
        // A fatal check, because the next lines dereference the field. It ends the whole test, not
        // just this row, and the trace above tells which triple was being looked up.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetType(), c.type);
        EXPECT_EQ(field->GetName(), c.name);
    }

    // A file type's name is "BT " plus the upper-cased text after the dot, or the whole name if it
    // has no dot: "graphics.tiff" gives "BT TIFF" and "Image" gives "BT IMAGE". Configurations get
    // the prefix "CE ", and function-object types keep their plain name.
    const struct {
        int kind, subId;
        const wchar_t* name;
    } objects[] = {{17, 3, L"BT IMAGE"}, {17, 4, L"BT TIFF"}, {17, 5, L"BT EPS"}, {15, 1, L"CE Daily CE"},
                   {4, 1, L"Section"},   {6, 0, L"Information entity"}};
    for (const auto& c : objects) {
        const TernCQueryObject* object = catalogue.FindObject(c.kind, c.subId);
        ASSERT_NE(object, nullptr) << c.kind << "," << c.subId;
        EXPECT_EQ(object->GetName(), c.name);
    }
    // The object can be dereferenced without a check because the loop above has already asserted
    // that (4, 1) exists.
    EXPECT_EQ(catalogue.FindObject(4, 1)->GetFields().size(), 15u);

    // The triple index agrees with the objects' own fields, for every field and for the
    // neighbouring triples that name none.
    size_t checked = 0;
    for (const auto& [key, object] : catalogue.GetObjects())
        for (const auto& [id, field] : object->GetFields()) {
            // Compares addresses: the index must lead to the very field the object owns, not to an
            // equal copy.
            EXPECT_EQ(catalogue.FindField(key.first, key.second, id), field.get())
                << key.first << "," << key.second << "," << id;
            // The expected value comes from the object itself, so index and object must agree on a
            // field number past the real ones too. The next check moves the sub-id instead, to
            // where no object is registered.
            EXPECT_EQ(catalogue.FindField(key.first, key.second, id + 1000), object->FindField(id + 1000));
            EXPECT_EQ(catalogue.FindField(key.first, key.second + 1000, id), nullptr);
            ++checked;
        }
    // Without a lower bound the loops would pass on an empty catalogue, having compared nothing.
    EXPECT_GT(checked, 100u);
}

TEST(QueryCatalogue, ChoiceListsFromTheirSources)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    using Map = std::map<int32_t, std::wstring>;
    // Fixed choices may have negative keys, so -1 cannot be taken to mean that nothing is chosen.
    EXPECT_EQ(Choices(catalogue, 12, 0, 21), (Map{{-1, L"pending"}, {0, L"rejected"}, {1, L"accepted"}}));
    // Filling merges into the map: key 1 is overwritten ("old" becomes "B/N"), key 4 is added, and
    // key 2, which the source does not have, keeps its text.
    EXPECT_EQ(Choices(catalogue, 5, 0, 3, {{1, L"old"}, {2, L"kept"}}),
              (Map{{1, L"B/N"}, {2, L"kept"}, {4, L"Color"}}));
    // Stage texts are the configuration's name, a hyphen and the stage's name, which tells apart
    // equal stage names of different configurations.
    EXPECT_EQ(Choices(catalogue, 6, 0, 3), (Map{{4, L"Daily CE-Writing"}, {5, L"Daily CE-Ready"}}));
    EXPECT_EQ(Choices(catalogue, 6, 0, 11), (Map{{5, L"Demo User"}, {13, L"Second User"}}));
    EXPECT_EQ(Choices(catalogue, 15, 1, 2), (Map{{1, L"North"}, {2, L"South"}}));
    EXPECT_EQ(Choices(catalogue, 17, 3, 2), (Map{{1, L"Free"}, {2, L"Licensed"}}));
    EXPECT_EQ(Choices(catalogue, 2, 0, 6), (Map{{9, L"Daily CE-Planned"}}));
    EXPECT_EQ(Choices(catalogue, 4, 1, 3), (Map{{1, L"News"}, {2, L"Ads"}}));
    EXPECT_EQ(Choices(catalogue, 16, 0, 4), (Map{{3, L"Image"}, {4, L"graphics.tiff"}, {5, L"vector.eps"}}));
    // Each file type has stages of its own.
    EXPECT_EQ(Choices(catalogue, 16, 0, 6), (Map{{8, L"Image-Approved"}, {9, L"graphics.tiff-Draft"},
                                                 {11, L"vector.eps-Raw"}, {12, L"vector.eps-Print"}}));
    // Lists without a source leave the map alone.
    EXPECT_EQ(Choices(catalogue, 4, 1, 8, {{3, L"x"}}), (Map{{3, L"x"}}));
    EXPECT_EQ(Choices(catalogue, 3, 0, 8), Map{});
}

TEST(QueryCatalogue, ScriptedServerFailuresAndSharedStageIds)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    auto& server = terntest::DeskServer();
    // The scripted answers must be queued before the catalogue is built, since building is what
    // sends 260 and 89. The refused 260 costs only the function-object types; the fixed tables and
    // the other definitions are still there.
    server.Queue(260, querytest::ErrorAnswer());
    server.Queue(7, ListAnswer(16, {{"i:1", "s:North CE"}, {"i:2", "s:South CE"}}));
    // The id stands at position 10 of a file-type record and the name at 11; the dashes hold the
    // places before them.
    server.Queue(89, ListAnswer(20, {{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "i:7", "s:photo.tiff"},
                                     {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "i:8", "s:eps"},
                                     {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "i:9", "s:odd."}}));
    TernQueryObjectManager catalogue;
    EXPECT_EQ(catalogue.FindObject(4, 1), nullptr);
    EXPECT_NE(catalogue.FindObject(6, 0), nullptr);
    EXPECT_NE(catalogue.FindObject(16, 0), nullptr);
    ASSERT_NE(catalogue.FindObject(15, 2), nullptr);
    EXPECT_EQ(catalogue.FindObject(15, 2)->GetName(), L"CE South CE");
    // A configuration without auxiliary definitions still gets its object, with no fields in it.
    EXPECT_TRUE(catalogue.FindObject(15, 2)->GetFields().empty());
    // Three forms of the name rule: "photo.tiff" gives the part after the dot, "eps" has no dot
    // and is used whole, and "odd." has nothing after its dot, which leaves the bare prefix.
    for (const auto& [typeId, name] : {std::make_pair(7, L"BT TIFF"), std::make_pair(8, L"BT EPS"),
                                       std::make_pair(9, L"BT ")}) {
        const TernCQueryObject* type = catalogue.FindObject(17, typeId);
        ASSERT_NE(type, nullptr) << typeId;
        EXPECT_EQ(type->GetName(), name);
    }

    // Both configurations hold EI stage 7: the later configuration's text stays.
    server.Queue(168, ListAnswer(4, {{"i:7", "s:Draft"}, {"i:3", "s:Early"}}));
    // Stages are fetched when the choices are filled, not during the build, so queuing the answers
    // this late still works. They are used in order, one per configuration: stage 7 is first
    // "North CE-Draft" and is then overwritten by "South CE-Proof", while stage 3 occurs only in
    // the first answer and stays.
    server.Queue(168, ListAnswer(4, {{"i:7", "s:Proof"}}));
    EXPECT_EQ(Choices(catalogue, 6, 0, 3),
              (std::map<int32_t, std::wstring>{{3, L"North CE-Early"}, {7, L"South CE-Proof"}}));
}

TEST(QueryCatalogue, BuildSendsItsCommandsOncePerProcess)
{
    // The shared instance lives as long as the process. If another test had already created it,
    // the log would show no build at all, so the checks run only when this test has a process to
    // itself.
    if (!terntest::InOwnProcess())
        return;
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    (void)TernCEManager::Instance().GetCEs(); // the configuration list is the cache's own
    // Started after the login and the configuration list, so that neither appears among the
    // build's commands.
    RequestLog log;
    const TernQueryObjectManager& first = TernQueryObjectManager::Instance();
    // 260 and 89, one 19 per configuration (1), one 97 per file type (3).
    EXPECT_EQ(log.Commands(), (std::vector<int>{260, 19, 89, 97, 97, 97}));
    // A second log sees just what follows it: asking for the instance again must return the same
    // object and send nothing.
    RequestLog again;
    EXPECT_EQ(&TernQueryObjectManager::Instance(), &first);
    EXPECT_TRUE(again.Commands().empty());
    ASSERT_NE(first.FindField(6, 0, 3), nullptr);
}

TEST(QueryCatalogue, RequestLogHidesTheLoginPassword)
{
    // The log has to exist before the desk, because the desk's constructor logs in and that
    // request is the one examined. The other tests start their log after the desk to leave the
    // login out.
    RequestLog log;
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().get<int>("command"), 58);
    const std::vector<std::string> params = querytest::Params(lines.front());
    // Guards the two indexed reads below. The user name at 2 is logged as it is, while the
    // password's place at 3 reads "null".
    ASSERT_GE(params.size(), 4u);
    EXPECT_EQ(params[2], "s:demo");
    EXPECT_EQ(params[3], "null");
}

} // namespace querycataloguetest

// Stored query definitions turned into parameter editors, against scripted definitions
// (154) over the demo store's catalogue.
#include "QueryTestSupport.h"
#include "TernQuery.h"
#include "TernQueryExecuter.h"
#include "TernQueryObjectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace querydefinitiontest {

using querytest::DefinitionAnswer;
using querytest::QueryDesk;
using querytest::RequestLog;
using querytest::Row;

// A plain copy of what a test compares about a parameter. The defaulted comparison covers all
// three members, so whole vectors of editors can be checked at once.
struct Editor {
    int32_t type;
    std::wstring name;
    bool flag;
    bool operator==(const Editor&) const = default;
};

// The query's own order is kept, so an editor in the wrong place fails the comparison just as a
// wrong one does.
std::vector<Editor> Editors(const TernQuery& query)
{
    std::vector<Editor> out;
    for (const auto& parameter : query.GetParameters())
        out.push_back({parameter->GetType(), parameter->GetName(), parameter->GetFlag()});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Editor's namespace;
// otherwise a failure would print the raw bytes of the struct.
void PrintTo(const Editor& e, std::ostream* os) { *os << e.type << " " << juce::String(e.name.c_str()) << " " << e.flag; }

TEST(QueryDefinition, LinesTurnIntoEditors)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    using P = TernQueryParameter;
    // A value "?n" with a nonzero number asks for an editor, and "V?n" also sets its flag. Blanks
    // and a sign are accepted ("? 7 ", "?-2"), but "?0" and "?abc" give none. Markers with the
    // same number share one editor, and the first decides its name and flag: "?3" on field 2
    // before "V?3" on field 5 gives "Name" without the flag. "$CS" must match exactly to count as
    // the selection.
    const struct {
        const char* what;
        // A line holds kind, sub-id, field and two values. Kind 0 repeats the kind of the line
        // before, so field 3 is looked up under kind 6 and gives "Stage".
        std::vector<Row> lines;
        // Editors follow the order of appearance, not the marker numbers: "V?2" with "?1" gives
        // the (from) editor first. The suffixes appear when both values of a line hold markers.
        std::vector<Editor> editors;
        bool usesSelection;
    } cases[] = {
        {"selection", {{"i:6", "i:0", "i:1", "s:$CS", "s:"}}, {}, true},
        {"lower case", {{"i:6", "i:0", "i:1", "s:$cs", "s:"}}, {}, false},
        {"trailing blank", {{"i:6", "i:0", "i:1", "s:$CS ", "s:"}}, {}, false},
        {"one editor, first marker",
         {{"i:6", "i:0", "i:2", "s:?3", "s:"}, {"i:6", "i:0", "i:5", "s:V?3", "s:"}},
         {{P::kString, L"Name", false}},
         false},
        {"marker first",
         {{"i:6", "i:0", "i:2", "s:V?3", "s:"}, {"i:6", "i:0", "i:5", "s:?3", "s:"}},
         {{P::kString, L"Name", true}},
         false},
        {"zero and text", {{"i:6", "i:0", "i:2", "s:?0", "s:?abc"}}, {}, false},
        {"blanks and sign",
         {{"i:6", "i:0", "i:2", "s:? 7 ", "s:?-2"}},
         {{P::kString, L"Name (from)", false}, {P::kString, L"Name (to)", false}},
         false},
        {"between in order",
         {{"i:6", "i:0", "i:12", "s:V?2", "s:?1"}},
         {{P::kDate, L"Creation date (from)", true}, {P::kDate, L"Creation date (to)", false}},
         false},
        {"kind 0 takes the last kind",
         {{"i:6", "i:0", "i:2", "s:x", "s:"}, {"i:0", "i:0", "i:3", "s:?1", "s:"}},
         {{P::kChoice, L"Stage", false}},
         false},
        {"field missing", {{"i:6", "i:0", "i:19", "s:?1", "s:"}, {"i:6", "i:0", "i:2", "s:?1", "s:"}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Queued before the query is built, as the query asks for its definition itself. The cases
        // reuse id 77 and still get different results, so a definition is fetched anew for each
        // query.
        terntest::DeskServer().Queue(154, DefinitionAnswer(6, c.lines));
        TernQuery query(77, &catalogue);
        EXPECT_EQ(Editors(query), c.editors);
        EXPECT_EQ(query.UsesSelection(), c.usesSelection);
        EXPECT_EQ(query.HasParameters(), !c.editors.empty());
        EXPECT_EQ(query.GetObjectKind(), 6);
        EXPECT_EQ(query.GetLines().size(), c.lines.size());
    }
}

TEST(QueryDefinition, DirectParametersTakeTheirFieldsType)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    using P = TernQueryParameter;
    // A direct parameter holds id, name, type, kind and field. An existing field overrides the
    // stated type: "Created" says 0 but becomes a date through field 12 of kind 6. Without a field
    // the stated type counts, so "Ratio" stays a double although field 99 does not exist. "Odd"
    // has neither a field nor a usable type and is dropped.
    terntest::DeskServer().Queue(
        154, DefinitionAnswer(1, {},
                              {{"i:1", "s:Count", "i:1", "i:0", "i:0"},
                               {"i:2", "s:Created", "i:0", "i:6", "i:12"},
                               {"i:3", "s:Stage", "i:2", "i:6", "i:3"},
                               {"i:4", "s:Odd", "i:9", "i:0", "i:0"},
                               {"i:5", "s:Ratio", "i:5", "i:6", "i:99"}}));
    TernQuery query(78, &catalogue);
    EXPECT_EQ(Editors(query), (std::vector<Editor>{{P::kInteger, L"Count", false},
                                                   {P::kDate, L"Created", false},
                                                   {P::kChoice, L"Stage", false},
                                                   {P::kDouble, L"Ratio", false}}));
    // The cast shows that a choice parameter is an object of its own class, with its list already
    // filled from the catalogue's stage field.
    auto* stage = dynamic_cast<TernQueryParameterChoice*>(query.GetParameters()[2].get());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetChoices(), (std::map<int32_t, std::wstring>{{4, L"Daily CE-Writing"}, {5, L"Daily CE-Ready"}}));
    EXPECT_FALSE(query.FirstLineIsUserParameter());
}

TEST(QueryDefinition, DirectQueryWithoutEditorsIsNotRun)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    terntest::DeskServer().Queue(154, DefinitionAnswer(1, {}, {{"i:1", "s:Unknown", "i:7", "i:0", "i:0"}}));
    {
        TernQuery query(79, &catalogue);
        // True although there is no editor: a direct query counts as having parameters even when
        // none of them could be turned into one. Asking then fails, which is what stops the run
        // below.
        EXPECT_TRUE(query.HasParameters());
        EXPECT_TRUE(query.GetParameters().empty());
        EXPECT_FALSE(query.AskParameters());
    }
    // The executer loads the definition again by itself, and the first answer has been used up by
    // the query above.
    terntest::DeskServer().Queue(154, DefinitionAnswer(1, {}, {{"i:1", "s:Unknown", "i:7", "i:0", "i:0"}}));
    RequestLog log;
    TernQueryExecuter executer(5, &catalogue);
    EXPECT_EQ(executer.Execute(79, nullptr, -1, false), 0);
    // The definition is fetched, but 267, which would run the query, is not sent, and no dialog is
    // opened.
    EXPECT_EQ(log.Commands(), std::vector<int>{154});
    EXPECT_TRUE(env.desk.dialogs.calls.empty());
}

TEST(QueryDefinition, FailedDefinitionRunsWithTheUserIdAlone)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    terntest::DeskServer().Queue(154, querytest::ErrorAnswer());
    RequestLog log;
    TernQueryExecuter executer(5, &catalogue);
    // The 5 returned here is the number of EIs found; the "s:5" checked below is the demo user's
    // id, the one value sent when the definition could not be loaded.
    EXPECT_EQ(executer.Execute(24, nullptr, -1, false), 5); // query 24 lists every EI
    const auto lines = log.Lines();
    // Fatal, so that the second logged line is known to exist before its values are read.
    ASSERT_EQ(log.Commands(), (std::vector<int>{154, 267}));
    EXPECT_EQ(querytest::QueryValues(lines[1]), std::vector<std::string>{"s:5"});
    EXPECT_TRUE(executer.GetParameters().empty());
}

TEST(QueryDefinition, UserParameterOfTheFirstLine)
{
    QueryDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryObjectManager catalogue;
    // The first line must hold a numbered marker on a field whose choices are the user list. The
    // last case has such a marker, but on the second line, so it does not count.
    const struct {
        std::vector<Row> lines;
        bool user;
    } cases[] = {
        {{{"i:6", "i:0", "i:11", "s:V?1", "s:"}}, true},   // created by: the user list
        {{{"i:6", "i:0", "i:3", "s:?1", "s:"}}, false},    // stage: another list
        {{{"i:6", "i:0", "i:11", "s:?0", "s:"}}, false},   // the user id itself
        {{{"i:6", "i:0", "i:2", "s:x", "s:"}, {"i:6", "i:0", "i:11", "s:?1", "s:"}}, false},
    };
    for (const auto& c : cases) {
        terntest::DeskServer().Queue(154, DefinitionAnswer(6, c.lines));
        TernQuery query(80, &catalogue);
        EXPECT_EQ(query.FirstLineIsUserParameter(), c.user);
    }
}

} // namespace querydefinitiontest

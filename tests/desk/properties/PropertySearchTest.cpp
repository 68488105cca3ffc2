// The filtered searches against the demo store: what 221, 159 and 173 carry, what the
// list then holds, the list's state saved before and loaded after, and the stand-in's
// evaluation of the conditions.
#include "OvItemsList.h"
#include "PropertyTestSupport.h"
#include "TernObjectPropertyDocument.h"
#include "TernObjectPropertyEI.h"
#include "TernObjectPropertyLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace propertysearchtest {

using namespace propertytest;

// Sorting makes a comparison independent of the order in which the list holds its items.
// Duplicates are kept: an item listed twice would give {21, 21, 22}, which is what the test with a
// repeated id relies on.
std::vector<int> Listed(const OvItemsList& list)
{
    std::vector<int> ids;
    for (TernItem* item : list.GetItems())
        ids.push_back(item->GetId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the order in which the requests were sent, so an expected vector also fixes the sequence
// of commands. Entries without a request object are skipped.
std::vector<int> Commands(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> ids;
    for (const auto& request : requests)
        if (request.request)
            ids.push_back(request.request->mCommandType);
    return ids;
}

// A nonzero fieldId marks the condition as one on auxiliary data: Condition(12, "ei.AUXDATA",
// L"o", 1, L"", 1) gets auxData true and fieldId 1, while a plain column leaves them at false and
// 0.
TernFilterCondition Condition(int op, const std::string& key, const std::wstring& value, int type = 1,
                              const std::wstring& second = L"", int fieldId = 0)
{
    TernFilterCondition c;
    c.operatorId = op;
    c.key = key;
    c.value = value;
    c.secondValue = second;
    c.type = type;
    c.fieldId = fieldId;
    c.auxData = fieldId != 0;
    return c;
}

// The base is built first, so the session, the reset caches and the empty privilege set are in
// place before ei and list exist. Destruction runs the other way: list and ei are gone before the
// base resets the caches again.
struct SearchDesk : PropertyDesk {
    TernObjectPropertyEI ei;
    OvItemsList list{6, 0, 0};
};

TEST(PropertySearch, NoConditionSendsAnEmptyListAndListsEveryEi)
{
    SearchDesk desk;
    // Reading the requests also empties the log, so what the desk's setup sent is dropped here and
    // the next read holds the search alone.
    static_cast<void>(terntest::DeskServer().Requests());
    desk.ei.Search({}, desk.list);
    const auto requests = terntest::DeskServer().Requests();
    const auto params = terntest::LastParams(requests, 221);
    ASSERT_NE(params, nullptr);
    // Having no condition still means an array of size 0 at position 0 of the parameters, not a
    // missing one.
    ASSERT_NE(params->GetArrayAt(0), nullptr);
    EXPECT_EQ(params->GetArrayAt(0)->__size, 0);
    EXPECT_EQ(Listed(desk.list), std::vector<int>({21, 22, 23, 24, 25}));
}

TEST(PropertySearch, ConditionsGoInOrderWithTheirKeysUnchanged)
{
    SearchDesk desk;
    // Both conditions must hold for an EI to be listed. The second is a range whose upper end
    // travels in secondValue.
    const std::vector<TernFilterCondition> conditions = {
        Condition(12, "ei.AUXDATA", L"o", 1, L"", 1),                 // Section holds an "o"
        Condition(10, "cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)", L"2026-12-01", 4, L"2026-12-05"),
    };
    static_cast<void>(terntest::DeskServer().Requests());
    desk.ei.Search(conditions, desk.list);
    EXPECT_EQ(Listed(desk.list), std::vector<int>({21})); // Front (12-01); Sport is 12-10, Weather has no "o"
    const auto requests = terntest::DeskServer().Requests();
    const auto params = terntest::LastParams(requests, 221);
    ASSERT_NE(params, nullptr);
    const ovs__array* records = params->GetArrayAt(0);
    ASSERT_EQ(records->__size, 2);
    const ovs__array* first = records->GetArrayAt(0);
    // The record carries the operator at 0, the auxiliary flag at 2, the value at 4, the second
    // value at 5 and the key at 6. The values are wide strings and the key is a narrow one, hence
    // the two string getters.
    EXPECT_EQ(first->GetIntAt(0), 12);
    EXPECT_EQ(first->GetIntAt(1), 1);
    EXPECT_TRUE(first->GetBoolAt(2));
    EXPECT_EQ(first->GetIntAt(3), 1);
    EXPECT_EQ(first->GetStringAt(4), L"o");
    EXPECT_EQ(first->GetCStringAt(6), "ei.AUXDATA");
    const ovs__array* second = records->GetArrayAt(1);
    EXPECT_EQ(second->GetIntAt(0), 10);
    EXPECT_EQ(second->GetStringAt(5), L"2026-12-05");
    // Compared with the condition's own key, so the quotes, commas and percent signs of the date
    // expression must arrive unaltered.
    EXPECT_EQ(second->GetCStringAt(6), conditions[1].key);
}

TEST(PropertySearch, TheStandinEvaluatesEveryOperator)
{
    struct Case {
        std::vector<TernFilterCondition> conditions;
        std::vector<int> ids;
    };
    // The store holds EIs 21 to 25, and the numeric cases pin the bounds. Operator 18 with 22
    // gives {21, 22} but 8 with 22 gives {21}; 17 with 24 includes 24, while 7 with 23 starts at
    // 24. Operator 10 includes both ends: 22 and 24 give {22, 23, 24}. Expected ids are written in
    // ascending order because Listed sorts.
    const Case cases[] = {
        {{Condition(6, "ei.ID", L"22", 2)}, {22}},
        {{Condition(9, "ei.ID", L"22", 2)}, {21, 23, 24, 25}},
        {{Condition(10, "ei.ID", L"22", 2, L"24")}, {22, 23, 24}},
        {{Condition(18, "ei.ID", L"22", 2)}, {21, 22}},
        {{Condition(8, "ei.ID", L"22", 2)}, {21}},
        {{Condition(7, "ei.ID", L"23", 2)}, {24, 25}},
        {{Condition(17, "ei.ID", L"24", 2)}, {24, 25}},
        {{Condition(13, "ei.NOMBRE", L"template", 1)}, {24, 25}},
        {{Condition(16, "ei.NOMBRE", L"HEAD", 1)}, {24}},
        {{Condition(6, "tipo_ei.NOMBRE", L"photo", 1)}, {23}},
        {{Condition(6, "etapas_ei.NAME", L"Ready", 1)}, {24, 25}},
        {{Condition(6, "us2.NOMBRE", L"Second User", 1)}, {23, 25}},
        {{Condition(6, "ei.AUXDATA", L"2", 7, L"", 2)}, {21, 23}},
        {{Condition(19, "ei.ID", L"", 2)}, {21, 22, 23, 24, 25}},
    };
    SearchDesk desk;
    for (const Case& c : cases) {
        // The cases share one list, so a search has to replace the rows of the one before it;
        // otherwise {22} would still be present in the second case's {21, 23, 24, 25}.
        desk.ei.Search(c.conditions, desk.list);
        EXPECT_EQ(Listed(desk.list), c.ids) << c.conditions[0].key << " " << c.conditions[0].operatorId;
    }
}

TEST(PropertySearch, AnswerNamingAnEiTwiceListsItOnce)
{
    SearchDesk desk;
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        // A count of -1 makes gSOAP allocate a single object rather than an array. The object
        // belongs to the answer's soap context, so nothing is deleted here.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        // The repeated 21 is separated from the first by 22, so comparing neighbouring records
        // would not be enough to drop it.
        for (int id : {21, 22, 21}) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(38);
            record->SetIntAt(0, 6);
            record->SetIntAt(1, id);
            record->SetStringAt(8, L"EI");
            record->FillEmpty();
            list->Append(record);
        }
    };
    terntest::DeskServer().Queue(221, answer);
    desk.ei.Search({}, desk.list);
    EXPECT_EQ(Listed(desk.list), std::vector<int>({21, 22}));
}

TEST(PropertySearch, StateSavedBeforeWhenRowsShowAndLoadedAfterAFailureToo)
{
    SearchDesk desk;
    // With the status enabled, a search is followed by 95 and, if the list already has rows,
    // preceded by 96. The lists in the library and document test leave it off and send their
    // search commands alone.
    desk.list.SetStatusEnabled(true);
    static_cast<void>(terntest::DeskServer().Requests());
    desk.ei.Search({}, desk.list); // nothing listed yet: no save
    EXPECT_EQ(Commands(terntest::DeskServer().Requests()), std::vector<int>({221, 95}));
    // This answer serves the second search. The list still holds the rows of the first, so 96 goes
    // out before the failing 221, and 95 follows despite the failure.
    terntest::DeskServer().Queue(221, ErrorAnswer());
    const RecordedErrors errors;
    desk.ei.Search({}, desk.list);
    EXPECT_EQ(Commands(terntest::DeskServer().Requests()), std::vector<int>({96, 221, 95}));
    EXPECT_TRUE(Listed(desk.list).empty()); // cleared before the call
    EXPECT_EQ(errors.reports.size(), 1u); // the failure was shown
}

TEST(PropertySearch, LibrariesAndDocumentsAndUnknownKeys)
{
    SearchDesk desk;
    TernObjectPropertyLibrary library;
    TernObjectPropertyDocument document;
    OvItemsList libraries(8, 0, 0), documents(7, 0, 0);
    static_cast<void>(terntest::DeskServer().Requests());
    library.Search({Condition(6, "l.AUXDATA", L"sport", 1, L"", 11)}, libraries);
    EXPECT_EQ(Listed(libraries), std::vector<int>({71}));
    library.Search({Condition(6, "l.CHECKEDOUTBY", L"0", 7)}, libraries);
    EXPECT_EQ(Listed(libraries), std::vector<int>({70, 72}));
    document.Search({Condition(6, "t.AUXDATA", L"1", 5, L"", 21)}, documents);
    EXPECT_EQ(Listed(documents), std::vector<int>({900}));
    document.Search({}, documents);
    EXPECT_EQ(Listed(documents), std::vector<int>({301, 302, 900}));
    // Four searches send four commands and nothing between them: 159 for libraries and 173 for
    // documents, with or without a condition.
    EXPECT_EQ(Commands(terntest::DeskServer().Requests()), std::vector<int>({159, 159, 173, 173}));

    // A key outside the form's columns is refused; nothing is listed.
    const RecordedErrors errors;
    // The key begins with the valid column ei.NOMBRE, yet it is refused, so a matching start is
    // not enough.
    desk.ei.Search({Condition(6, "ei.NOMBRE) OR (1=1", L"x")}, desk.list);
    EXPECT_TRUE(Listed(desk.list).empty());
    ASSERT_EQ(errors.reports.size(), 1u);
    // A recorded report is the error code, a blank and the text, so the message is searched for
    // inside it.
    EXPECT_NE(errors.reports[0].find(L"Unknown filter field"), std::wstring::npos) << errors.reports[0];
}

} // namespace propertysearchtest

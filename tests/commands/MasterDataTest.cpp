#include "CommandsTestEnv.h"
#include "attributes/OvCCPIStyleNameAttr.h"
#include "SCMasterDataCommands.h"
#include "TernCEManager.h"
#include "TernErrorManager.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

namespace fs = boost::filesystem;
using namespace commandstest;

namespace {

using AddRecords = std::function<void(ovs__array& list, struct soap* ctx)>;

// An answer whose result 0 is a list of records (or, with inData, whose mData holds
// the records itself), and whose result 1 is an int when given.
ternpeers::StandinAnswer ListAnswer(AddRecords add, std::optional<int> slot1 = {}, bool inData = false)
{
    ternpeers::StandinAnswer answer;
    // The lambda copies its captures because it is stored in the answer and runs after this
    // function has returned.
    answer.fill = [=](ovs__CResponseData& d) {
        // In gSOAP a count of -1 allocates one single object, owned by the soap context and
        // released with it.
        d.mData = soap_new_ovs__array(d.soap, -1);
        // In this form the records sit directly in mData, so there is no result 1 and slot1 is
        // ignored.
        if (inData) {
            add(*d.mData, d.soap);
            return;
        }
        // Both results get a place even when slot1 is missing; result 1 is then left as Resize
        // made it.
        d.mData->Resize(2);
        add(*d.mData->GetOrCreateArrayAt(0), d.soap);
        if (slot1)
            d.mData->SetIntAt(1, *slot1);
    };
    return answer;
}

// The answer carries an error and no fill function. Give each refusal its own text, because the
// tests count that text in the log to see how often the failure was reported.
ternpeers::StandinAnswer Refusal(const std::wstring& text)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    answer.errorText = text;
    return answer;
}

// A record of ints and texts in field order, made in the answer's context.
struct Fields {
    // Callers wrap texts in std::wstring on purpose. A bare wide literal is a pointer, and under
    // the first C++17 rules for variant its conversion to bool would win over the one to wstring.
    std::vector<std::variant<int, std::wstring, bool>> values;
};

// The position of a value is its field index. A count above the number of values leaves the
// remaining fields unset: {{12, Monthly}} with 16 makes a record of 16 fields of which only 0 and
// 1 are set. A smaller count has no effect, since the larger of the two sizes is used.
void Add(ovs__array& list, struct soap* ctx, const Fields& fields, int count = 0)
{
    SoapData record(std::max<int>(count, static_cast<int>(fields.values.size())), ctx);
    for (size_t i = 0; i < fields.values.size(); ++i) {
        const auto& v = fields.values[i];
        if (auto* n = std::get_if<int>(&v))
            record.SetInt(i, *n);
        else if (auto* t = std::get_if<std::wstring>(&v))
            record.SetString(i, *t);
        else
            record.SetBool(i, std::get<bool>(v));
    }
    list.Append(record.GetArray());
}

// The requests since the last call, per command id.
std::vector<ternpeers::StandinRequest> Sent(int commandId)
{
    // Requests for other commands are dropped along the way. When a test checks two commands, it
    // has to call Sent for the first before it triggers the second.
    std::vector<ternpeers::StandinRequest> matching;
    for (auto& request : GetEnv().standin->Requests())
        if (request.request && request.request->mCommandType == commandId)
            matching.push_back(std::move(request));
    return matching;
}

// How far each log file of this process was written when the current test began.
std::map<fs::path, std::streamoff>& LogMarks()
{
    // Shared by MarkLogs and CountInLog. It lives as long as the process, so marks from an earlier
    // test remain until MarkLogs clears them.
    static std::map<fs::path, std::streamoff> marks;
    return marks;
}

void MarkLogs()
{
    // Clearing comes before the folder check, so that old marks do not survive when there is no
    // log folder.
    LogMarks().clear();
    const fs::path folder = GetEnv().home->Path() / "TernLogs";
    if (!fs::exists(folder))
        return;
    for (const auto& entry : fs::directory_iterator(folder))
        LogMarks()[entry.path()] = static_cast<std::streamoff>(fs::file_size(entry.path()));
}

// Occurrences of the text in what this process logged since the test began.
int CountInLog(const std::string& text)
{
    int count = 0;
    const fs::path folder = GetEnv().home->Path() / "TernLogs";
    // A directory_iterator on a missing folder would throw; no folder simply means nothing was
    // logged.
    if (!fs::exists(folder))
        return 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path().string());
        // Reading starts at the marked size: a file of 500 bytes at the mark is read from offset
        // 500. A file without a mark appeared after the test began and is read from its start.
        if (auto mark = LogMarks().find(entry.path()); mark != LogMarks().end())
            in.seekg(mark->second);
        std::stringstream s;
        s << in.rdbuf();
        const std::string all = s.str();
        // The search resumes one character after each hit, so overlapping occurrences count
        // separately: "aa" is found twice in "aaa".
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
    }
    return count;
}

// Reports go to the log, where they can be counted.
struct LoggedSession {
    // The order matters. Requests recorded so far are thrown away only after the login data is
    // open, and the logs are marked last, so neither the set-up nor an earlier test shows up in
    // the counts.
    LoggedSession()
    {
        GetEnv();
        TernLoginData::Instance().Open();
        Login()->SetSessionId(77);
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
        GetEnv().standin->Requests();
        MarkLogs();
    }
    // Sets the Dialog mode outright and does not restore whatever mode was active before the
    // session.
    ~LoggedSession() { TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog); }
};

// The configuration list (each test starts with none loaded): CE 10 with four
// page stages, CE 11 without a final stage.
void LoadConfigurations()
{
    // Loading here, and taking the request out with Sent, means the tests that follow start with
    // the configurations in place and see only their own requests.
    GetEnv().standin->Queue(SCGetCE::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
        // Fields 4 to 10, 14 and 15 hold their own index, so a getter that reads the wrong one of
        // them returns a visibly wrong number.
        Add(list, ctx, {{10, std::wstring(L"Daily"), 2, 1, 4, 5, 6, 7, 8, 9, 10, 1, 1200, 1300, 14, 15}});
        Add(list, ctx, {{11, std::wstring(L"Weekly"), 0, 0}}, 16);
        Add(list, ctx, {{12, std::wstring(L"Monthly")}}, 16);
    }));
    TernCEManager::Instance().GetCEs();
    EXPECT_EQ(Sent(SCGetCE::kCommandId).size(), 1u);
}

} // namespace

// Covers the fields of a configuration and the page stage table that is fetched for each
// configuration on demand.
TEST(CEManager, ConfigurationsAndStageTables)
{
    LoggedSession session;
    LoadConfigurations();
    TernCEManager& ces = TernCEManager::Instance();
    EXPECT_EQ(ces.GetCEs().size(), 3u);
    EXPECT_EQ(ces.Get(10).GetNameRef(), L"Daily");
    // Field 3 is 1 for configuration 10 and 0 for configuration 11.
    EXPECT_TRUE(ces.IsCEFlag3Set(10));
    EXPECT_FALSE(ces.IsCEFlag3Set(11));
    EXPECT_EQ(ces.GetCEField15(10), 15);
    EXPECT_EQ(ces.Get(10).GetField(9), 9);
    EXPECT_TRUE(ces.Get(10).GetField11());
    EXPECT_DOUBLE_EQ(ces.Get(10).GetField13(), 1300.0);

    // In these records field 0 is the stage, 1 the name, 2 the colour and 3 the sort order. Result
    // 1 names stage 3 as the final one.
    GetEnv().standin->Queue(SCGetCEPageStages::kCommandId, ListAnswer(
                                                               [](ovs__array& list, struct soap* ctx) {
                                                                   Add(list, ctx, {{1, std::wstring(L"Draft"), 0xFF0000, 1}});
                                                                   Add(list, ctx, {{2, std::wstring(L"Old"), 0x000001, 9}});
                                                                   Add(list, ctx, {{3, std::wstring(L"Final"), 0x0000FF, 5}});
                                                                   Add(list, ctx, {{4, std::wstring(L"Printed"), 0x101010, 7}});
                                                                   // Repeats stage 2 with another name, colour and
                                                                   // order, and is expected to replace the earlier
                                                                   // record completely.
                                                                   Add(list, ctx, {{2, std::wstring(L"Ready"), 0x00FF00, 3}});
                                                               },
                                                               3));
    // Meant for configuration 11, which is why the cases below ask for 10 first. Without a result
    // 1 the final stage is expected to be 0.
    GetEnv().standin->Queue(SCGetCEPageStages::kCommandId,
                            ListAnswer([](ovs__array& list, struct soap* ctx) {
                                Add(list, ctx, {{4, std::wstring(L"Any"), 0x123456, 7}});
                            }));
    // Only the clamped number changes past the final stage: stage 4 of configuration 10 clamps to
    // 3 but keeps its own colour and name. An unknown stage such as 99 passes through unclamped,
    // with colour 0 and an empty name.
    const struct {
        int ce, stage, clamped, colour;
        std::wstring name;
    } cases[] = {
        {10, 1, 1, 0xFF0000, L"Draft"}, {10, 2, 2, 0x00FF00, L"Ready"}, // a later record of a stage wins
        {10, 3, 3, 0x0000FF, L"Final"}, {10, 4, 3, 0x101010, L"Printed"}, // past the final stage
        {10, 99, 99, 0, L""},                                           // unknown stage
        {11, 4, 4, 0x123456, L"Any"},                                   // no final stage
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ces.ClampPageStage(c.ce, c.stage), c.clamped) << c.ce << "/" << c.stage;
        EXPECT_EQ(ces.GetPageStageColour(c.ce, c.stage), c.colour) << c.ce << "/" << c.stage;
        EXPECT_EQ(ces.GetPageStageName(c.ce, c.stage), c.name) << c.ce << "/" << c.stage;
    }
    EXPECT_EQ(ces.GetFinalPageStage(10), 3);
    EXPECT_EQ(ces.GetFinalPageStage(11), 0);
    auto sent = Sent(SCGetCEPageStages::kCommandId);
    // Six cases with three getters each, plus the two final stage calls, make twenty lookups
    // served by two requests.
    ASSERT_EQ(sent.size(), 2u); // one per configuration, however often asked
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(0), 10);
    EXPECT_EQ(sent[1].request->mParams->GetIntAt(0), 11);

    // The stages are copied out of the container so that they can be sorted by order.
    std::vector<TernPageStageData> stages;
    for (const auto& [id, stage] : ces.GetPageStages(10))
        stages.push_back(*stage);
    std::sort(stages.begin(), stages.end(), TernPageStageData::LessByOrder);
    std::vector<int> order;
    for (const auto& s : stages)
        order.push_back(s.GetId());
    // The orders are 1, 3, 5 and 7. Had the first record of stage 2 won, its order 9 would have
    // put it last, giving 1, 3, 4, 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(CEManager, StageMoves)
{
    LoggedSession session;
    LoadConfigurations();
    TernCEManager& ces = TernCEManager::Instance();
    GetEnv().standin->Queue(SCGetValidNextPageStages::kCommandId,
                            ListAnswer([](ovs__array& list, struct soap* ctx) {
                                // Fields 1 and 2 are the source and the target, so this record
                                // allows 5 -> 3.
                                Add(list, ctx, {{0, 5, 3}});
                                Add(list, ctx, {{0, 1, 2}});
                            }));
    // The list holds a single element per configuration, and that element carries both moves.
    ASSERT_EQ(ces.GetValidNextPageStages(10).size(), 1u);
    const TernValidNextStageData& moves = ces.GetValidNextPageStages(10)[0];
    EXPECT_EQ(moves.GetCEId(), 10);
    const struct {
        // Moves have a direction, so 3 -> 5 does not follow from 5 -> 3. Staying (4 -> 4) is
        // allowed without being listed. 1 -> 3 joins the source of one move to the target of the
        // other and must fail.
        int from, to;
        bool allowed;
    } cases[] = {{5, 3, true}, {3, 5, false}, {1, 2, true}, {2, 1, false}, {4, 4, true}, {1, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(moves.Contains({c.from, c.to}), c.allowed) << c.from << "->" << c.to;
    // Staying is allowed by Contains but is not reported as a target: stage 5 gets 3 alone.
    EXPECT_EQ(moves.TargetsFrom(5), std::vector<int32_t>{3});
    EXPECT_TRUE(moves.TargetsFrom(3).empty());

    // Many moves out of order, some listed twice: the targets of a stage once each, ascending.
    std::vector<TernValidNextStageData::NextStage> many;
    // Each round adds one move out of stage 7 and one into it, 2000 in total, with the targets
    // descending so that the input order cannot pass for sorted.
    for (int32_t to = 999; to >= 0; --to) {
        many.emplace_back(7, to * 2);
        many.emplace_back(to, 7);
    }
    many.emplace_back(7, 4); // listed twice
    const TernValidNextStageData listed(10, many);
    const std::vector<int32_t> targets = listed.TargetsFrom(7);
    // The loop lists 1000 even targets from 0 to 1998, and the round with to = 7 adds 7 -> 7. The
    // repeated 7 -> 4 adds nothing, hence 1001.
    ASSERT_EQ(targets.size(), 1001u); // the even stages up to 1998, and 7 itself (listed as 7 -> 7)
    EXPECT_TRUE(std::binary_search(targets.begin(), targets.end(), 7));
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    EXPECT_EQ(targets.back(), 1998);
    EXPECT_TRUE(listed.Contains({7, 1998}));
    EXPECT_TRUE(listed.Contains({999, 7}));
    EXPECT_FALSE(listed.Contains({7, 1999}));
    // Only the lookup removes duplicates; GetMoves still returns all 2001 entries.
    EXPECT_EQ(listed.GetMoves().size(), many.size()); // as the server listed them

    // No records: one element with no moves; staying is still allowed.
    const auto& none = ces.GetValidNextEIStages(11);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].GetMoves().empty());
    EXPECT_TRUE(none[0].Contains({3, 3}));
    EXPECT_FALSE(none[0].Contains({3, 5}));
    // Asked once more so that the count below proves the page stage moves were kept after the
    // first load.
    ces.GetValidNextPageStages(10);
    ces.GetValidNextEIStages(11);
    EXPECT_EQ(Sent(SCGetValidNextPageStages::kCommandId).size(), 1u);
}

// A failed load must count as done: the empty result is kept, and neither a repeated call nor a
// name lookup sends the request or reports the error again.
TEST(CEManager, FailedListIsReportedOnceAndNotAskedAgain)
{
    LoggedSession session;
    LoadConfigurations();
    TernCEManager& ces = TernCEManager::Instance();
    GetEnv().standin->Queue(SCGetEiStages::kCommandId, Refusal(L"EI stages refused for twelve"));
    EXPECT_TRUE(ces.GetEiStages(12).empty());
    EXPECT_TRUE(ces.GetEiStages(12).empty());
    // The name lookup goes through the same failed list, so it yields an empty text without a new
    // request.
    EXPECT_EQ(ces.GetEiStageName(12, 1), L"");
    EXPECT_EQ(Sent(SCGetEiStages::kCommandId).size(), 1u);
    EXPECT_EQ(CountInLog("EI stages refused for twelve"), 1);

    // Other lists of the same configuration still load; an unreadable record is skipped.
    GetEnv().standin->Queue(SCGetInstPubStages::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                Add(list, ctx, {{7, std::wstring(L"Open")}}, 4);
                                xsd__int_ notARecord;
                                // The local variable ends with the lambda, so a clone made in the
                                // answer's context goes into the list instead.
                                list.Append(notARecord.Clone(ctx));
                                Add(list, ctx, {{8, std::wstring(L"Closed")}}, 4);
                            }));
    EXPECT_EQ(ces.GetInstPubStages(12).size(), 2u);
    EXPECT_EQ(ces.GetInstPubStageName(12, 8), L"Closed");
    // The item finds its stage name through the configuration in field 9 and the stage in field 5.
    // The request count below shows that it uses the list already loaded for configuration 12.
    SOBase record(kObjInstancePub, nullptr, 35);
    record.SetInt(9, 12);
    record.SetInt(5, 7);
    EXPECT_EQ(TernItemPubInstance(record).GetStageName(), L"Open");
    EXPECT_EQ(Sent(SCGetInstPubStages::kCommandId).size(), 1u);
}

// Ids that are not in the configuration list share one default entry with id 0, and so share
// whatever was loaded for it.
TEST(CEManager, UnknownConfigurationIsTheDefaultOne)
{
    LoggedSession session;
    LoadConfigurations();
    TernCEManager& ces = TernCEManager::Instance();
    EXPECT_EQ(ces.Get(777).GetId(), 0);
    EXPECT_EQ(ces.Get(777).GetNameRef(), L"");
    GetEnv().standin->Queue(SCGetVirtualPath::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                Add(list, ctx, {{4, std::wstring(L"Images"), 2, std::wstring(L"a"), std::wstring(L"b"), 44}});
                            }));
    // Both 777 and 778 resolve to configuration 0, so the second call needs no request. Field 5 of
    // the record with id 4 supplies the 44; the unlisted id 5 gives 0.
    EXPECT_EQ(ces.GetVirtualPathValue(777, 4), 44);
    EXPECT_EQ(ces.GetVirtualPathValue(778, 5), 0);
    auto sent = Sent(SCGetVirtualPath::kCommandId);
    ASSERT_EQ(sent.size(), 1u);
    // The server is asked about the default configuration, not about the unknown id the caller
    // passed.
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(0), 0);
}

TEST(GlobalData, UsersDepartmentsAndLookups)
{
    LoggedSession session;
    GetEnv().standin->Queue(SCGetUsers::kCommandId, ListAnswer(
                                                        [](ovs__array& data, struct soap* ctx) {
                                                            Add(data, ctx, {{kObjUser, 5, 0, std::wstring(L"ana"), std::wstring(L"Ana")}});
                                                            // Reuses id 5 with another login and name. Unlike
                                                            // the page stages, where a later record replaces the
                                                            // earlier one, this one must be ignored.
                                                            Add(data, ctx, {{kObjUser, 5, 0, std::wstring(L"dup"), std::wstring(L"Other")}});
                                                            Add(data, ctx, {{kObjUser, 6, 0, std::wstring(L"bo"), std::wstring(L"Bo")}});
                                                        },
                                                        {}, true));
    TernGlobalData& data = TernGlobalData::Instance();
    EXPECT_EQ(data.GetUserName(5), L"Ana"); // the first record of an id wins
    EXPECT_EQ(data.GetUserName(404), L"");
    EXPECT_EQ(data.GetUsers().size(), 2u);
    EXPECT_EQ(data.GetUsers().at(6).GetLogin(), L"bo");
    SOBase library(kObjLibrary, nullptr, 9);
    // Field 7 holds the user id 6, which the item turns into the name "Bo" from the user list
    // already loaded.
    library.SetInt(7, 6);
    EXPECT_EQ(TernItemLibrary(library).GetCheckedOutByName(), L"Bo");
    EXPECT_EQ(Sent(SCGetUsers::kCommandId).size(), 1u);

    GetEnv().standin->Queue(SCGetDepartments::kCommandId, ListAnswer(
                                                              [](ovs__array& data, struct soap* ctx) {
                                                                  SODepartment d(ctx);
                                                                  d.SetInt(1, 3);
                                                                  d.SetString(3, L"Sports");
                                                                  // The value 4 is added twice to show that the
                                                                  // department keeps a set: 4, 2, 4 is read back as
                                                                  // {2, 4}.
                                                                  for (int v : {4, 2, 4})
                                                                      d.Array()->AppendIntToArrayAt(4, v);
                                                                  d.Array()->AppendIntToArrayAt(5, 9);
                                                                  data.Append(d.GetArray());
                                                              },
                                                              {}, true));
    const auto& departments = data.GetDepartments();
    // An ASSERT, because at(3) below would throw if the department were missing.
    ASSERT_EQ(departments.count(3), 1u);
    EXPECT_EQ(departments.at(3).GetName(), L"Sports");
    EXPECT_EQ(departments.at(3).GetField4Ids(), (std::set<int32_t>{2, 4}));
    EXPECT_EQ(departments.at(3).GetField5Ids(), (std::set<int32_t>{9}));

    GetEnv().standin->Queue(SCGetEITypes::kCommandId, ListAnswer(
                                                          [](ovs__array& data, struct soap* ctx) {
                                                              Add(data, ctx, {{21, std::wstring(L"Article"), 0, true, false}});
                                                          },
                                                          {}, true));
    SOBase ei(kObjEi, nullptr, 38);
    ei.SetInt(3, 21);
    EXPECT_EQ(TernItemEi(ei).GetTypeName(), L"Article");
    // An id that is not listed gives an empty name, and the count below shows that it does not
    // trigger another load.
    ei.SetInt(3, 22);
    EXPECT_EQ(TernItemEi(ei).GetTypeName(), L"");
    EXPECT_EQ(Sent(SCGetEITypes::kCommandId).size(), 1u);
}

// These lists are loaded separately per key, so a refusal for one key must leave the others
// working and must not be retried.
TEST(GlobalData, PerKeyListsThatFailStayEmpty)
{
    LoggedSession session;
    TernGlobalData& data = TernGlobalData::Instance();
    GetEnv().standin->Queue(SCGetBinaryStage::kCommandId, Refusal(L"no stages for type five"));
    EXPECT_TRUE(data.GetBinaryStages(5).empty());
    // Starts as true so that the check below proves the failed lookup really writes false.
    bool found = true;
    EXPECT_EQ(data.GetBinaryStageName(5, 1, &found), L"");
    EXPECT_FALSE(found);
    GetEnv().standin->Queue(SCGetBinaryStage::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                Add(list, ctx, {{1, std::wstring(L"New"), 0, 0, 0, true, false}});
                                Add(list, ctx, {{2, std::wstring(L"Approved")}}, 7);
                            }));
    EXPECT_EQ(data.GetBinaryStages(6).size(), 2u);
    EXPECT_EQ(data.GetBinaryStageName(6, 2), L"Approved");
    // The same lookup is made without and with the found pointer, since the argument is optional.
    EXPECT_EQ(data.GetBinaryStageName(6, 2, &found), L"Approved");
    EXPECT_TRUE(found);
    EXPECT_TRUE(data.GetBinaryStages(6)[0].GetField5());
    auto sent = Sent(SCGetBinaryStage::kCommandId);
    // One request per key: 5 was refused and not asked again, although its name was looked up
    // afterwards, and 6 was loaded once.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(0), 5);
    EXPECT_EQ(sent[1].request->mParams->GetIntAt(0), 6);
    EXPECT_EQ(CountInLog("no stages for type five"), 1);

    GetEnv().standin->Queue(SCGetDefAuxDataList::kCommandId, Refusal(L"list thirty refused"));
    EXPECT_TRUE(data.GetDefAuxDataList(30).empty());
    EXPECT_TRUE(data.GetDefAuxDataList(30).empty());
    GetEnv().standin->Queue(SCGetDefAuxDataList::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                Add(list, ctx, {{1, std::wstring(L"Red")}});
                                // Repeats id 1; the first text, "Red", has to stay, leaving two
                                // entries from three records.
                                Add(list, ctx, {{1, std::wstring(L"Rouge")}});
                                Add(list, ctx, {{2, std::wstring(L"Blue")}});
                            }));
    const auto& colours = data.GetDefAuxDataList(31);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours.at(1).text, L"Red");
    // One request for list 30, whose second call is answered by the kept empty list, and one for
    // list 31.
    EXPECT_EQ(Sent(SCGetDefAuxDataList::kCommandId).size(), 2u);
    EXPECT_EQ(CountInLog("list thirty refused"), 1);
}

// The flag passed to these getters forces a new request. The new answer has to replace the old
// content, not be merged into it.
TEST(GlobalData, ReloadsReplaceTheContainer)
{
    LoggedSession session;
    TernGlobalData& data = TernGlobalData::Instance();
    auto schemas = [](std::vector<int> ids) {
        // The ids are captured by copy because the answer is filled after this helper has
        // returned.
        return ListAnswer([ids](ovs__array& list, struct soap* ctx) {
            for (int id : ids)
                Add(list, ctx, {{id, std::wstring(L"schema")}}, 5);
        });
    };
    GetEnv().standin->Queue(SCGetSchemas::kCommandId, schemas({1, 2}));
    EXPECT_EQ(data.GetSchemas(false).size(), 2u);
    EXPECT_EQ(data.GetSchemas(false).size(), 2u);
    GetEnv().standin->Queue(SCGetSchemas::kCommandId, schemas({3}));
    const auto& reloaded = data.GetSchemas(true);
    // Merging would have given three schemas, 1, 2 and 3; replacing leaves only 3.
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded.begin()->first, 3);
    auto sent = Sent(SCGetSchemas::kCommandId);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(0), -1);
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(1), 0);

    auto actions = [](std::vector<int> ids) {
        return ListAnswer([ids](ovs__array& list, struct soap* ctx) {
            for (int id : ids) {
                SDAction action(ctx);
                action.SetInt(0, id);
                action.SetString(1, L"Send");
                // The first number is the key and appears twice, so 4 -> 3 replaces 4 -> 1 and two
                // relations remain out of three.
                for (auto [a, b] : {std::pair{4, 1}, std::pair{6, 2}, std::pair{4, 3}}) {
                    SDCEPageStageRel rel(ctx);
                    rel.SetInt(0, a);
                    rel.SetInt(1, b);
                    action.AddRecordToField(4, rel);
                }
                list.Append(action.GetArray());
            }
        });
    };
    GetEnv().standin->Queue(SCGetActions::kCommandId, actions({1, 2}));
    ASSERT_EQ(data.GetActions(false).size(), 2u);
    EXPECT_EQ(data.GetActions(false)[0].stageRelations.at(4), std::make_pair(4, 3)); // a later relation replaces
    EXPECT_EQ(data.GetActions(false)[0].stageRelations.size(), 2u);
    GetEnv().standin->Queue(SCGetActions::kCommandId, actions({5}));
    ASSERT_EQ(data.GetActions(true).size(), 1u);
    // A call without the flag after the forced one returns the reloaded actions, not the earlier
    // pair.
    EXPECT_EQ(data.GetActions(false)[0].id, 5);
    EXPECT_EQ(Sent(SCGetActions::kCommandId).size(), 2u);

    GetEnv().standin->Queue(SCGetObjFuncTypes::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                SDObjFuncType type(ctx);
                                type.SetInt(0, 8);
                                type.SetString(1, L"Section");
                                SDObjFuncName name(ctx);
                                name.SetInt(0, 80);
                                name.SetInt(5, 55);
                                type.AddRecordToField(4, name);
                                list.Append(type.GetArray());
                            }));
    EXPECT_EQ(data.GetObjFuncTypeName(8), L"Section");
    EXPECT_EQ(data.GetObjFuncTypeName(9), L"");
    auto typeRequests = Sent(SCGetObjFuncTypes::kCommandId);
    ASSERT_EQ(typeRequests.size(), 1u);
    // The first parameter of the type request is expected to be present but empty.
    EXPECT_TRUE(typeRequests[0].request->mParams->GetAt(0)->IsEmpty());
}

// The custom-instruction definitions a character style path is written with come from the
// server's list: the smallest id of kind 1 or 2 whose name is the path (case ignored).
TEST(GlobalData, CustomInstructionDefinitionOfAStylePath)
{
    LoggedSession session;
    GetEnv().standin->Queue(SCGetCustomPIData::kCommandId, ListAnswer([](ovs__array& list, struct soap* ctx) {
                                // Ids 9 and 7 match the path with kind 2, as case is ignored, and
                                // the smaller one wins. Id 5 is smaller still but has kind 3, and
                                // id 3 matches only the beginning of the path.
                                for (auto [id, name, kind] : {std::tuple{9, L"marks/em", 2}, std::tuple{5, L"marks/em", 3},
                                                              std::tuple{7, L"Marks/Em", 2}, std::tuple{3, L"marks", 1}})
                                    Add(list, ctx, {{id, std::wstring(name), 0, 0, 0, kind}});
                            }));
    const auto& definitions = TernGlobalData::Instance().GetCustomPIData();
    // Loading keeps all four records, including the one of kind 3; the choice by kind happens in
    // FindDefinition.
    EXPECT_EQ(definitions.size(), 4u);
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"marks/em", definitions), 7); // a type 3 one and a larger id lose
    EXPECT_EQ(OvCCPIStyleNameAttr::FindDefinition(L"marks/strong", definitions), std::nullopt);
    EXPECT_EQ(Sent(SCGetCustomPIData::kCommandId).size(), 1u);
}

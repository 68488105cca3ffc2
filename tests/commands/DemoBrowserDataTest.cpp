// The demo store's data for the object browser, answered by the editorial-server stand-in in
// demo mode: user preferences per user, type and key, binaries with their thumbnails, and
// the stored queries that list documents, pages, libraries, tasks, users and binaries.
#include "CommandsTestEnv.h"
#include "SCBinaryCommands.h"
#include "SCCoreCommands.h"
#include "SCQueryCommands.h"
#include "SoapUserContext.h"
#include "TernItem.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace demobrowserdatatest {

namespace fs = boost::filesystem;
using namespace commandstest;

// Demo mode with the demo user logged in, left however the test ends.
struct DemoLogin {
    DemoLogin()
    {
        GetEnv();
        TernLoginData::Instance().Open();
        std::string error;
        loaded = GetEnv().standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error);
        EXPECT_TRUE(loaded) << error;
        TernServerCall call;
        SCLogin login;
        login.SetClientKind(2);
        login.SetUserName(L"demo");
        login.SetPassword(L"demo");
        loaded = loaded && call.Execute(login, nullptr, ShowErrors::No);
        Login()->SetSessionId(login.GetSessionId());
        Login()->SetUserId(login.GetLoggedUserId());
    }
    ~DemoLogin()
    {
        GetEnv().standin->StopDemo();
        Login()->SetSessionId(0);
        Login()->SetUserId(0);
    }
    bool loaded = false;
};

std::wstring GetString(int type, const std::wstring& key)
{
    SCGetUserPref get;
    SDUserPref pref(type, 0, 0, key);
    get.AddPref(pref);
    TernServerCall call;
    EXPECT_TRUE(call.Execute(get, nullptr, ShowErrors::No));
    return get.GetStringPref(pref);
}

bool SetString(int type, const std::wstring& key, const std::wstring& value)
{
    SCSetUserPref set;
    set.AddStringPref(type, key, value);
    TernServerCall call;
    return call.Execute(set, nullptr, ShowErrors::No);
}

// Panel layouts (type 39) are kept per user and key; a key never set reads empty; the
// numeric preferences keep their values beside them, by their key numbers.
TEST(DemoBrowserData, UserPreferencesArePerUserTypeAndKey)
{
    DemoLogin demo;
    ASSERT_TRUE(demo.loaded);
    EXPECT_EQ(GetString(39, L"Items/List"), L"");
    ASSERT_TRUE(SetString(39, L"Items/List", L"<ITEMLISTLAYOUT/>"));
    ASSERT_TRUE(SetString(39, L"Items/Other", L"other"));
    ASSERT_TRUE(SetString(39, L"Items/List", L"<ITEMLISTLAYOUT a=\"1\"/>"));
    EXPECT_EQ(GetString(39, L"Items/List"), L"<ITEMLISTLAYOUT a=\"1\"/>");
    EXPECT_EQ(GetString(39, L"Items/Other"), L"other");
    EXPECT_EQ(GetString(39, L"Items/list"), L"") << "keys are exact";
    EXPECT_EQ(GetString(38, L"Items/List"), L"") << "another type";

    SCSetUserPref numbers;
    numbers.AddDoublePref(23, 0, 0, 1.5);
    numbers.AddIntPref(25, 1, 2, 7);
    TernServerCall call;
    ASSERT_TRUE(call.Execute(numbers, nullptr, ShowErrors::No));
    SCGetUserPref get;
    SDUserPref width(23, 0, 0, L""), colour(25, 1, 2, L""), otherKeys(25, 2, 1, L"");
    for (SDUserPref* key : {&width, &colour, &otherKeys})
        get.AddPref(*key);
    ASSERT_TRUE(call.Execute(get, nullptr, ShowErrors::No));
    EXPECT_DOUBLE_EQ(get.GetDoublePref(width), 1.5);
    EXPECT_EQ(get.GetIntPref(colour), 7);
    EXPECT_EQ(get.GetIntPref(otherKeys), 0);

    // Another user sees none of it.
    Login()->SetUserId(13);
    EXPECT_EQ(GetString(39, L"Items/List"), L"");
    Login()->SetUserId(5);
    EXPECT_EQ(GetString(39, L"Items/Other"), L"other");
}

struct Result {
    int kind = 0, id = 0;
    std::wstring name;
    int ce = 0;
    bool operator==(const Result& o) const { return kind == o.kind && id == o.id && name == o.name && ce == o.ce; }
};

void PrintTo(const Result& r, std::ostream* os)
{
    *os << "(" << r.kind << ", " << r.id << ", " << std::string(r.name.begin(), r.name.end()) << ", " << r.ce << ")";
}

// The items of a stored query's run, as the executer builds them from the records.
std::vector<TernItemRef> RunQuery(int queryId, int* total = nullptr)
{
    SCExecuteQuery run;
    run.SetQueryId(queryId);
    run.SetSlot6(-1);
    TernServerCall call;
    EXPECT_TRUE(call.Execute(run, nullptr, ShowErrors::No));
    if (total)
        *total = run.GetTotal();
    std::vector<TernItemRef> items;
    for (int i = 0; i < run.GetObjectCount(); ++i) {
        std::unique_ptr<SOBase> record(run.GetObject(i));
        if (record)
            items.push_back(TernItemRef(record->GetItem()));
    }
    return items;
}

std::vector<Result> Results(int queryId)
{
    std::vector<Result> out;
    for (const TernItemRef& item : RunQuery(queryId))
        if (item.Get())
            out.push_back({item->GetKind(), item->GetId(), item->GetName(), item->GetCEId()});
    return out;
}

// The stored queries of user 5 that fill the browser's lists: each listed under its kind and
// answering items of that kind with the names the displays show.
TEST(DemoBrowserData, StoredQueriesListEveryKind)
{
    DemoLogin demo;
    ASSERT_TRUE(demo.loaded);
    SCGetQueries list;
    list.SetQueryUserId(5);
    for (int kind : {5, 7, 8, 12, 13, 16})
        list.AddObjectKind(kind);
    TernServerCall call;
    ASSERT_TRUE(call.Execute(list, nullptr, ShowErrors::No));
    std::set<std::pair<int, int>> listed;
    for (int i = 0; i < list.GetQueryCount(); ++i) {
        SDQuery query;
        ASSERT_TRUE(list.GetQuery(i, query));
        listed.emplace(query.GetQueryId(), query.GetNumber1());
    }
    EXPECT_EQ(listed, (std::set<std::pair<int, int>>{{50, 16}, {51, 16}, {52, 16}, {60, 7}, {61, 5}, {62, 8}, {63, 12}, {64, 13}, {66, 7}}));

    const struct {
        int query;
        std::vector<Result> results;
    } cases[] = {
        {50, {{16, 900, L"Harbour", 0}, {16, 901, L"Weather map", 0}, {16, 902, L"Masthead", 0},
              {16, 903, L"Photo 1", 0}, {16, 904, L"Photo 2", 0}, {16, 905, L"Photo 3", 0}, {16, 906, L"Photo 4", 0},
              {16, 907, L"Photo 5", 0}, {16, 908, L"Photo 6", 0}, {16, 909, L"Photo 7", 0}, {16, 910, L"Photo 8", 0},
              {16, 911, L"Photo 9", 0}}},
        {60, {{7, 301, L"p301.indd", 0}, {7, 302, L"p302.indd", 0}, {7, 900, L"template-rl.indd", 0}}},
        {62, {{8, 70, L"Pages library", 0}, {8, 71, L"Adverts library", 0}, {8, 72, L"Logos library", 0}}},
        {63, {{12, 810, L"Proofread page 1", 0}, {12, 811, L"Caption the weather map", 0},
              {12, 812, L"Plan the weekend supplement", 0}}},
        {64, {{13, 5, L"Demo User", 0}, {13, 13, L"Second User", 0}}},
        {65, {{6, 21, L"Lead story", 1}, {6, 22, L"Weather", 1}, {6, 23, L"Sports", 1}, {6, 24, L"Template head", 1},
              {6, 25, L"Template photo", 2}}},
        {66, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Results(c.query), c.results);
    }
    int total = -1;
    EXPECT_TRUE(RunQuery(66, &total).empty());
    EXPECT_EQ(total, 0);

    // Pages carry their document, number, side and stage.
    const std::vector<TernItemRef> pages = RunQuery(61);
    ASSERT_EQ(pages.size(), 9u);
    auto* first = dynamic_cast<TernItemPage*>(pages.front().Get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 11);
    EXPECT_EQ(first->GetDocId(), 301);
    EXPECT_EQ(first->GetInDesignNumber(), 1);
    EXPECT_EQ(first->GetStageId(), 2);
    EXPECT_EQ(first->GetCEId(), 1);
    EXPECT_EQ(first->GetDocumentName(), L"p301.indd");
}

// Binaries carry the fields the displays read; 83 answers the two thumbnails named in
// fields 9 and 10 (PNG, 200 and 500 pixels wide), nothing for a binary without, an error
// for an id that is no binary.
TEST(DemoBrowserData, BinariesAndTheirThumbnails)
{
    DemoLogin demo;
    ASSERT_TRUE(demo.loaded);
    const std::vector<TernItemRef> items = RunQuery(50);
    ASSERT_EQ(items.size(), 12u); // 900 to 902 and the asset palette's photos
    auto* weather = dynamic_cast<TernItemBinary*>(items[1].Get());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetFileName(), L"map.tif");
    EXPECT_EQ(weather->GetFileType(), L"graphics.tiff");
    EXPECT_EQ(weather->GetCheckedoutBy(), L"Demo User");
    EXPECT_EQ(weather->GetThumbnailFile(), L"b901_small.png");
    EXPECT_EQ(weather->GetField10(), L"b901_medium.png");
    EXPECT_EQ(weather->GetStageId(), 9);
    EXPECT_EQ(weather->GetFileTypeId(), 4);

    // The width of a PNG: the IHDR chunk's first field, big-endian, at byte 16.
    auto width = [](const fs::path& file) {
        std::ifstream in(file.string(), std::ios::binary);
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        return in ? head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19] : -1;
    };
    const struct {
        int id;
        bool ok;
        std::vector<std::pair<std::string, int>> files; // name, width
    } cases[] = {
        {900, true, {{"b900_medium.png", 500}, {"b900_small.png", 200}}},
        {901, true, {{"b901_medium.png", 500}, {"b901_small.png", 200}}},
        {902, true, {}},
        {301, false, {}}, // a document's id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        terntest::TempFolder folder;
        SCDownloadBinThumbnails download;
        download.SetBinaryId(c.id);
        SoapUserContext context;
        context.SetFolder(folder.path.wstring());
        TernServerCall call;
        EXPECT_EQ(call.Execute(download, &context, ShowErrors::No), c.ok);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& entry : fs::directory_iterator(folder.path))
            got.emplace_back(entry.path().filename().string(), width(entry.path()));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.files);
    }
}

} // namespace demobrowserdatatest

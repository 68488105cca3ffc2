// The demo store's EI types, schemas by type, presets and their upload, answered by the
// editorial-server stand-in in demo mode.
#include "CommandsTestEnv.h"
#include "SCCoreCommands.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace demomasterdatatest {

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

// (id, name) of every schema of the answer, and its default.
std::pair<std::vector<std::pair<int, std::wstring>>, int> Schemas(int typeId)
{
    SCGetSchemas command;
    command.SetSchemaId(typeId);
    command.SetSchemaUserId(5);
    TernServerCall call;
    EXPECT_TRUE(call.Execute(command, nullptr, ShowErrors::No));
    std::vector<std::pair<int, std::wstring>> out;
    for (int i = 0; i < command.GetRecordCount(); ++i) {
        SDSchema schema;
        if (command.GetRecord(i, schema))
            out.emplace_back(schema.GetSchemaId(), schema.GetName());
    }
    return {out, command.GetResult1()};
}

// (id, name, version) of every preset the server lists.
std::vector<std::tuple<int, std::wstring, int>> Presets()
{
    SCGetPresets command;
    command.SetPresetId(0);
    command.SetWithoutFiles(true);
    TernServerCall call;
    EXPECT_TRUE(call.Execute(command, nullptr, ShowErrors::No));
    std::vector<std::tuple<int, std::wstring, int>> out;
    for (int i = 0; i < command.GetPresetCount(); ++i) {
        SDPresetInfo preset;
        if (command.GetPreset(i, preset))
            out.emplace_back(preset.GetPresetId(), preset.GetName(), preset.GetPresetNumber());
    }
    return out;
}

TEST(DemoMasterData, EiTypesAndTheSchemasOfEachType)
{
    DemoLogin demo;
    ASSERT_TRUE(demo.loaded);
    SCGetEITypes types;
    TernServerCall call;
    ASSERT_TRUE(call.Execute(types, nullptr, ShowErrors::No));
    std::vector<std::pair<int, std::wstring>> got;
    for (int i = 0; i < types.GetRecordCount(); ++i) {
        SDEIType type;
        ASSERT_TRUE(types.GetRecord(i, type));
        got.emplace_back(type.GetEiTypeId(), type.GetName());
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::wstring>>{{1, L"Story"}, {2, L"Autotag"}, {101, L"News"}, {102, L"Photo"}}));

    using List = std::vector<std::pair<int, std::wstring>>;
    const struct {
        int type;
        List schemas;
        int defaultId;
    } cases[] = {
        {-1, {{1, L"Story"}, {2, L"Story and photo"}, {3, L"Photo"}}, 0},
        {101, {{1, L"Story"}, {2, L"Story and photo"}}, 1},
        {102, {{3, L"Photo"}}, 3},
        {1, {}, 0}, // a type without schemas of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Schemas(c.type), std::make_pair(c.schemas, c.defaultId));
    }
}

// An upload without id makes a new preset at version 1; one under its id raises the
// version; an unknown id is refused. Each shows in the next listing, its file with it.
TEST(DemoMasterData, PresetUploadsAreKeptAndListed)
{
    DemoLogin demo;
    ASSERT_TRUE(demo.loaded);
    using Row = std::tuple<int, std::wstring, int>;
    EXPECT_EQ(Presets(), (std::vector<Row>{{6, L"Press", 1}}));

    auto upload = [](int id, const std::wstring& name, const std::string& bytes) {
        SCSetPresets command;
        command.SetPresetId(id);
        command.SetPresetName(name);
        command.SetFileContents(bytes);
        TernServerCall call;
        return call.Execute(command, nullptr, ShowErrors::No);
    };
    ASSERT_TRUE(upload(0, L"Web", "<< /A 1 >>"));
    EXPECT_EQ(Presets(), (std::vector<Row>{{6, L"Press", 1}, {7, L"Web", 1}}));
    ASSERT_TRUE(upload(7, L"Web", "<< /A 2 >>"));
    ASSERT_TRUE(upload(6, L"Press", "<< /B 1 >>"));
    EXPECT_EQ(Presets(), (std::vector<Row>{{6, L"Press", 2}, {7, L"Web", 2}}));
    EXPECT_FALSE(upload(40, L"Nobody's", "<< >>"));

    SCGetPresets withFile;
    withFile.SetPresetId(7);
    withFile.SetWithoutFiles(false);
    TernServerCall call;
    ASSERT_TRUE(call.Execute(withFile, nullptr, ShowErrors::No));
    ASSERT_EQ(withFile.GetPresetCount(), 1);
    SDPresetInfo preset;
    ASSERT_TRUE(withFile.GetPreset(0, preset));
    int count = 0;
    const unsigned char* bytes = preset.GetFileContents(count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)), "<< /A 2 >>");
}

} // namespace demomasterdatatest

// ternhost --ui with both plug-ins against the demo stand-ins: the EI content palette
// restores query 23 ("EIs by name and date") with the values it last ran with, which the
// store keeps as the user's panel state. A real click on the query selector's refresh
// button asks for the parameters again: the dialog shows those values (ternhost's listing
// of it and its picture), and Return runs the query with them again.
#include "DemoPaletteUi.h"
#include "Readability.h"
#include "ScopedTZ.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace query_refresh_ui_test {

namespace bfs = boost::filesystem;

// 29 and 30 March 2026, midnight UTC.
const std::string kValues = "Weather,1774742400,1774828800";

// The lines of `text` after `head` up to `end`; empty until `end` follows `head`.
std::string Between(const std::string& text, const std::string& head, const std::string& end)
{
    const size_t at = text.find(head), to = at == std::string::npos ? at : text.find(end, at + head.size());
    return to == std::string::npos ? std::string() : text.substr(at + head.size(), to - at - head.size());
}

// The recorded requests of command 267, one line each.
std::vector<std::string> QueryRuns(const std::string& requests)
{
    std::vector<std::string> runs;
    std::istringstream in(requests);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"command\": 267,", 0) == 0) runs.push_back(line);
    return runs;
}

class QueryRefreshUi : public terntest::DemoPaletteUi {
protected:
    void TearDown() override
    {
        Open("shown");
        Open("list");
        DemoPaletteUi::TearDown();
    }
    terntest::ScopedTZ tz{"UTC"}; // the dates' days, in ternhost too
};

TEST_F(QueryRefreshUi, RefreshAsksAgainWithTheValuesLastSent)
{
    if (!Ready()) return;
    mDemo.EditStore([](const bfs::path& store) {
        const bfs::path json = store / "store.json";
        std::ifstream in(json.string());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        boost::replace_all(text, R"(<QUERYDATA queryId=\"13\"></QUERYDATA>)",
                           R"(<QUERYDATA queryId=\"23\">)" + kValues + R"(</QUERYDATA>)");
        std::ofstream(json.string()) << text;
    });
    ASSERT_NO_FATAL_FAILURE(
        mDemo.Start({"palette show 0x1862B0", "modal components " + Gate("list"),
                     "run until " + Gate("shown") + " 60000", "palette components 0x1862B0", "run 1"},
                    240, true, [] { terntest::Xdotool("mousemove 1270 1010"); }));
    ASSERT_TRUE(Panel("EI Content")) << mDemo.Host().Output();
    ASSERT_TRUE(terntest::WaitUntil([&] { return QueryRuns(mDemo.Requests()).size() == 1; }, terntest::kStuckBound))
        << mDemo.Requests();
    for (const char* value : {"s:Weather", "s:1774742400", "s:1774828800"})
        EXPECT_NE(QueryRuns(mDemo.Requests())[0].find(value), std::string::npos) << value;

    // The refresh button is square, at the right of the "Queries" combo and as high as it.
    Open("shown");
    std::string listing;
    ASSERT_TRUE(terntest::AwaitState([&] {
        listing = Between(mDemo.Host().Output(), "palette 0x1862B0 components\n", "\nran 1 ms");
        return !listing.empty();
    })) << mDemo.Host().Output();
    terntest::Box combo;
    for (const auto& c : terntest::ParseComponents(listing))
        if (c.kind == "ComboBox" && c.name == "Queries") combo = c.bounds;
    ASSERT_FALSE(combo.Empty()) << listing;
    EXPECT_NE(listing.find("\"EIs by name and date\""), std::string::npos) << listing;
    const int refreshX = combo.x + combo.width + combo.height / 2, refreshY = combo.y + combo.height / 2;

    unsigned long dialog = 0;
    ASSERT_TRUE(terntest::InputUntil(
        "the refresh button", [&] { return terntest::ClickAt(refreshX, refreshY); },
        [&] { return (dialog = terntest::WindowNamed("Query parameters")) != 0; }))
        << mDemo.Host().Output();
    Open("list");
    const std::string modal = "modal components\n";
    ASSERT_TRUE(terntest::AwaitState([&] {
        listing = Between(mDemo.Host().Output(), modal, "modal components end\n");
        return !listing.empty();
    })) << mDemo.Host().Output();
    std::vector<std::string> texts;
    for (const auto& c : terntest::ParseComponents(listing))
        if (!c.text.empty()) texts.push_back(c.text);
    for (const char* shown : {"Weather", "29/03/2026", "30/03/2026"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(shown)), 1) << shown << "\n" << listing;
    terntest::ExpectWindowPicture(dialog, "query-parameters-again.png", mHome.Path());
    if (!terntest::OutputFolder("pictures").empty())
        terntest::KeepOutputFile("pictures", "query-parameters.png",
                                 terntest::PictureCapture(mHome.Path(), "query-parameters-again.png"));

    ASSERT_TRUE(terntest::InputUntil(
        "Return in the dialog",
        [&] { return terntest::Xdotool("windowfocus --sync " + std::to_string(dialog) + " key Return"); },
        [&] { return terntest::WindowNamed("Query parameters") == 0; }));
    ASSERT_TRUE(terntest::WaitUntil([&] { return QueryRuns(mDemo.Requests()).size() == 2; }, terntest::kStuckBound))
        << mDemo.Requests();
    for (const char* value : {"s:Weather", "s:1774742400", "s:1774828800"})
        EXPECT_NE(QueryRuns(mDemo.Requests())[1].find(value), std::string::npos) << value << "\n" << mDemo.Requests();
}

} // namespace query_refresh_ui_test

/*
 * Runs a separate probe program under a temporary home folder and checks the log files it leaves
 * in TernLogs. RunProbe starts the probe with an owner word, "desk" or "core", which decides the
 * prefix of the file name; LogFiles and Lines then read the result back from disk. The tests pin
 * the layout of a log line, how the run number in the name is chosen, and that the two prefixes
 * are numbered apart.
 */
#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <vector>

namespace fs = boost::filesystem;

namespace {

void RunProbe(const char* owner)
{
    // Starts at -1 so that a launch which sets no status cannot pass as success. The ASSERT below
    // leaves only this helper; the calling test goes on.
    int status = -1;
    terntest::RunCapture(std::string("'") + TERN_LOGPROBE + "' " + owner, &status);
    ASSERT_EQ(status, 0);
}

std::set<std::string> LogFiles(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    // Only line feeds split the text, so a carriage return would stay in its line and spoil the
    // match. A file that cannot be opened gives an empty vector, which the line counts catch.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(Log, FirstRunWritesNumberedFileWithExactLines)
{
    terntest::TempHome home;
    RunProbe("desk");
    const fs::path folder = home.Path() / "TernLogs";
    ASSERT_EQ(LogFiles(folder), std::set<std::string>{"TernIDPlugin000001_0.log"});

    // Group 1 is the record number, 2 to 4 are day, month and year, 5 to 8 the time down to
    // microseconds, 9 the thread id, 10 the severity and 11 the message.
    const std::regex line(R"(^(\d+) \[(\d\d)-(\d\d)-(\d{4})\]\[(\d\d):(\d\d):(\d\d)\.(\d{6})\] )"
                          R"(\[(0x[0-9a-f]{8})\] \[([a-z0-9]+)\] (.*)$)");
    struct Expected {
        const char* severity;
        std::string message;
    };
    const std::vector<Expected> expected = {
        {"info", "Initializing Tern Plugin"},
        {"warning", "Configuraci\xC3\xB3n guardada \xF0\x9F\x98\x80"},
        {"error", "Error num: 84 ejecutando iconv."},
        {"error", "from another thread"},
        {"error", "ends with a line feed"},
        {"9", "odd severity"},
    };
    std::vector<std::string> lines = Lines(folder / "TernIDPlugin000001_0.log");
    ASSERT_EQ(lines.size(), expected.size());
    std::set<std::string> threads;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, line));
        EXPECT_EQ(m[1], std::to_string(i + 1)); // debug and trace records took no number
        EXPECT_LE(std::stoi(m[2]), 31);
        EXPECT_LE(std::stoi(m[3]), 12);
        EXPECT_LE(std::stoi(m[5]), 23);
        EXPECT_EQ(m[10], expected[i].severity);
        EXPECT_EQ(m[11], expected[i].message);
        threads.insert(m[9]);
    }
    EXPECT_EQ(threads.size(), 2u);
}

// Each run takes the number after the highest one of its own prefix.
TEST(Log, RunNumberFollowsExistingFiles)
{
    struct Case {
        std::vector<std::string> existing;
        const char* owner;
        std::string expectedNew;
    };
    // In the first case 7, 12 and " 00020" count for desk, so 20 + 1 gives 21: 30 has the other
    // prefix, abcdef is no number and 99 ends in .txt.
    const std::vector<Case> cases = {
        {{"TernIDPlugin000007_0.log", "TernIDPlugin000012_0.log", "TernIDModelPlugin000030_0.log",
          "TernIDPluginabcdef_0.log", "TernIDPlugin000099_0.txt", "TernIDPlugin 00020_0.log"},
         "desk", "TernIDPlugin000021_0.log"},
        {{"TernIDPlugin000007_0.log", "TernIDModelPlugin000030_0.log", "TernIDModelPlugin00004x_0.log"},
         "core", "TernIDModelPlugin000031_0.log"},
        // Name length guards: the model plug-in wants more than prefix + 10 characters.
        {{"TernIDPlugin000040.log", "TernIDModelPlugin000050.log"}, "desk", "TernIDPlugin000041_0.log"},
        {{"TernIDPlugin000040.log", "TernIDModelPlugin000050.log"}, "core", "TernIDModelPlugin000001_0.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedNew);
        terntest::TempHome home;
        const fs::path folder = home.Path() / "TernLogs";
        fs::create_directories(folder);
        for (const auto& name : c.existing)
            std::ofstream((folder / name).string()) << "old\n";
        std::set<std::string> before = LogFiles(folder);
        RunProbe(c.owner);
        std::set<std::string> after = LogFiles(folder);
        after.erase(c.expectedNew);
        EXPECT_EQ(after, before) << "the run did not write " << c.expectedNew;
        // If the run had made no new file, the comparison above would still hold; the six lines in
        // the expected file rule that out.
        EXPECT_EQ(Lines(folder / c.expectedNew).size(), 6u);
    }
}

TEST(Log, SecondRunOpensTheNextFile)
{
    terntest::TempHome home;
    RunProbe("core");
    RunProbe("core");
    RunProbe("desk");
    EXPECT_EQ(LogFiles(home.Path() / "TernLogs"),
              (std::set<std::string>{"TernIDModelPlugin000001_0.log", "TernIDModelPlugin000002_0.log",
                                     "TernIDPlugin000001_0.log"}));
}

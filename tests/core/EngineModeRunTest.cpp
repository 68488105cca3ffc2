// One real engine-mode run: ternhost with TernCore in engine mode, the editorial-server
// stand-in in demo mode and engine-call, each its own process on 127.0.0.1, sending a
// "Make PDF" job for the demo page 11.
#include "TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace enginemoderun {

namespace bfs = boost::filesystem;

// The run as a script over test-built paths only; every wait is bounded.
std::string RunScript(const bfs::path& work)
{
    const std::string build = TERN_BINARY_DIR;
    return "set -u\n"
           "work='" + work.string() + "'\n"
           "bin='" + build + "/bin'\n"
           "cp -r '" + build + "/demo' \"$work/store\"\n"
           "mkdir -p \"$work/record\" \"$work/home\"\n"
           "\"$bin/editorial-standin\" --port 0 --record \"$work/record\" --demo \"$work/store\" "
           "> \"$work/standin.out\" 2>&1 &\n"
           "standin=$!\n"
           "host=''\n"
           "trap 'kill $standin $host 2>/dev/null; wait' EXIT\n"
           "for _ in $(seq 200); do grep -q '^port ' \"$work/standin.out\" && break; sleep 0.05; done\n"
           "server=$(sed -n 's/^port //p' \"$work/standin.out\")\n"
           "[ -n \"$server\" ] || { echo 'no stand-in'; exit 1; }\n"
           "printf '[HOST]\\nHost=127.0.0.1\\nPort=%s\\n[TernENGINE]\\nEngineMode=true\\nHost=127.0.0.1\\nPort=0\\n"
           "Username=demo\\nPassword=demo\\n' \"$server\" > \"$work/home/TernClient.cfg\"\n"
           "HOME=\"$work/home\" \"$bin/ternhost\" --plugins '" + build + "/plugins' --for 120 > \"$work/host.out\" 2>&1 &\n"
           "host=$!\n"
           "engine=''\n"
           "for _ in $(seq 400); do\n"
           "  engine=$(cat \"$work/home/TernLogs/\"* 2>/dev/null | sed -n 's/.*Listen on 127\\.0\\.0\\.1:\\([0-9]*\\).*/\\1/p' | head -1)\n"
           "  [ -n \"$engine\" ] && break; sleep 0.05\n"
           "done\n"
           "[ -n \"$engine\" ] || { echo 'the engine did not listen'; exit 1; }\n"
           "printf '[[[\"i:11\", [], \"i:0\"]]]\\n' > \"$work/make-pdf.json\"\n"
           "timeout 120 \"$bin/engine-call\" --port \"$engine\" --command 101 --params \"$work/make-pdf.json\"\n"
           "echo \"engine-call status $?\"\n"
           "kill -TERM $host; timeout 30 tail --pid=$host -f /dev/null; host=''\n";
}

// Entries of a folder.
std::vector<std::string> Entries(const bfs::path& folder)
{
    std::vector<std::string> out;
    boost::system::error_code error;
    // A folder that does not exist sets error and gives an empty list instead of throwing; a
    // failing increment ends the walk with the names found so far.
    for (bfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        out.push_back(it->path().filename().string());
    return out;
}

TEST(EngineModeRun, MakePdfOfPage11AnswersDoneAndTheStandinRecordsThePagePdf)
{
    terntest::TempHome home;
    const bfs::path work = home.Path();
    {
        // The inner block closes the stream, so the whole script is on disk before bash reads it.
        std::ofstream script((work / "run.sh").string());
        script << RunScript(work);
    }
    int status = -1;
    // The script's own limits add up to about 180 s (10 + 20 + 120 + 30), so the outer 240 s only
    // cuts in when something else hangs.
    const std::string out = terntest::RunCapture("timeout 240 bash '" + (work / "run.sh").string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("engine-call status 0"), std::string::npos) << out;
    EXPECT_NE(out.find("engine answer: command type 101, run status 3, no error\n"), std::string::npos) << out;

    const std::vector<std::string> recorded = Entries(work / "record");
    bool previewPdf = false;
    for (const std::string& name : recorded)
        previewPdf = previewPdf || name == "PrevioPDF";
    // Fatal, because the pdfinfo call below needs this file.
    ASSERT_TRUE(previewPdf) << ::testing::PrintToString(recorded);
    int pdfStatus = -1;
    const std::string info = terntest::RunCapture("pdfinfo '" + (work / "record" / "PrevioPDF").string() + "' 2>&1", &pdfStatus);
    EXPECT_EQ(pdfStatus, 0) << info;
    // The spaces are pdfinfo's column padding, and the newline after the 1 keeps a count such as
    // 10 from matching.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;

    // The engine put the document back and removed the folder it fetched it into.
    std::vector<std::string> left;
    // An empty list of leftovers would also result if no Paginas folder had ever been made, so
    // finding the folder is checked separately from finding it empty.
    bool fetched = false;
    for (bfs::recursive_directory_iterator it(work / "home"), end; it != end; ++it)
        if (it->path().filename() == "Paginas" && bfs::is_directory(it->path())) {
            fetched = true;
            for (const std::string& name : Entries(it->path()))
                left.push_back(name);
        }
    EXPECT_TRUE(fetched) << "nothing was fetched into the repository";
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

} // namespace enginemoderun

// The document-image import into the DAM and the DAM image update, against the demo store
// on loopback, each at two sizes side by side.
// - BM_DamImagesImport: a document of 200 graphic frames showing 50 files and one of 2,000
//   frames showing 500 files, every frame without binary id, run in turn; one run
//   collects the frames, groups them by file, builds the dialog (answered "Ok" with every
//   row at "Nothing") and writes the rows' results on every frame. Counters: each size's
//   fastest run per frame and per_frame_vs_200 (goal 1.5: linear in the frames).
// - BM_DamImageUpdate: 100 frames (arg 100) and 1,000 frames (arg 1000) of 10 binaries;
//   one run downloads each binary's interchange file once and relinks every frame
//   (alternating between two files per binary, so that each run relinks). Counters:
//   downloads (goal 10), us_per_frame, and at 1,000 per_frame_vs_100 (goal 1.5).
#include "BenchDemoLogin.h"
#include "BenchStandinHome.h"
#include "ITernLoginData.h"
#include "OvDAMImageProcess.h"
#include "ScriptedDialogBackend.h"
#include "SCCoreCommands.h"
#include "StaticBenchJuce.h"
#include "TernDAMImageUpdater.h"
#include "TernDAMUpdateDlg.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace damimagesbench {

namespace damimagesbench {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The demo store served, its user logged in, a scripted dialog backend.
struct DamBenchEnv : BenchStandinHome {
    StaticBenchJuce juce;
    std::unique_ptr<host::Session> session;
    terntest::ScriptedDialogBackend dialogs;
    bool ok = false;

    DamBenchEnv() : BenchStandinHome("dam-images")
    {
        Magick::InitializeMagick(nullptr);
        session = std::make_unique<host::Session>();
        if (!standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo")) return;
        if (!BenchDemoLogin(*session))
            return;
        ok = true;
    }
    ~DamBenchEnv()
    {
        TernLoginData::Instance().Close();
        session.reset();
    }

    // A saved document of `frames` graphic frames, frame i showing file i % files (PNGs
    // made in `folder`); null on failure.
    host::UIDRef MakeDocument(const std::string& name, int frames, int files, std::vector<LxPageItem>& out)
    {
        const fs::path folder = home / name;
        fs::create_directories(folder / "img");
        fs::create_directories(folder / "doc");
        std::vector<fs::path> images;
        for (int i = 0; i < files; ++i) {
            images.push_back(folder / "img" / ("f" + std::to_string(i) + ".png"));
            Magick::Image image(Magick::Geometry(8, 6), Magick::Color("blue"));
            image.write(images.back().string());
        }
        host::UIDRef doc = session->NewDocument();
        host::Database* db = doc.db;
        const host::UIDRef spread(db, host::GetDocument(db)->Spreads()[0]);
        for (int i = 0; i < frames; ++i) {
            host::UID frame = 0;
            const double x = 10 + (i % 40) * 12, y = 10 + (i / 40) * 12;
            if (host::LayoutCmds::NewPageItem(spread, host::kSplineItemBoss, host::PMRect(x, y, x + 10, y + 10),
                                              host::ItemShape::kGraphicFrame, &frame) != host::kSuccess ||
                host::Place::PlaceFileInFrame(db, images[static_cast<size_t>(i % files)], frame) != host::kSuccess)
                return {};
            out.emplace_back(host::UIDRef(db, frame));
        }
        LxDocument record(doc);
        if (!record.SaveAs((folder / "doc" / "doc.indd").wstring())) return {};
        return doc;
    }
};

DamBenchEnv& Env()
{
    static DamBenchEnv env;
    return env;
}

std::map<int, double> gUpdatePerFrame;

void BM_DamImagesImport(benchmark::State& state)
{
    DamBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("demo store or login not ready");
        return;
    }
    // Both sizes in one run, so that each of the benchmark's repetitions pairs its own
    // figures under the same load.
    struct Side {
        int frames;
        host::UIDRef doc;
        double fastest = 1e9;
        size_t rows = 0;
    };
    Side sides[] = {{200, {}}, {2000, {}}};
    bool made = true;
    for (Side& side : sides) {
        std::vector<LxPageItem> items;
        side.doc = env.MakeDocument("import-" + std::to_string(side.frames), side.frames, side.frames / 4, items);
        made = made && !side.doc.IsNull();
    }
    // One run of a side; false when it did not offer one row per file.
    auto run = [&](Side& side) {
        env.dialogs.answers = {1};
        env.dialogs.calls.clear();
        const auto start = Clock::now();
        OvDAMImageProcess process{LxDocument(side.doc)};
        const bool done = process.Run(false);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        side.rows = process.GetRecords().size();
        if (!done || side.rows != static_cast<size_t>(side.frames / 4))
            return false;
        side.fastest = std::min(side.fastest, seconds);
        return true;
    };
    // A run of each first, untimed: the process's first run makes the dialog's classes
    // and the connection, which only the side run first would pay.
    bool ok = made && run(sides[0]) && run(sides[1]);
    for (Side& side : sides)
        side.fastest = 1e9;
    if (ok)
        for (auto _ : state)
            if (!run(sides[0]) || !run(sides[1])) {
                ok = false;
                break;
            }
    if (!ok) {
        state.SkipWithError(made ? "the run did not offer one row per file" : "document not made");
    } else {
        // The fastest run of each side: a loaded machine only ever adds to a run.
        const double small = sides[0].fastest * 1e6 / sides[0].frames;
        const double large = sides[1].fastest * 1e6 / sides[1].frames;
        state.counters["us_per_frame_200"] = small;
        state.counters["us_per_frame_2000"] = large;
        state.counters["rows_2000"] = static_cast<double>(sides[1].rows);
        state.counters["per_frame_vs_200"] = large / std::max(small, 1e-12);
        state.counters["per_frame_vs_200_goal"] = 1.5;
    }
    for (const Side& side : sides)
        if (!side.doc.IsNull())
            static_cast<void>(env.session->CloseDocument(side.doc.db));
}
BENCHMARK(BM_DamImagesImport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DamImageUpdate(benchmark::State& state)
{
    DamBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("demo store or login not ready");
        return;
    }
    const int frames = static_cast<int>(state.range(0));
    constexpr int kBinaries = 10;
    std::vector<LxPageItem> items;
    const std::string name = "update-" + std::to_string(frames);
    const host::UIDRef doc = env.MakeDocument(name, frames, kBinaries, items);
    if (doc.IsNull()) {
        state.SkipWithError("document not made");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) items[i].SetBinaryId(903 + static_cast<int32_t>(i % kBinaries));
    // Two served files per binary, alternated between runs.
    std::vector<std::string> served[2];
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < kBinaries; ++b) {
            const fs::path file = env.home / name / "server" / (std::to_string(side)) / ("b" + std::to_string(b) + "-" + std::to_string(side) + ".png");
            fs::create_directories(file.parent_path());
            Magick::Image image(Magick::Geometry(8, 6), Magick::Color(side ? "red" : "green"));
            image.write(file.string());
            served[side].push_back(file.string());
        }
    double seconds = 0;
    long runs = 0, downloads = 0;
    int side = 0;
    static_cast<void>(env.standin->Requests());
    env.dialogs.calls.clear();
    for (auto _ : state) {
        for (const std::string& file : served[side]) {
            ternpeers::StandinAnswer answer;
            answer.files = {file};
            env.standin->Queue(99, answer);
        }
        const auto start = Clock::now();
        TernDAMImageUpdater(LxDocument(doc)).Update(TernDAMUpdateDlg::kAllItems, TernDAMUpdateDlg::kAllTypes);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
        long asked = 0;
        for (const auto& r : env.standin->Requests())
            if (r.request->mCommandType == 99) ++asked;
        downloads = asked;
        side = 1 - side;
        if (!env.dialogs.calls.empty()) {
            state.SkipWithError("a relink failed");
            break;
        }
    }
    const double us = runs ? seconds * 1e6 / static_cast<double>(runs) / frames : 0;
    gUpdatePerFrame[frames] = us;
    state.counters["us_per_frame"] = us;
    state.counters["downloads"] = static_cast<double>(downloads);
    state.counters["downloads_goal"] = kBinaries;
    if (frames == 1000 && gUpdatePerFrame.count(100) && gUpdatePerFrame[100] > 0) {
        state.counters["per_frame_vs_100"] = us / gUpdatePerFrame[100];
        state.counters["per_frame_vs_100_goal"] = 1.5;
    }
    static_cast<void>(env.session->CloseDocument(doc.db));
}
BENCHMARK(BM_DamImageUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace damimagesbench

} // namespace damimagesbench

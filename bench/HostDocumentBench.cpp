// Saving and reopening a large document in the host's file format, and the cost of
// one undo step at that size.
#include "app/Session.h"
#include "core/DatabaseTransaction.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace hostdocumentbench {

using namespace host;
namespace fs = std::filesystem;

// Builds one large document the first time a benchmark asks for it and shares it among the three
// benchmarks here. Fixture lays out the items, attaches data records and saves once, so a file
// exists before the save and reopen loops start. Get hands the fixture out, or marks the run as
// skipped if building failed. Saving and undo work on the open document, while reopening loads the
// saved file through the same session and closes it again.
constexpr int kPages = 200;
constexpr int kItemsPerPage = 100;
constexpr int kItems = kPages * kItemsPerPage;

// Owns the session and the temporary directory. The destructor body runs before the members are
// destroyed, so the directory is removed while the session still exists.
struct Fixture {
    Session session;
    UIDRef doc;
    UID lastItem = kInvalidUID;
    fs::path dir;
    fs::path file;
    const char* error = nullptr; // why the document could not be built

    Fixture()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/tern-host-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        file = dir / "large.indd";
        DocumentSetup setup;
        setup.pages = kPages;
        doc = session.NewDocument(setup);
        Database* db = doc.db;
        Document* d = GetDocument(db);
        std::vector<uint8_t> record(72, 0x5A);
        for (UID page : d->Pages()) {
            UID spread = db->Get<Page>(page)->GetSpread();
            for (int k = 0; k < kItemsPerPage; ++k) {
                // Ten columns 50 apart and ten rows 80 apart: k = 37 gives column 7 and row 3, so
                // x = 100 and y = -160. Items are 40 by 60, which leaves gaps of 10 and 20.
                double x = -250 + (k % 10) * 50, y = -400 + (k / 10) * 80;
                if (LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {x, y, x + 40, y + 60},
                                            ItemShape::kRectangle, &lastItem) != kSuccess) {
                    error = "item creation failed";
                    return;
                }
                DatabaseTransaction txn(db);
                db->Get<PageItem>(lastItem)->WriteBlackBox(0xC1A01, record.data(), static_cast<int32_t>(record.size()));
            }
            db->Get<Page>(page)->WriteBlackBox(0xC1A03, record.data(), static_cast<int32_t>(record.size()));
        }
        d->WriteBlackBox(0xC1A00, record.data(), static_cast<int32_t>(record.size()));
        if (session.SaveDocumentAs(db, file) != kSuccess) error = "first save failed";
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The shared document, or null (the benchmark skipped) when it could not be built.
Fixture* Get(benchmark::State& state)
{
    // Built on the first call and kept until the process exits. A failed build is not tried again:
    // its error stays set and skips later benchmarks too.
    static Fixture f;
    if (f.error) {
        state.SkipWithError(f.error);
        return nullptr;
    }
    return &f;
}

void BM_SaveLargeDocument(benchmark::State& state)
{
    Fixture* fixture = Get(state);
    if (!fixture) return;
    Fixture& f = *fixture;
    for (auto _ : state) {
        GetDocument(f.doc.db)->SetName(L"large.indd"); // a change, so that the save writes
        if (f.session.SaveDocument(f.doc.db) != kSuccess) state.SkipWithError("save failed");
    }
    double size = static_cast<double>(fs::file_size(f.file));
    state.counters["file_bytes"] = size;
    state.counters["bytes_per_item"] = size / kItems;
    // Items times iterations over elapsed time, inverted, gives seconds per item: a save of 20 ms
    // comes to 20 ms / 20,000 = 1 microsecond.
    state.counters["time_per_item"] =
        benchmark::Counter(static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ReopenLargeDocument(benchmark::State& state)
{
    Fixture* fixture = Get(state);
    if (!fixture) return;
    Fixture& f = *fixture;
    for (auto _ : state) {
        UIDRef r = f.session.OpenDocument(f.file);
        if (r.IsNull()) {
            state.SkipWithError("open failed");
            break;
        }
        // Closing is inside the timed loop, so the figure covers opening and closing together.
        if (f.session.CloseDocument(r.db) != kSuccess) {
            state.SkipWithError("close failed");
            break;
        }
    }
    state.counters["time_per_item"] =
        benchmark::Counter(static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReopenLargeDocument)->Unit(benchmark::kMillisecond);

// One move of one item, then its undo: the undo step restores that item's state only.
void BM_UndoOneStep(benchmark::State& state)
{
    Fixture* fixture = Get(state);
    if (!fixture) return;
    Fixture& f = *fixture;
    Database* db = f.doc.db;
    UIDList item(UIDRef(db, f.lastItem));
    for (auto _ : state) {
        // The move is there to give Undo a step to take back, so its time is left out.
        state.PauseTiming();
        if (LayoutCmds::MoveItems(item, {1, 1}) != kSuccess) {
            state.SkipWithError("move failed");
            break;
        }
        state.ResumeTiming();
        if (db->Undo() != kSuccess) state.SkipWithError("undo failed");
    }
    state.counters["objects"] = static_cast<double>(db->Count());
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMicrosecond);

} // namespace hostdocumentbench

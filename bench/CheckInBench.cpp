// The check-in's page synchronisation with 100 pages against 10, side by side in one run,
// against the editorial-server stand-in on loopback. Every returned page record names a
// main preset and two further ones; each record makes sure of its own presets (installed
// already, so no download; an earlier page's presets are not checked again). Counters ms
// (per synchronisation), ensure_calls, and on the 100-page run x_100_over_10 (the time
// ratio; near 10 is linear in the pages).
//
// Then the whole check-in of a 20-page document holding 40 EIs (a text frame and a graphic
// frame with a pending preview per page), page PDFs on, with each phase's share of the run.
// The phases are cut where the order's requests reach the stand-in (image preferences 120,
// synchronisation 53, first upload 277, SCCheckIn 50); the stretch between the
// synchronisation and the first upload is split with the order's own steps (SyncPages,
// CheckBoxes with KeepLocalCopy, MakePdfsAndPreviews, the content package) timed on a twin
// document in the same iteration; what is left of that stretch (the EI table's update from
// the layout, opening the document file, and sending the first upload, which the stand-in
// sees only once received) is other_before_upload.
// Counters: ms (whole run) and share_<phase> (fractions of the whole run).
//
// Last, the document-styles comparison of documents of 200 and 2,000 paragraph styles
// against their masters, side by side with 20 (every tenth style missing from the master,
// every fifth of another size there). Counters ms (per comparison) and, beyond 20,
// x_<n>_over_20 and per_style_vs_20 (the cost per style over that among 20; goal 1.5).
#include "BenchClock.h"
#include "BenchStandinHome.h"
#include "content/COvLxXMLGenerator.h"
#include "EditorialStandin.h"
#include "ITernLoginData.h"
#include "document/LxDocument.h"
#include "LxODepositarPagina.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "document/OvKdPageData.h"
#include "OvModelPlugin.h"
#include "PresetAnswer.h"
#include "SCCheckInCommands.h"
#include "TernDocStylesCheck.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "document/TernPdfPresetManager.h"
#include "TernSafeXmlParser.h"
#include "TernServerCall.h"
#include "XercesArchiveInput.h"
#include "content/MlMemBufFormatTarget.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace checkinbench {

namespace checkinbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const int kPresetIds[3] = {7, 11, 12};

ternpeers::StandinAnswer PresetAnswer(int id)
{
    return terntest::PresetAnswer(id, L"P" + std::to_wstring(id));
}

// The synchronisation's answer: one page record per page, each with the three presets.
ternpeers::StandinAnswer SyncAnswer(int pages)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [pages](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int p = 1; p <= pages; ++p) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i)
                record->SetIntAt(i, 0);
            record->SetStringAt(5, L"");
            record->SetStringAt(9, L"");
            record->SetIntAt(0, p);
            record->SetIntAt(1, 1000 + p);
            record->SetIntAt(6, kPresetIds[0]);
            record->SetStringAt(7, L"P7");
            record->SetIntAt(8, 1);
            record->SetBoolAt(10, false);
            ovs__array* further = record->GetOrCreateArrayAt(14);
            for (int id : {kPresetIds[1], kPresetIds[2]}) {
                ovs__array* preset = soap_new_ovs__array(d.soap, -1);
                preset->Resize(5);
                preset->SetIntAt(0, id);
                preset->SetStringAt(1, L"P" + std::to_wstring(id));
                preset->SetIntAt(2, 1);
                further->Append(preset);
            }
            list->Append(record);
        }
        d.mData->SetIntAt(3, 0);
    };
    return answer;
}

// One process-wide HOME, stand-in, TernCore registration and session: the client
// configuration is read once per process.
struct CheckInBenchEnv : BenchStandinHome {
    std::unique_ptr<host::Session> session;
    bool ok = false;

    CheckInBenchEnv() : BenchStandinHome("checkin")
    {
        session = std::make_unique<host::Session>();
        // The host reads the font list once, at its start (Session::Startup), never in an
        // export; the session here is not started, so the first export would pay it.
        host::FontManager::Get().Faces();
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"bench");
        ok = port > 0;
        for (int id : kPresetIds) {
            standin->Queue(113, PresetAnswer(id));
            TernPdfPresetManager presets;
            ok = ok && presets.InstallPreset(id, L"P" + std::to_wstring(id), 1);
        }
    }
    ~CheckInBenchEnv()
    {
        TernLoginData::Instance().Close();
        session.reset();
    }
};

CheckInBenchEnv& Env()
{
    static CheckInBenchEnv env;
    return env;
}

std::map<int, double> gSyncMs;

void BM_CheckInSyncPages(benchmark::State& state)
{
    CheckInBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("stand-in or presets not ready");
        return;
    }
    const int pages = static_cast<int>(state.range(0));
    host::DocumentSetup setup;
    setup.pages = pages;
    const host::UIDRef doc = env.session->NewDocument(setup);
    LxDocument document(doc);
    if (!document.SetDocumentId(42)) {
        state.SkipWithError("no document record");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        env.standin->Queue(53, SyncAnswer(pages));
        LxODepositarPagina order(false, false, true, true);
        order.SetDocumentForSteps(document);
        TernServerCall call;
        SCSyncDocPages sync;
        SCCheckIn checkIn;
        const auto start = Clock::now();
        const bool done = order.SyncPages(call, sync, checkIn);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs;
        if (!done) {
            state.SkipWithError("synchronisation failed");
            break;
        }
        (void)env.standin->Requests();
    }
    (void)env.session->CloseDocument(doc.db);
    const double ms = runs ? total / runs : 0;
    gSyncMs[pages] = ms;
    state.counters["ms"] = ms;
    state.counters["ensure_calls"] = 3.0 * pages;
    if (pages == 100 && gSyncMs.count(10) && gSyncMs[10] > 0)
        state.counters["x_100_over_10"] = ms / gSyncMs[10];
}

constexpr int kPhasePages = 20;

// When each request reached the stand-in, in order; written by the stand-in's thread
// while the order waits for the answer.
struct Arrivals {
    std::mutex lock;
    std::vector<std::pair<int, Clock::time_point>> seen;

    ternpeers::StandinAnswer Stamped(int command, ternpeers::StandinAnswer answer = {})
    {
        auto inner = answer.fill;
        answer.fill = [this, command, inner](ovs__CResponseData& d) {
            {
                std::lock_guard<std::mutex> hold(lock);
                seen.emplace_back(command, Clock::now());
            }
            if (inner)
                inner(d);
        };
        return answer;
    }
    // The first arrival of `command`; `fallback` when it did not come.
    Clock::time_point First(int command, Clock::time_point fallback)
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& [id, at] : seen)
            if (id == command)
                return at;
        return fallback;
    }
};

ternpeers::StandinAnswer ImagePrefsAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(3);
        d.mData->SetIntAt(0, 72);
        d.mData->SetIntAt(1, 0);
        d.mData->SetIntAt(2, 0);
    };
    return answer;
}

// A checked-out system document of kPhasePages pages saved in the repository: page p has
// id 1000 + p, a text frame of EI 2p - 1 and a graphic frame of EI 2p waiting for its preview.
LxDocument NewPhaseDocument(CheckInBenchEnv& env, int documentId)
{
    using namespace host;
    DocumentSetup setup;
    setup.pages = kPhasePages;
    const UIDRef doc = env.session->NewDocument(setup);
    const LxRepositorioLocal repository(GetLocalDataPath(L"bench"));
    const fs::path file = fs::path(repository.GetPagesPath(documentId)) / "Phases.indd";
    fs::create_directories(file.parent_path());
    if (!doc.db || env.session->SaveDocumentAs(doc.db, file) != kSuccess)
        return LxDocument();
    LxDocument document(doc);
    if (!document.SetDocumentId(documentId))
        return LxDocument();
    document.SetKind(1);
    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p) {
        const LxPage& page = pages[static_cast<size_t>(p - 1)];
        {
            OvKdPageData data(page.GetUIDRef());
            data.SetPageId(1000 + p);
            data.SetPageNumber(p - 1);
        }
        const UIDRef spread = page.GetSpreadRef();
        double left = 0, top = 0, width = 0, height = 0;
        page.GetBounds(left, top, width, height);
        UID text = kInvalidUID, graphic = kInvalidUID, story = kInvalidUID;
        if (LayoutCmds::NewPageItem(spread, kTextFrameBoss, {left + 36, top + 36, left + 300, top + 200},
                                    ItemShape::kRectangle, &text) != kSuccess ||
            TextCmds::NewStory(doc.db, &story, text) != kSuccess ||
            TextCmds::InsertText(UIDRef(doc.db, story), 0, L"Text of page " + std::to_wstring(p)) != kSuccess ||
            LayoutCmds::NewPageItem(spread, kSplineItemBoss, {left + 36, top + 250, left + 236, top + 400},
                                    ItemShape::kGraphicFrame, &graphic) != kSuccess)
            return LxDocument();
        LxPageItem textItem(UIDRef(doc.db, text));
        textItem.SetEiId(2 * p - 1);
        textItem.SetEiType(2);
        LxPageItem graphicItem(UIDRef(doc.db, graphic));
        graphicItem.SetEiId(2 * p);
        graphicItem.SetEiType(2);
        graphicItem.SetHasPreview(true);
        graphicItem.SetPreviewName(L"ei" + std::to_wstring(2 * p) + L".png");
        graphicItem.SetPreviewPending(true);
        document.SetEiInfo(2 * p - 1, 2 * p - 1, 1000 + p, true, true);
        document.SetEiInfo(2 * p, 2 * p, 1000 + p, true, true);
    }
    document.SaveData();
    if (!document.Save())
        return LxDocument();
    return document;
}

void BM_CheckInPhaseShares(benchmark::State& state)
{
    CheckInBenchEnv& env = Env();
    if (!env.ok) {
        state.SkipWithError("stand-in or presets not ready");
        return;
    }
    host::InterfacePtr<ITernLoginData> login(env.session->GetWorkspace());
    if (!login) {
        state.SkipWithError("no login data");
        return;
    }
    login->SetPref3(true);        // page PDFs at check-in
    login->SetModelStarted(true); // TernCore has started
    const LxRepositorioLocal repository(GetLocalDataPath(L"bench"));

    std::map<std::string, double> phaseMs;
    double wholeMs = 0;
    int runs = 0;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        env.standin->ResetScript();
        (void)env.standin->Requests();
        std::error_code ec;
        fs::remove_all(fs::path(repository.GetPagesCopyPath(42)), ec);
        fs::remove_all(fs::path(repository.GetPagesCopyPath(43)), ec);
        LxDocument document = NewPhaseDocument(env, 42);
        LxDocument twin = NewPhaseDocument(env, 43);
        if (!document.IsValid() || !twin.IsValid()) {
            state.SkipWithError("document not made");
            break;
        }
        Arrivals arrivals;
        env.standin->Queue(121, arrivals.Stamped(121));
        env.standin->Queue(140, arrivals.Stamped(140));
        env.standin->Queue(120, arrivals.Stamped(120, ImagePrefsAnswer()));
        env.standin->Queue(53, arrivals.Stamped(53, SyncAnswer(kPhasePages)));
        for (int i = 0; i < 4 * kPhasePages + 10; ++i)
            env.standin->Queue(277, arrivals.Stamped(277));
        env.standin->Queue(50, arrivals.Stamped(50));
        state.ResumeTiming();

        LxODepositarPagina order(false, false, true, true);
        for (int p = 1; p <= kPhasePages; ++p)
            order.AddRequestedPage(1000 + p);
        const auto start = Clock::now();
        order.Ejecutar();
        const auto end = Clock::now();

        state.PauseTiming();
        if (order.GetResultCode() != 0) {
            state.SkipWithError("check-in failed");
            break;
        }
        const auto prefs = arrivals.First(120, end), sync = arrivals.First(53, end);
        const auto upload = arrivals.First(277, end), checkIn = arrivals.First(50, end);

        // The twin: the order's own steps between the synchronisation and the first upload.
        env.standin->ResetScript();
        env.standin->Queue(53, SyncAnswer(kPhasePages));
        LxODepositarPagina steps(false, false, true, true);
        for (int p = 1; p <= kPhasePages; ++p)
            steps.AddRequestedPage(1000 + p);
        steps.SetDocumentForSteps(twin);
        TernServerCall call;
        SCSyncDocPages syncCommand;
        SCCheckIn checkInCommand;
        const auto t0 = Clock::now();
        const bool synced = steps.SyncPages(call, syncCommand, checkInCommand);
        const auto t1 = Clock::now();
        const bool copied = synced && steps.CheckBoxes() && steps.KeepLocalCopy();
        const auto t2 = Clock::now();
        const bool pdfs = copied && steps.MakePdfsAndPreviews(checkInCommand);
        const auto t3 = Clock::now();
        const fs::path package = fs::path(repository.GetTempPath()) / "Phases-twin.zip";
        const bool packaged = pdfs && twin.ExportContent(package.wstring());
        const auto t4 = Clock::now();
        if (!packaged || steps.GetTemporaryFiles().size() < static_cast<size_t>(kPhasePages)) {
            state.SkipWithError("twin steps failed");
            break;
        }
        steps.DeleteTemporaryFiles();
        fs::remove(package, ec);
        twin.CloseAndDeleteFolder();

        const double block = ms(sync, upload);
        const double syncMs = ms(t0, t1), copyMs = ms(t1, t2), pdfMs = ms(t2, t3), packageMs = ms(t3, t4);
        phaseMs["checks"] += ms(start, prefs);
        phaseMs["previews"] += ms(prefs, sync);
        phaseMs["synchronisation"] += syncMs;
        phaseMs["local_copy_saves"] += copyMs;
        phaseMs["pdfs"] += pdfMs;
        phaseMs["content_package"] += packageMs;
        phaseMs["other_before_upload"] += block - syncMs - copyMs - pdfMs - packageMs;
        phaseMs["uploads"] += ms(upload, checkIn);
        phaseMs["checkin_and_close"] += ms(checkIn, end);
        wholeMs += ms(start, end);
        ++runs;
        state.ResumeTiming();
    }
    if (runs == 0 || wholeMs <= 0)
        return;
    state.counters["ms"] = wholeMs / runs;
    for (const auto& [name, total] : phaseMs)
        state.counters["share_" + name] = total / wholeMs;
}

std::map<int, double> gStylesMs;

void BM_StylesComparison(benchmark::State& state)
{
    CheckInBenchEnv& env = Env();
    const int count = static_cast<int>(state.range(0));
    auto addStyles = [count](host::Database* db, bool master) {
        for (int i = 0; i < count; ++i) {
            if (master && i % 10 == 9)
                continue; // obsolete in the document
            const double size = master && i % 5 == 0 ? 11.0 : 10.0; // modified in the document
            host::UID made = host::kInvalidUID;
            if (host::TextCmds::NewStyle(db, true, L"Style " + std::to_wstring(i),
                                         {{host::kTextAttrPointSizeBoss, size}}, 0, 0, &made) != host::kSuccess)
                return false;
        }
        return true;
    };
    const fs::path masterFile = env.home / ("styles-" + std::to_string(count) + ".indd");
    {
        const host::UIDRef master = env.session->NewDocument(host::DocumentSetup{});
        if (!master.db || !addStyles(master.db, true) || env.session->SaveDocumentAs(master.db, masterFile) != host::kSuccess ||
            env.session->CloseDocument(master.db) != host::kSuccess) {
            state.SkipWithError("master not made");
            return;
        }
    }
    const host::UIDRef doc = env.session->NewDocument(host::DocumentSetup{});
    if (!doc.db || !addStyles(doc.db, false)) {
        state.SkipWithError("document not made");
        return;
    }
    double total = 0;
    int runs = 0;
    size_t marked = 0;
    for (auto _ : state) {
        TernDocStylesCheck check(doc);
        const auto start = Clock::now();
        const bool compared = check.Compare(masterFile.wstring(), false);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs;
        if (!compared) {
            state.SkipWithError("comparison failed");
            break;
        }
        marked = check.ObsoleteParagraphStyles().size() + check.ModifiedParagraphStyles().size();
    }
    (void)env.session->CloseDocument(doc.db);
    std::error_code ec;
    fs::remove(masterFile, ec);
    const double ms = runs ? total / runs : 0;
    gStylesMs[count] = ms;
    state.counters["ms"] = ms;
    state.counters["marked"] = static_cast<double>(marked);
    if (count > 20 && gStylesMs.count(20) && gStylesMs[20] > 0) {
        state.counters["x_" + std::to_string(count) + "_over_20"] = ms / gStylesMs[20];
        // Linear in the styles: the cost per style at most 1.5 times that among 20.
        state.counters["per_style_vs_20"] = (ms / count) / (gStylesMs[20] / 20);
        state.counters["per_style_vs_20_goal"] = 1.5;
    }
}

// A document of `pages` pages of `framesPerPage` text frames, each with its own EI and story.
host::UIDRef PackageDocument(CheckInBenchEnv& env, int pageCount, int framesPerPage)
{
    using namespace host;
    DocumentSetup setup;
    setup.pages = pageCount;
    const UIDRef doc = env.session->NewDocument(setup);
    if (!doc.db)
        return doc;
    doc.db->SetUndoLimit(2);
    std::vector<LxPage> pages;
    LxDocument(doc).GetPages(pages);
    bool made = pages.size() == static_cast<size_t>(pageCount);
    int ei = 0;
    for (size_t p = 0; made && p < pages.size(); ++p) {
        double left = 0, top = 0, width = 0, height = 0;
        pages[p].GetBounds(left, top, width, height);
        for (int f = 0; made && f < framesPerPage; ++f) {
            const double x = left + 10 + (f % 5) * 100, y = top + 10 + (f / 5) * 70;
            UID frame = kInvalidUID, story = kInvalidUID;
            made = LayoutCmds::NewPageItem(pages[p].GetSpreadRef(), kTextFrameBoss, {x, y, x + 90, y + 60},
                                           ItemShape::kRectangle, &frame) == kSuccess &&
                   TextCmds::NewStory(doc.db, &story, frame) == kSuccess &&
                   TextCmds::InsertText(UIDRef(doc.db, story), 0,
                                        L"Story " + std::to_wstring(++ei) + L": a paragraph of editorial text.") ==
                       kSuccess;
            LxPageItem(UIDRef(doc.db, frame)).SetEiId(ei);
        }
    }
    if (!made) {
        (void)env.session->CloseDocument(doc.db);
        return UIDRef::gNull;
    }
    return doc;
}

// The layout part of the content package (COvLxXMLGenerator::WriteLayout, after the items
// are collected) for 200 pages of 10 text frames against 50 pages of 10, side by side in
// one run: layout_per_frame_vs_50 is the cost per frame at 200 pages over that at 50 (goal
// 1.5: linear in the frames).
void BM_ContentPackageWriteLayoutPerFrame(benchmark::State& state)
{
    CheckInBenchEnv& env = Env();
    constexpr int kFrames = 10, kFewPages = 50, kManyPages = 200;
    const host::UIDRef few = PackageDocument(env, kFewPages, kFrames), many = PackageDocument(env, kManyPages, kFrames);
    if (few.IsNull() || many.IsNull()) {
        state.SkipWithError("documents not made");
        return;
    }
    auto layoutMs = [](const host::UIDRef& doc) {
        LxDocument document(doc);
        COvLxXMLGenerator writer;
        writer.CollectItems(document);
        const auto start = Clock::now();
        writer.WriteLayout(L"content.pdf");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double fewMs = 0, manyMs = 0;
    for (auto _ : state) {
        fewMs += layoutMs(few);
        manyMs += layoutMs(many);
    }
    (void)env.session->CloseDocument(few.db);
    (void)env.session->CloseDocument(many.db);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_50_pages"] = fewMs / runs;
    state.counters["ms_200_pages"] = manyMs / runs;
    state.counters["layout_per_frame_vs_50"] =
        (manyMs / (kManyPages * kFrames)) / std::max(fewMs / (kFewPages * kFrames), 1e-9);
    state.counters["layout_per_frame_vs_50_goal"] = 1.5;
}

struct ReleaseDocument {
    void operator()(xercesc::DOMDocument* document) const { document->release(); }
};

// The content package of a document of 20 pages with 50 text frames each (1,000 EIs),
// written by LxDocument::ExportContent against `zip -q -6` of the same entries (less zip's
// process start, timed alone), and read
// back (content.xml found in the archive and parsed into a Xerces DOM) against Xerces' own
// tool building the same DOM, `unzip -p | DOMCount -v=never /dev/stdin`. Side by side on the
// unpacked content.xml: parsed and written back to a file (the parser of outside XML and the
// escaping writer) against Xerces' `DOMPrint -v=never -wfile=`. xmllint's read and write of
// the same file (libxml2's own tree) are printed beside them.
void BM_ContentPackageWriteRead(benchmark::State& state)
{
    using namespace host;
    CheckInBenchEnv& env = Env();
    constexpr int kPages = 20, kFramesPerPage = 50;
    DocumentSetup setup;
    setup.pages = kPages;
    const UIDRef doc = env.session->NewDocument(setup);
    LxDocument document(doc);
    std::vector<LxPage> pages;
    if (doc.db)
        document.GetPages(pages);
    bool made = doc.db && pages.size() == kPages;
    int ei = 0;
    for (size_t p = 0; made && p < pages.size(); ++p) {
        double left = 0, top = 0, width = 0, height = 0;
        pages[p].GetBounds(left, top, width, height);
        for (int f = 0; made && f < kFramesPerPage; ++f) {
            const double x = left + 10 + (f % 5) * 100, y = top + 10 + (f / 5) * 70;
            UID frame = kInvalidUID, story = kInvalidUID;
            made = LayoutCmds::NewPageItem(pages[p].GetSpreadRef(), kTextFrameBoss, {x, y, x + 90, y + 60},
                                           ItemShape::kRectangle, &frame) == kSuccess &&
                   TextCmds::NewStory(doc.db, &story, frame) == kSuccess &&
                   TextCmds::InsertText(UIDRef(doc.db, story), 0,
                                        L"Story " + std::to_wstring(++ei) + L": a paragraph of editorial text.") ==
                       kSuccess;
            LxPageItem(UIDRef(doc.db, frame)).SetEiId(ei);
        }
    }
    const fs::path dir = env.home / "package";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "entries", ec);
    const fs::path package = dir / "content.zip";
    if (!made) {
        state.SkipWithError("document not made");
        return;
    }
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    double writeMs = 0, zipMs = 0, zipStartMs = 0, writeCpuMs = 0, zipCpuMs = 0;
    double readMs = 0, xmllintMs = 0, parseWriteMs = 0, xmllintParseWriteMs = 0, xercesDomMs = 0;
    double domCountMs = 0, domPrintMs = 0;
    uintmax_t bytes = 0, xmlBytes = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::remove(package, ec);
        const double cpu0 = benchclock::ProcessCpuMs();
        const auto t0 = Clock::now();
        const bool written = document.ExportContent(package.wstring());
        const auto t1 = Clock::now();
        const double cpu1 = benchclock::ProcessCpuMs();
        if (!written) {
            state.SkipWithError("the content package was not written");
            break;
        }
        bytes = fs::file_size(package, ec);
        const std::string quotedDir = "'" + dir.string() + "'";
        if (std::system(("unzip -q -o " + quotedDir + "/content.zip -d " + quotedDir + "/entries").c_str()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        // zip runs as a process of its own: the shell's and zip's start (about 15 ms of a run
        // near 60 here), which the export does not pay, is timed alone in the same way, the
        // median of three, and taken off zip's run.
        std::vector<double> startMs;
        const double startCpu0 = benchclock::ChildrenCpuMs();
        int started = 0;
        for (int probe = 0; probe < 3 && started == 0; ++probe) {
            const auto p0 = Clock::now();
            started = std::system(("cd " + quotedDir + "/entries && zip -h > /dev/null").c_str());
            startMs.push_back(ms(p0, Clock::now()));
        }
        std::sort(startMs.begin(), startMs.end());
        const double startCpu = (benchclock::ChildrenCpuMs() - startCpu0) / 3;
        fs::remove(dir / "zip6.zip", ec);
        const double zipCpu0 = benchclock::ChildrenCpuMs();
        const auto t2 = Clock::now();
        const int zipped = std::system(("cd " + quotedDir + "/entries && zip -q -6 ../zip6.zip *").c_str());
        const auto t3 = Clock::now();
        const double zipCpu = benchclock::ChildrenCpuMs() - zipCpu0 - startCpu;
        // Read back: content.xml found in the archive and parsed as it is inflated, by the
        // parser of the readers of package entries (no copy of the whole entry first). The
        // document is released untimed before the next step, which would otherwise parse
        // beside it (beside a live DOM of 60 MB, a parse took 12 % longer here).
        std::unique_ptr<xercesc::DOMDocument, ReleaseDocument> readBack;
        try {
            XercesArchiveInputSource source(package.wstring(), L"content.xml");
            readBack.reset(TernSafeXmlParser::Parse(source));
        } catch (const xercesc::XMLException&) {
        }
        const bool read = readBack != nullptr;
        const auto t4 = Clock::now();
        readBack.reset();
        const auto t4b = Clock::now();
        const int linted =
            std::system(("unzip -p " + quotedDir + "/content.zip content.xml | xmllint --noout - 2>/dev/null").c_str());
        const auto t5 = Clock::now();
        const int counted = std::system(
            ("unzip -p " + quotedDir + "/content.zip content.xml | DOMCount -v=never /dev/stdin > /dev/null").c_str());
        const auto t5b = Clock::now();
        xmlBytes = fs::file_size(dir / "entries" / "content.xml", ec);
        // The same content.xml parsed and written back, ours against xmllint's.
        const fs::path unpacked = dir / "entries" / "content.xml";
        bool roundTrip = false;
        {
            const std::u16string path = unpacked.u16string();
            const xercesc::LocalFileInputSource file(path.c_str());
            const std::unique_ptr<xercesc::DOMDocument, ReleaseDocument> parsed(TernSafeXmlParser::Parse(file));
            std::vector<uint8_t> written;
            if (parsed && TernSerializeDom(parsed.get(), true, written)) {
                std::ofstream out(dir / "ours.xml", std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(written.size()));
                roundTrip = static_cast<bool>(out.flush());
            }
        }
        const auto t6 = Clock::now();
        const int relinted =
            std::system(("xmllint --output " + quotedDir + "/lint.xml " + quotedDir + "/entries/content.xml").c_str());
        const auto t7 = Clock::now();
        const int printed = std::system(("DOMPrint -v=never -wfile=" + quotedDir + "/domprint.xml " + quotedDir +
                                         "/entries/content.xml > /dev/null")
                                            .c_str());
        const auto t7b = Clock::now();
        // Xerces' own DOM parse of the unpacked file, as installed and at its cheapest (no
        // namespaces, validation or entity nodes): the floor of any reader that hands on a
        // Xerces DOM. The parser and its document go after the timing.
        double xercesMs = -1;
        {
            xercesc::XercesDOMParser parser;
            parser.setDoNamespaces(false);
            parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
            parser.setCreateEntityReferenceNodes(false);
            const std::u16string path = unpacked.u16string();
            const xercesc::LocalFileInputSource file(path.c_str());
            const auto x0 = Clock::now();
            try {
                parser.parse(file);
                if (parser.getErrorCount() == 0 && parser.getDocument())
                    xercesMs = ms(x0, Clock::now());
            } catch (const xercesc::XMLException&) {
            }
        }
        if (started != 0 || zipped != 0 || linted != 0 || relinted != 0 || counted != 0 || printed != 0 || !read ||
            !roundTrip || xercesMs < 0) {
            state.SkipWithError(started != 0 || zipped != 0      ? "zip failed"
                                : linted != 0 || relinted != 0   ? "xmllint refused content.xml"
                                : counted != 0 || printed != 0   ? "DOMCount or DOMPrint refused content.xml"
                                : !read || xercesMs < 0        ? "not read back"
                                                               : "content.xml not parsed and written back");
            break;
        }
        writeMs += ms(t0, t1);
        zipMs += ms(t2, t3) - startMs[1];
        zipStartMs += startMs[1];
        writeCpuMs += cpu1 - cpu0;
        zipCpuMs += zipCpu;
        readMs += ms(t3, t4);
        xmllintMs += ms(t4b, t5);
        parseWriteMs += ms(t5b, t6);
        xmllintParseWriteMs += ms(t6, t7);
        domCountMs += ms(t5, t5b);
        domPrintMs += ms(t7, t7b);
        xercesDomMs += xercesMs;
        ++runs;
    }
    (void)env.session->CloseDocument(doc.db);
    fs::remove_all(dir, ec);
    if (runs == 0)
        return;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["write_ms"] = writeMs / runs;
    state.counters["zip_ms"] = zipMs / runs;
    state.counters["zip_start_ms"] = zipStartMs / runs;
    state.counters["write_vs_zip"] = writeMs / zipMs;
    state.counters["write_vs_zip_goal"] = 3; // the export also walks the document and writes the styles
    // The same in CPU time (zip's: the shell's and zip's, less their start): what else runs on
    // the core does not move it.
    state.counters["write_vs_zip_cpu"] = writeCpuMs / std::max(zipCpuMs, 1e-9);
    state.counters["read_ms"] = readMs / runs;
    state.counters["unzip_xmllint_ms"] = xmllintMs / runs;
    state.counters["read_vs_unzip_xmllint"] = readMs / xmllintMs;
    // The goals are on Xerces' own tools: every reader of a package entry hands its consumer a
    // Xerces DOM, whose building is the library's (see docs/benchmarks.md).
    state.counters["unzip_domcount_ms"] = domCountMs / runs;
    state.counters["read_vs_unzip_domcount"] = readMs / domCountMs;
    state.counters["read_vs_unzip_domcount_goal"] = 1;
    state.counters["xerces_dom_ms"] = xercesDomMs / runs;
    state.counters["read_vs_xerces_dom"] = readMs / std::max(xercesDomMs, 1e-9);
    state.counters["xml_bytes"] = static_cast<double>(xmlBytes);
    state.counters["xml_parse_write_ms"] = parseWriteMs / runs;
    state.counters["xmllint_parse_write_ms"] = xmllintParseWriteMs / runs;
    state.counters["parse_write_vs_xmllint"] = parseWriteMs / xmllintParseWriteMs;
    state.counters["domprint_ms"] = domPrintMs / runs;
    state.counters["parse_write_vs_domprint"] = parseWriteMs / domPrintMs;
    state.counters["parse_write_vs_domprint_goal"] = 1;
}

} // namespace checkinbench

BENCHMARK(checkinbench::BM_ContentPackageWriteRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(checkinbench::BM_ContentPackageWriteLayoutPerFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(checkinbench::BM_CheckInSyncPages)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(checkinbench::BM_CheckInPhaseShares)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(checkinbench::BM_StylesComparison)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace checkinbench

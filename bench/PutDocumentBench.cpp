// Putting a document back to the editorial-server stand-in on loopback, a 20-page document
// and a 2-page one side by side in one run (BM_PutDocumentPages). Each round times three
// puts of each document, kept open afterwards: one whose synchronisation is refused (the
// first save and the synchronisation), one whose answer asks for no page PDFs (adds the
// checks, the second save and the upload of the document) and the full put (adds one page
// PDF per page, uploaded with it). Counters per size: put_ms, sync_share, pdf_share,
// upload_share (the rest of the put); x_20_over_2 compares the full puts (near 10: linear
// in the pages).
#include "BenchStandinHome.h"
#include "EditorialStandin.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "OvModelPlugin.h"
#include "TernEngineWorkSet.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "app/PlugIn.h"
#include "app/Session.h"
#include "output/PdfPresets.h"

#include <benchmark/benchmark.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace putdocumentbench {

namespace putdocbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One process-wide HOME, stand-in and TernCore registration: the client configuration is
// read once per process.
struct PutBenchEnv : BenchStandinHome {
    bool ok = false;

    PutBenchEnv() : BenchStandinHome("put") { ok = port > 0; }
};

PutBenchEnv& Env()
{
    static PutBenchEnv env;
    return env;
}

ternpeers::StandinAnswer SyncAnswer(int pages, bool pdfs)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [pages, pdfs](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(4);
        d.mData->SetIntAt(1, 0);
        d.mData->SetBoolAt(2, false);
        d.mData->SetIntAt(3, 0);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int p = 1; p <= pages; ++p) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(21);
            for (int i = 0; i < 21; ++i)
                record->SetIntAt(i, 0);
            record->SetIntAt(0, p);
            record->SetIntAt(1, 100 + p);
            record->SetStringAt(5, L"");
            record->SetIntAt(6, 7);
            record->SetStringAt(7, L"Proof");
            record->SetIntAt(8, 1);
            record->SetStringAt(9, L"");
            record->SetBoolAt(10, !pdfs);
            record->GetOrCreateArrayAt(14);
            list->Append(record);
        }
    };
    return answer;
}

ternpeers::StandinAnswer PresetAnswer()
{
    host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[1];
    preset.settings.SetDescription(L"Proof");
    const std::string file = preset.settings.Text();
    ternpeers::StandinAnswer answer;
    answer.fill = [file](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(5);
        record->SetIntAt(0, 7);
        record->SetStringAt(1, L"Proof");
        record->SetIntAt(2, 1);
        record->SetBinaryAt(3, reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()));
        record->SetIntAt(4, 0);
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

ternpeers::StandinAnswer PutAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* doc = d.mData->GetOrCreateArrayAt(0);
        doc->Resize(28);
        doc->SetIntAt(0, 42);
        doc->SetIntAt(1, 1);
    };
    return answer;
}

// A saved server document of `pages` pages, entered in its own work set.
struct PutSubject {
    LxDocument document;
    TernEngineWorkSet set;
    int pages = 0;

    PutSubject(host::Session& session, int32_t documentId, int pageCount) : pages(pageCount)
    {
        host::DocumentSetup setup;
        setup.pages = pageCount;
        const host::UIDRef ref = session.NewDocument(setup);
        const fs::path folder(LxRepositorioLocal(GetLocalDataPath(L"bench")).GetPagesPath(documentId));
        fs::create_directories(folder);
        (void)session.SaveDocumentAs(ref.db, folder / "doc.indd");
        document = LxDocument(ref);
        document.SetKind(1);
        (void)document.SetDocumentId(documentId);
        std::vector<LxPage> all;
        document.GetPages(all);
        for (size_t i = 0; i < all.size(); ++i)
            OvKdPageData(all[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
        set.KeepDocument(documentId, document);
    }

    // Times the three puts; adds to sync, noPdf and full (milliseconds).
    void Round(double& sync, double& noPdf, double& full)
    {
        ternpeers::EditorialStandin& server = *Env().standin;
        ternpeers::StandinAnswer refused;
        refused.errorCode = 9;
        refused.errorText = L"refused";
        server.Queue(53, refused);
        auto a = Clock::now();
        try {
            set.PutDocument(document, true, true);
        } catch (const OvSoapException&) {
        }
        auto b = Clock::now();
        sync += Ms(a, b);

        server.Queue(53, SyncAnswer(pages, false));
        server.Queue(180, PutAnswer());
        a = Clock::now();
        set.PutDocument(document, true, true);
        b = Clock::now();
        noPdf += Ms(a, b);

        server.Queue(53, SyncAnswer(pages, true));
        server.Queue(180, PutAnswer());
        a = Clock::now();
        set.PutDocument(document, true, true);
        b = Clock::now();
        full += Ms(a, b);
        (void)server.Requests();
    }
};

void BM_PutDocumentPages(benchmark::State& state)
{
    if (!Env().ok) {
        state.SkipWithError("stand-in did not start");
        return;
    }
    host::Session session;
    TernLoginData::Instance().Open();
    TernLoginData::Instance().SetUserName(L"bench");
    Env().standin->Queue(113, PresetAnswer()); // installed by the first put with PDFs
    PutSubject small(session, 42, 2), large(session, 43, 20);
    double s[3] = {}, l[3] = {};
    int64_t rounds = 0;
    try {
        for (auto _ : state) {
            small.Round(s[0], s[1], s[2]);
            large.Round(l[0], l[1], l[2]);
            ++rounds;
        }
    } catch (const OvException&) {
        state.SkipWithError("put failed");
    }
    TernLoginData::Instance().Close();
    if (rounds == 0 || s[2] <= 0 || l[2] <= 0)
        return;
    const auto report = [&](const char* size, const double* t) {
        state.counters[std::string(size) + "_put_ms"] = t[2] / static_cast<double>(rounds);
        state.counters[std::string(size) + "_sync_share"] = t[0] / t[2];
        state.counters[std::string(size) + "_pdf_share"] = (t[2] - t[1]) / t[2];
        state.counters[std::string(size) + "_upload_share"] = (t[1] - t[0]) / t[2];
    };
    report("p2", s);
    report("p20", l);
    state.counters["x_20_over_2"] = l[2] / s[2];
}
BENCHMARK(BM_PutDocumentPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace putdocbench

} // namespace putdocumentbench

// Arrays grown one slot at a time, as query results and update groups are built:
// the cost per append at 1,000 and at 1,000,000 slots, in a context and on the heap.
#include "OvFile.h"
#include "TernSoapTree.h"
#include "soapH.h"

#include <boost/filesystem.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace soaparraybench {

using Clock = std::chrono::steady_clock;

// Seconds per append when `count` values are appended to an empty array, both
// through Append and through AppendIntToArrayAt.
double PerAppend(int count, bool managed)
{
    struct soap *ctx = managed ? soap_new() : nullptr;
    std::unique_ptr<ovs__array> heap(managed ? nullptr : new ovs__array());
    ovs__array *array = managed ? soap_new_ovs__array(ctx, -1) : heap.get();
    array->Resize(1);
    xsd__int_ value(7);
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        array->Append(&value);
        array->AppendIntToArrayAt(0, i);
    }
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(array->__size);
    heap.reset();
    if (ctx) {
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
    }
    return std::chrono::duration<double>(t1 - t0).count() / count;
}

// The same shape on plain vectors: two objects of the slot's type allocated and their
// pointers pushed onto two vectors per append. Growing to many slots allocates fresh
// memory, whose first touch (page faults) a thousand appends made in memory that was
// just freed do not pay: this is the floor of the ratio.
double PerAppendReference(int count)
{
    std::vector<xsd__int_ *> slots;
    std::vector<xsd__int_ *> nested;
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        slots.push_back(new xsd__int_(7));
        auto *item = new xsd__int_();
        item->__item = i;
        nested.push_back(item);
    }
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(nested.data());
    for (auto *p : slots)
        delete p;
    for (auto *p : nested)
        delete p;
    return std::chrono::duration<double>(t1 - t0).count() / count;
}

// Counters: ns per append at 1,000 and at the larger size, each the fastest of
// several runs, and their ratio; the same ratio of the plain-vector reference; the
// goal is on the array's ratio over the reference's (<= 1.5: the array's growth
// costs no more per slot than the memory it takes).
void BM_ArrayAppendGrowth(benchmark::State &state)
{
    const bool managed = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    double small = 1e9, large = 1e9, refSmall = 1e9, refLarge = 1e9;
    for (auto _ : state) {
        // The array and the reference alternate, so that each finds the heap as the
        // other left it.
        for (int i = 0; i < 21; ++i) {
            small = std::min(small, PerAppend(1000, managed));
            refSmall = std::min(refSmall, PerAppendReference(1000));
        }
        for (int i = 0; i < (count > 100000 ? 3 : 7); ++i) {
            large = std::min(large, PerAppend(count, managed));
            refLarge = std::min(refLarge, PerAppendReference(count));
        }
    }
    const double ratio = large / small;
    const double reference = refLarge / refSmall;
    state.counters["ns_per_append_1k"] = small * 1e9;
    state.counters["ns_per_append_n"] = large * 1e9;
    state.counters["ratio_n_vs_1k"] = ratio;
    state.counters["reference_ns_1k"] = refSmall * 1e9;
    state.counters["reference_ns_n"] = refLarge * 1e9;
    state.counters["reference_ratio"] = reference;
    state.counters["vs_reference"] = ratio / reference;
    state.counters["vs_reference_goal"] = 1.5;
}
BENCHMARK(BM_ArrayAppendGrowth)
    ->ArgNames({"managed", "n"})
    ->ArgsProduct({{0, 1}, {40000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace soaparraybench

namespace soaparraybench {

// Seconds to write a message of `rows` rows of eight values with one attached file
// (as an answer carrying a document and 20,000 EIs' records), serialised, counted and
// sent (to a sink that drops the bytes) as a proxy sends it; `light`: the mode
// TernSoapWriteAsTree sets, else every slot through the runtime's pointer analysis.
double WriteWithAttachment(const boost::filesystem::path &file, int rows, bool light)
{
    ovs__array params;
    params.Resize(2);
    ovs__array *list = params.GetOrCreateArrayAt(0);
    list->Resize(rows);
    for (int i = 0; i < rows; ++i) {
        ovs__array *row = list->GetOrCreateArrayAt(static_cast<size_t>(i));
        row->Resize(8);
        row->SetIntAt(0, 1000 + i);
        row->SetStringAt(1, L"EI " + std::to_wstring(i));
        row->SetIntAt(2, 6);
        row->SetBoolAt(3, i % 2 == 0);
        row->SetDoubleAt(4, i * 0.5);
        row->SetCStringAt(5, "stage");
        row->SetIntAt(6, i % 7);
        row->SetDateAt(7, "2024-01-02T03:04:05");
    }
    params.SetAttachedFileAt(1, new OvFile(file.wstring(), std::ios::in | std::ios::binary, false), "Document",
                             L"");
    struct soap *s = soap_new();
    soap_set_namespaces(s, namespaces);
    s->fdimereadopen = [](struct soap *, void *handle, const char *, const char *, const char *) -> void * {
        return static_cast<OvFile *>(handle)->Open() ? handle : nullptr;
    };
    s->fdimeread = [](struct soap *, void *handle, char *buffer, size_t length) -> size_t {
        return static_cast<OvFile *>(handle)->Read(buffer, length);
    };
    s->fdimereadclose = [](struct soap *, void *handle) { delete static_cast<OvFile *>(handle); };
    if (light)
        TernSoapWriteAsTree(s, {&params});
    else
        soap_clr_omode(s, SOAP_XML_TREE);
    // The bytes go nowhere: a sink that grows would add its own memory's cost.
    struct Discard : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
    } discard;
    std::ostream out(&discard);
    const auto t0 = Clock::now();
    soap_begin(s);
    soap_set_version(s, 2);
    s->encodingStyle = "";
    params.soap_serialize(s);
    const auto body = [&] {
        return soap_envelope_begin_out(s) || soap_putheader(s) || soap_body_begin_out(s) ||
               params.soap_out(s, "mParams", -1, nullptr) || soap_body_end_out(s) || soap_envelope_end_out(s);
    };
    bool ok = soap_begin_count(s) == SOAP_OK && (!(s->mode & SOAP_IO_LENGTH) || !body()) && soap_end_count(s) == SOAP_OK;
    s->os = &out;
    ok = ok && soap_begin_send(s) == SOAP_OK && !body() && soap_end_send(s) == SOAP_OK;
    const auto t1 = Clock::now();
    s->os = nullptr;
    TernSoapWriteAsTree(s, {});
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
    return ok ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

// Per row at 20,000 rows over per row at 5,000, as the mode TernSoapWriteAsTree sets
// for a message with a file (`per_row_ratio`, goal 1.5: linear) and with every slot in
// the runtime's pointer analysis (`analysis_per_row_ratio`: its hash of fixed size
// makes the writing quadratic), each the fastest of three runs; the same message
// comes out either way.
void BM_ArrayWriteWithAttachment(benchmark::State &state)
{
    const auto folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("tern-arraybench-%%%%");
    boost::filesystem::create_directories(folder);
    const auto file = folder / "document.bin";
    {
        std::ofstream f(file.string(), std::ios::binary);
        f << std::string(1 << 20, 'd');
    }
    double small = 1e9, large = 1e9, fullSmall = 1e9, fullLarge = 1e9;
    bool ok = true;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const double a = WriteWithAttachment(file, 5000, true);
            const double b = WriteWithAttachment(file, 20000, true);
            const double c = WriteWithAttachment(file, 5000, false);
            const double d = WriteWithAttachment(file, 20000, false);
            ok = ok && a > 0 && b > 0 && c > 0 && d > 0;
            small = std::min(small, a / 5000);
            large = std::min(large, b / 20000);
            fullSmall = std::min(fullSmall, c / 5000);
            fullLarge = std::min(fullLarge, d / 20000);
        }
    }
    boost::system::error_code ec;
    boost::filesystem::remove_all(folder, ec);
    if (!ok) {
        state.SkipWithError("a message was not written");
        return;
    }
    state.counters["us_per_row_20k"] = large * 1e6;
    state.counters["analysis_us_per_row_20k"] = fullLarge * 1e6;
    state.counters["per_row_ratio"] = large / small;
    state.counters["per_row_ratio_goal"] = 1.5;
    state.counters["analysis_per_row_ratio"] = fullLarge / fullSmall;
}
BENCHMARK(BM_ArrayWriteWithAttachment)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace soaparraybench

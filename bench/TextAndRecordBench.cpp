// Throughput of the memory serializer and of the UTF-8 <-> UTF-16 conversions, each with
// ratios against memcpy of the same bytes and against a bare iconv call on the same text.
#include "BenchClock.h"
#include "OvSerializer.h"
#include "OvUTF8Conv.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace textandrecordbench {

using Clock = std::chrono::steady_clock;

using benchclock::Seconds;

// Built once, on the first call, and shared by reference afterwards. Whole phrases are appended
// until the text has at least 16 KiB, so it ends slightly above that and never in the middle of a
// character. The phrase mixes UTF-8 sequences of one to four bytes, and the four-byte one becomes
// a surrogate pair in UTF-16.
const std::string& SampleUtf8()
{
    static const std::string text = [] {
        std::string s;
        while (s.size() < 16 * 1024)
            s += "Se\xC3\xB1or Mu\xC3\xB1oz public\xC3\xB3 el art\xC3\xAD" "culo \xE2\x80\x9C" "Econom\xC3\xAD" "a\xE2\x80\x9D "
                 "(\xE2\x82\xAC 12,50) \xF0\x9F\x93\xB0 plain ASCII words follow here. ";
        return s;
    }();
    return text;
}

// A record of typical fields: ids, flags, a double and short wide and narrow strings.
bool WriteRecord(OvSerializer& s, const std::vector<std::wstring>& wide, const std::vector<std::string>& narrow)
{
    // The && chain stops at the first write that fails. The order of types here is the record's
    // layout, which ReadRecord has to repeat exactly. `narrow` is indexed with `wide`'s count, so
    // it needs at least as many entries.
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (!(s.WriteInt32(static_cast<int32_t>(i)) && s.WriteBool(i % 2) && s.WriteDouble(i * 0.5) &&
              s.WriteWString(wide[i]) && s.WriteString(narrow[i])))
            return false;
    return true;
}

// Reads the five values of each entry in the order WriteRecord wrote them. The values are
// overwritten by the next entry and never compared; only the success of the reads is reported.
bool ReadRecord(OvSerializer& s, std::size_t count)
{
    int32_t id;
    bool flag;
    double d;
    std::wstring w;
    std::string n;
    for (std::size_t i = 0; i < count; ++i)
        if (!(s.ReadInt32(id) && s.ReadBool(flag) && s.ReadDouble(d) && s.ReadWString(w) && s.ReadString(n)))
            return false;
    return true;
}

void BM_SerializerWriteRead(benchmark::State& state)
{
    const std::size_t fields = static_cast<std::size_t>(state.range(0));
    std::vector<std::wstring> wide;
    std::vector<std::string> narrow;
    for (std::size_t i = 0; i < fields; ++i) {
        wide.push_back(L"Titular n\u00FAmero " + std::to_wstring(i));
        narrow.push_back("/Tern-LOCAL/user/Paginas/page-" + std::to_string(i) + ".indd");
    }
    // An untimed first write finds the record's size, so the buffers of the memcpy baseline can be
    // allocated before the loop. Each iteration writes the same strings, so the size holds for all
    // of them.
    OvMemSerializer probe(nullptr, 0, true);
    WriteRecord(probe, wide, narrow);
    const std::size_t bytes = probe.GetSize();
    std::vector<unsigned char> copy(bytes), back(bytes);

    double serializer = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        OvMemSerializer out(nullptr, 0, true);
        bool ok = WriteRecord(out, wide, narrow);
        OvMemSerializer in(out.GetData(), out.GetSize(), false);
        ok = ok && ReadRecord(in, fields);
        benchmark::DoNotOptimize(ok);
        auto t1 = Clock::now();
        // Two copies stand against one write and one read. ClobberMemory makes the compiler treat
        // the copied bytes as used, so it cannot drop the copies.
        std::memcpy(copy.data(), out.GetData(), bytes);
        benchmark::ClobberMemory();
        std::memcpy(back.data(), copy.data(), bytes);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        serializer += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
        // Only the serializer's share becomes the reported time; the baseline copies enter the
        // ratio alone. This depends on UseManualTime in the registration.
        state.SetIterationTime(Seconds(t0, t1));
    }
    // Each iteration moves the record twice, out and in: a record of 1,000 bytes counts as 2,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
    state.counters["record_bytes"] = static_cast<double>(bytes);
    state.counters["x_memcpy"] = serializer / baseline;
}
BENCHMARK(BM_SerializerWriteRead)->Arg(16)->Arg(256)->UseManualTime();

// One bare iconv call into a preallocated buffer.
std::size_t BareIconv(iconv_t cd, const char* in, std::size_t inBytes, char* out, std::size_t outCap)
{
    // iconv advances the pointers and counts it is given, so it works on local copies. The number
    // of bytes written is then how far outPtr has moved from `out`.
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t inLeft = inBytes, outLeft = outCap;
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    return static_cast<std::size_t>(outPtr - out);
}

void RunConversion(benchmark::State& state, bool toUtf16)
{
    const std::string& utf8 = SampleUtf8();
    const std::u16string utf16 = Utf8ToUtf16(utf8);
    // iconv_open takes the target encoding first. Naming UTF-16LE rather than UTF-16 fixes the
    // byte order and keeps a byte order mark out of the output.
    iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", "UTF-8") : iconv_open("UTF-8", "UTF-16LE");
    const char* in = toUtf16 ? utf8.data() : reinterpret_cast<const char*>(utf16.data());
    // A u16string counts 16-bit units, while iconv and memcpy need bytes, hence the factor of 2.
    const std::size_t inBytes = toUtf16 ? utf8.size() : utf16.size() * 2;
    // Room for the worst case in both directions: ASCII doubles on its way to UTF-16, and a
    // two-byte unit becomes at most three bytes of UTF-8. The buffer also takes the plain copy of
    // `inBytes` below.
    std::vector<char> out(inBytes * 3 + 16);

    double ours = 0, bare = 0, copy = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (toUtf16)
            benchmark::DoNotOptimize(Utf8ToUtf16(utf8));
        else
            benchmark::DoNotOptimize(Utf16ToUtf8(utf16));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareIconv(cd, in, inBytes, out.data(), out.size()));
        auto t2 = Clock::now();
        std::memcpy(out.data(), in, inBytes);
        benchmark::ClobberMemory();
        auto t3 = Clock::now();
        ours += Seconds(t0, t1);
        bare += Seconds(t1, t2);
        copy += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inBytes));
    // Both ratios divide totals of the same iterations, so the iteration count cancels out. A
    // value of 2 means twice the time of the bare call.
    state.counters["x_iconv"] = ours / bare;
    state.counters["x_memcpy"] = ours / copy;
}

void BM_Utf8ToUtf16(benchmark::State& state) { RunConversion(state, true); }
void BM_Utf16ToUtf8(benchmark::State& state) { RunConversion(state, false); }
BENCHMARK(BM_Utf8ToUtf16)->UseManualTime();
BENCHMARK(BM_Utf16ToUtf8)->UseManualTime();

} // namespace textandrecordbench

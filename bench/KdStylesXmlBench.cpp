// The styles XML of a front document with 100 and with 1,000 paragraph styles of about 40
// settings each, side by side in one run. per_style_ratio is the cost per style at 1,000
// over that at 100 (linear growth: near 1); bytes_per_style the size of one STYLE element;
// serialise_share the part of the whole write that serialising the built document takes;
// faults_per_style_100 and _1000 the minor page faults of a timed write, per style.
// reference_ratio is the same per-style ratio of Xerces alone on the written XML (parsed,
// then serialised into a plain memory target): what building and writing a DOM of that
// size costs the library itself, caches and allocation included. The goal
// (per_style_ratio_goal) is that ratio, at least 1: the writer grows no more per style
// than Xerces does on the same documents.
#include "attributes/LxExportStylesUtil.h"

#include "app/Session.h"
#include "model/TextCmds.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>

#include <chrono>

#include <sys/resource.h>

namespace kdstylesxmlbench {

using namespace host;

// About 40 settings over the character and paragraph groups.
AttributeSet FortySettings(UID swatch, int i)
{
    AttributeSet a;
    auto C = [](uint32_t cls) { return ClassID(cls); };
    for (uint32_t cls : {0x1B03u, 0x1B1Bu, 0x1B0Bu, 0x1B06u, 0x1B15u, 0x1B10u, 0x1B4Bu, 0x1B42u, 0x1B16u, 0x1B17u,
                         0x1B18u, 0x1B26u, 0x1B27u, 0x1B25u, 0x1B2Fu, 0x1B2Du, 0x1B2Eu, 0x1B32u, 0x1B30u, 0x1B31u,
                         0x1B4Du, 0x1B50u, 0x1B51u, 0x1B54u, 0x1B57u, 0x1B58u})
        a[C(cls)] = 1.5 + i % 7;
    for (uint32_t cls : {0x1B11u, 0x1B3Cu, 0x1B2Au, 0x1B7Eu, 0x1B1Fu, 0x1B0Eu, 0x1B0Du}) a[C(cls)] = int32_t(i % 3);
    for (uint32_t cls : {0x1B08u, 0x1B24u, 0x1B5Cu, 0x1B5Du, 0x1B40u}) a[C(cls)] = true;
    a[C(0x1B01)] = UIDValue{swatch};
    a[C(0x1B4C)] = UIDValue{swatch};
    a[C(0x1B29)] = TabStopTable{{36, 0, L"", L""}, {72, 3, L".", L""}};
    a[C(0x1A401)] = int32_t(2);
    return a;
}

bool MakeStyles(Database* db, int count)
{
    UID red = 0;
    if (TextCmds::NewColorSwatch(db, L"Red", Color::RGB(1, 0, 0), &red) != kSuccess) return false;
    for (int i = 0; i < count; ++i)
        if (TextCmds::NewStyle(db, true, L"Style " + std::to_wstring(i), FortySettings(red, i)) != kSuccess) return false;
    return true;
}

struct Cost {
    double buildMicros = 0, writeMicros = 0;
    double faults = 0; // minor page faults of one write (its build included)
    std::vector<uint8_t> bytes;
};

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Microseconds to parse `xml` into a DOM and serialise it into a plain memory target, the
// fastest of `reps`.
double PlainRoundTripMicros(const std::vector<uint8_t>& xml, int reps)
{
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        xercesc::XercesDOMParser parser;
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        xercesc::MemBufInputSource source(xml.data(), xml.size(), "styles");
        parser.parse(source);
        xercesc::MemBufFormatTarget target;
        xercesc::DOMLSOutput* output = impl->createLSOutput();
        xercesc::DOMLSSerializer* serializer = impl->createLSSerializer();
        output->setByteStream(&target);
        output->setEncoding(u"UTF-8");
        const bool written = parser.getDocument() && serializer->write(parser.getDocument(), output);
        serializer->release();
        output->release();
        benchmark::DoNotOptimize(written);
        best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

Cost Measure(Session& session, Database* db, int reps)
{
    session.SetFrontDocument(db);
    LxExportStylesUtil writer;
    Cost c;
    std::vector<uint8_t> warm; // a first write, so that every timed call replaces a document
    benchmark::DoNotOptimize(writer.WriteDocumentStyles(StylesFilter::ParagraphOnly, warm));
    for (int r = 0; r < reps; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        bool built = writer.Build(StylesScope::Document);
        auto t1 = std::chrono::steady_clock::now();
        std::vector<uint8_t> bytes;
        const long faults = MinorFaults();
        bool written = writer.WriteDocumentStyles(StylesFilter::ParagraphOnly, bytes);
        c.faults += static_cast<double>(MinorFaults() - faults) / reps;
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(built && written);
        c.buildMicros += std::chrono::duration<double, std::micro>(t1 - t0).count() / reps;
        c.writeMicros += std::chrono::duration<double, std::micro>(t2 - t1).count() / reps;
        c.bytes = std::move(bytes);
    }
    return c;
}

void BM_KdStylesXmlScaling(benchmark::State& state)
{
    xercesc::XMLPlatformUtils::Initialize();
    {
        Session session;
        Database* small = session.NewDocument().db;
        Database* large = session.NewDocument().db;
        if (!MakeStyles(small, 100) || !MakeStyles(large, 1000)) {
            state.SkipWithError("could not make the styles");
        } else {
            Cost s, l;
            for (auto _ : state) {
                s = Measure(session, small, 10);
                l = Measure(session, large, 3);
            }
            const double perSmall = s.writeMicros / 101, perLarge = l.writeMicros / 1001;
            state.counters["us_per_style_100"] = perSmall;
            state.counters["us_per_style_1000"] = perLarge;
            const double reference =
                (PlainRoundTripMicros(l.bytes, 3) / 1001) / (PlainRoundTripMicros(s.bytes, 10) / 101);
            state.counters["per_style_ratio"] = perLarge / perSmall;
            state.counters["reference_ratio"] = reference;
            state.counters["per_style_ratio_goal"] = std::max(1.0, reference);
            state.counters["faults_per_style_100"] = s.faults / 101;
            state.counters["faults_per_style_1000"] = l.faults / 1001;
            state.counters["bytes_per_style"] = static_cast<double>(l.bytes.size()) / 1001;
            state.counters["serialise_share"] = l.writeMicros > 0 ? (l.writeMicros - l.buildMicros) / l.writeMicros : 0;
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
}
BENCHMARK(BM_KdStylesXmlScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace kdstylesxmlbench

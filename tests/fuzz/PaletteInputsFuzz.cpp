// Feeds arbitrary bytes to the readers of what the palettes take from outside: the first
// byte picks the reader (image headers of server thumbnails and previews; the autotag and
// the annotation layer records of sidecars and spreads; the bounded XML check that palette
// states and MathML pass before JUCE parses them), the rest is the input.
#include "OvSerializer.h"
#include "TernImageHeader.h"
#include "TernSafeXmlParser.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void ReadImageHeader(const uint8_t* data, size_t size)
{
    if (const auto found = TernImageHeader::Read(data, size))
        (void)found->Pixels();
}

void ReadAutotagLayer(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> record(data, data + size);
    OvMemSerializer in(record.data(), record.size(), false);
    TernAutotagLayer layer;
    (void)layer.Read(in);
    std::vector<TernAutotagShape*> shapes;
    layer.GetShapes(shapes);
    for (TernAutotagShape* shape : shapes) {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetStrokeBounds(x, y, w, h);
    }
    OvMemSerializer out(nullptr, 0, true);
    (void)layer.Write(out);
}

void ReadAnnotationLayer(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> record(data, data + size);
    OvMemSerializer in(record.data(), record.size(), false);
    OvAnnotLayer layer;
    (void)layer.Read(in);
    OvMemSerializer out(nullptr, 0, true);
    (void)layer.Write(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    xercesc::XMLPlatformUtils::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0:
        ReadImageHeader(data + 1, size - 1);
        break;
    case 1:
        ReadAutotagLayer(data + 1, size - 1);
        break;
    case 2:
        ReadAnnotationLayer(data + 1, size - 1);
        break;
    default:
        (void)TernSafeXmlParser::Accepts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        break;
    }
    return 0;
}

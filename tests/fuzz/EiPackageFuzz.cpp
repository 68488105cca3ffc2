// Feeds arbitrary bytes to the EI package merge's reader: the first byte picks whether
// the rest is the package file itself, or the entries of a package made here (split at
// each 0xFF byte: document.xml, then EI-1.xml, EI-2.xml, ...), so that the XML inside a
// well-made archive is reached too. The merge runs without a session, so it reads the
// package's index and its first listed entry and hands nothing on.
#include "OvException.h"
#include "TernCompression.h"
#include "content/TernEiPackageMerger.h"
#include "document/LxDocument.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string PackagePath()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/ei_package_fuzz." + std::to_string(::getpid()) + ".terne";
}

bool WriteRaw(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool WriteEntries(const std::string& path, const uint8_t* data, size_t size)
{
    TernCompression package(std::wstring(path.begin(), path.end()));
    if (!package.OpenForWrite())
        return false;
    size_t start = 0;
    for (int entry = 0; start <= size; ++entry) {
        size_t end = start;
        while (end < size && data[end] != 0xFF)
            ++end;
        const std::wstring name = entry == 0 ? L"document.xml" : L"EI-" + std::to_wstring(entry) + L".xml";
        if (!package.AddEntry(name, data + start, end - start))
            break;
        start = end + 1;
    }
    return package.Close();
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
    static const std::string path = PackagePath();
    const bool written = data[0] % 2 ? WriteRaw(path, data + 1, size - 1) : WriteEntries(path, data + 1, size - 1);
    if (!written)
        return 0;
    LxDocument document;
    TernEiPackageMerger merger(document, 0);
    try {
        merger.MakeMerge(std::wstring(path.begin(), path.end()));
    } catch (const OvException&) {
    }
    return 0;
}

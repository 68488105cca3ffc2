// Feeds arbitrary bytes, as a file the user imports into the digital-asset store, to the
// making of its two thumbnails: the content sniffed for vector formats (rasterised by the
// in-process Ghostscript), else the image library's read of the header (its size bounded
// before any decode) and the decode; then both pictures written and removed. The first
// byte picks the file's extension, which some image formats are known by; the rest is
// the file.
#include "OvThumbCreator.h"
#include "TernLoginSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct FuzzLogin : TernLoginSource {
    std::wstring GetUserName() const override { return L"fuzz"; }
    int GetUserId() const override { return 1; }
    int GetPrefInt18() const override { return 0; }
    int GetPrefInt38() const override { return 0; }
    int GetPrefInt42() const override { return 0; }
};

std::string gHome;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The pictures go to the user's local Temp folder under a home of the target's own.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dam-import-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    gHome = pattern;
    ::setenv("HOME", gHome.c_str(), 1);
    static FuzzLogin login;
    SetTernLoginSource(&login);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kExtensions[] = {"", ".png", ".jpg", ".gif", ".tif", ".bmp", ".eps", ".pdf"};
    const std::string path = gHome + "/import" + kExtensions[data[0] % 8];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    OvThumbCreator thumbs;
    if (thumbs.Create(std::wstring(path.begin(), path.end())))
        thumbs.DeleteFiles();
    std::remove(path.c_str());
    return 0;
}

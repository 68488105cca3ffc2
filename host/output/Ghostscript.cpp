/*
 * Reads the bounding box of an EPS file and renders the EPS to a PNG with Ghostscript, whose entry
 * points are looked up at run time. The box comes first in a rendering: it turns away files
 * without a usable one and sets the page size. After that the shared function table is fetched,
 * and one interpreter is created, run, exited and deleted, in that order, under a process-wide
 * lock.
 */
#include "output/Ghostscript.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace host {

namespace fs = std::filesystem;

namespace {
// With a binary header, the offset and length of the PostScript stand at bytes 4 and 8, and only
// that range is returned. A file that cannot be read gives an empty string, in which the caller
// finds no box.
std::string PostScriptPart(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() >= 12 && all.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0) {
        // Little-endian: the bytes 1E 00 00 00 give 30. The cast to unsigned char keeps bytes
        // above 7F from being sign-extended.
        auto le = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<unsigned char>(all[at])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(all[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(all[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(all[at + 3])) << 24;
        };
        size_t off = le(4), len = le(8);
        if (off >= all.size()) return {};
        // The length is cut to what the file holds: in a file of 100 bytes, offset 30 with length
        // 500 gives 70 bytes.
        return all.substr(off, std::min(len, all.size() - off));
    }
    return all;
}

using NewInstanceFn = int (*)(void**, void*);
using DeleteInstanceFn = void (*)(void*);
using SetArgEncodingFn = int (*)(void*, int);
using InitWithArgsFn = int (*)(void*, int, char**);
using ExitFn = int (*)(void*);

struct GsLibrary {
    void* handle = nullptr;
    NewInstanceFn newInstance = nullptr;
    DeleteInstanceFn deleteInstance = nullptr;
    SetArgEncodingFn setArgEncoding = nullptr;
    InitWithArgsFn initWithArgs = nullptr;
    ExitFn exit = nullptr;
    bool Ok() const { return newInstance && deleteInstance && setArgEncoding && initWithArgs && exit; }
};

// The static is filled once, on the first call. A failed load is remembered too, so later calls do
// not try again in this process.
GsLibrary& LoadedLibrary()
{
    static GsLibrary lib = [] {
        GsLibrary l;
        l.handle = dlopen("libgs.so.10", RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) return l;
        l.newInstance = reinterpret_cast<NewInstanceFn>(dlsym(l.handle, "gsapi_new_instance"));
        l.deleteInstance = reinterpret_cast<DeleteInstanceFn>(dlsym(l.handle, "gsapi_delete_instance"));
        l.setArgEncoding = reinterpret_cast<SetArgEncodingFn>(dlsym(l.handle, "gsapi_set_arg_encoding"));
        l.initWithArgs = reinterpret_cast<InitWithArgsFn>(dlsym(l.handle, "gsapi_init_with_args"));
        l.exit = reinterpret_cast<ExitFn>(dlsym(l.handle, "gsapi_exit"));
        return l;
    }();
    return lib;
}
} // namespace

// An entry without four numbers, such as "(atend)", is passed over and the search goes on to the
// next one. The first entry with four numbers decides; if its box has no width or height the
// result is false and `out` stays as it was.
bool ReadEPSBounds(const fs::path& file, EPSBounds& out)
{
    std::string ps = PostScriptPart(file);
    const std::string key = "%%BoundingBox:";
    for (size_t at = ps.find(key); at != std::string::npos; at = ps.find(key, at + key.size())) {
        std::istringstream line(ps.substr(at + key.size(), 200));
        line.imbue(std::locale::classic());
        double v[4];
        if (line >> v[0] >> v[1] >> v[2] >> v[3]) {
            if (v[2] <= v[0] || v[3] <= v[1]) return false;
            out = {v[0], v[1], v[2], v[3]};
            return true;
        }
    }
    return false;
}

bool RasterizeEPS(const fs::path& file, double dpi, const fs::path& png, std::wstring& error)
{
    EPSBounds b;
    if (!ReadEPSBounds(file, b)) {
        error = L"The EPS file has no bounding box.";
        return false;
    }
    GsLibrary& gs = LoadedLibrary();
    if (!gs.Ok()) {
        error = L"The Ghostscript library (libgs.so.10) cannot be loaded.";
        return false;
    }
    // One interpreter at a time in the process.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The resolution is rounded to a whole number: 149.6 becomes 150.
    std::string out = png.string(), res = std::to_string(static_cast<int>(dpi + 0.5));
    // '%' in the output name is a page-number format to Ghostscript.
    std::string escaped;
    for (char c : out) {
        escaped.push_back(c);
        if (c == '%') escaped.push_back('%');
    }
    // The page is the bounding box; its corner moves to the origin.
    auto num = [](double v) {
        // The classic locale writes a dot as the decimal sign, which the PostScript code and the
        // options need whatever the global locale is.
        std::ostringstream o;
        o.imbue(std::locale::classic());
        o << v;
        return o.str();
    };
    // A box of 10 20 110 70 gives a page of 100 by 50 points and the code "-10 -20 translate".
    // That code has to stand before "-f" and the file so that it runs first; the fixed media keeps
    // the file from choosing another page size.
    std::vector<std::string> args = {"tern", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pngalpha",
                                     "-r" + res, "-dDEVICEWIDTHPOINTS=" + num(b.x1 - b.x0),
                                     "-dDEVICEHEIGHTPOINTS=" + num(b.y1 - b.y0), "-dFIXEDMEDIA",
                                     "-sOutputFile=" + escaped, "-c", num(-b.x0) + " " + num(-b.y0) + " translate",
                                     "-f", file.string()};
    // These pointers lead into the strings of `args`, which must stay unchanged until the
    // interpreter is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    void* inst = nullptr;
    if (gs.newInstance(&inst, nullptr) < 0) {
        error = L"Ghostscript cannot start.";
        return false;
    }
    gs.setArgEncoding(inst, 1 /* UTF-8 */);
    int code = gs.initWithArgs(inst, static_cast<int>(argv.size()), argv.data());
    // Exit is called even when the run failed, and it must come before the instance is deleted.
    int code1 = gs.exit(inst);
    gs.deleteInstance(inst);
    // Code -101 counts as success like 0. A run can also end without an error and draw no page, so
    // the PNG has to exist as well.
    if ((code != 0 && code != -101) || code1 < 0 || !fs::exists(png)) {
        error = L"Ghostscript cannot render the EPS file.";
        return false;
    }
    return true;
}

} // namespace host

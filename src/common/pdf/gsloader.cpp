/*
 * Runs Ghostscript inside the process and starts and stops the image library around it. A table of
 * command templates, filled by OvInitializeImageLibrary, is looked up by format pair and mode. A
 * decode template then goes through SplitDelegateCommand and BuildDecodeArguments to become an
 * argument list, which OvInvokePostscriptArgs hands to a new interpreter instance. The shared
 * library is loaded by the first call that needs it and stays loaded until UnloadGhostscript.
 * Loading, the table and the image library's state each have their own mutex.
 */
#include "gsloader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include <boost/filesystem.hpp>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

using namespace MagickLib;

namespace {

constexpr const char* kLibraryName = "libgs.so.10";
constexpr const char* kStartProcedure = "systemdict /start get exec\n";

// A non-null handle means that all five entry points are set, because EnsureLoaded stores the
// struct only when it is complete.
struct GhostscriptApi {
    void* handle = nullptr;
    PFN_gsapi_exit exit = nullptr;
    PFN_gsapi_init_with_args init_with_args = nullptr;
    PFN_gsapi_new_instance new_instance = nullptr;
    PFN_gsapi_run_string run_string = nullptr;
    PFN_gsapi_delete_instance delete_instance = nullptr;
};

std::mutex gLoadMutex;
GhostscriptApi gApi;
std::string gLibraryPath;

std::mutex gDelegateMutex;
std::vector<OvDelegateInfo> gDelegates;

std::string DecodeTemplate(const char* device)
{
    // The order of the placeholders is a contract with the values array in BuildDecodeArguments:
    // text bits, graphics bits, resolution, extra options, output, input. The quote opens before
    // -sOutputFile because SplitDelegateCommand honours a quote only at the start of a token.
    return std::string("-q -dBATCH -dSAFER -dMaxBitmap=50000000 -dNOPAUSE -sDEVICE=") + device +
           " -dTextAlphaBits=%u -dGraphicsAlphaBits=%u -r%s %s \"-sOutputFile=%s\" -- \"%s\" -c quit";
}

std::string ConvertTemplate(const char* device)
{
    // %o and %i are not among the placeholders that BuildDecodeArguments fills; it replaces %s and
    // %u and would pass these through as text.
    return std::string("-q -dBATCH -dSAFER -dMaxBitmap=300000000 -dNOPAUSE -sDEVICE=") + device +
           " -sOutputFile=%o -- \"%i\" -c quit";
}

std::vector<OvDelegateInfo> BuiltinDelegates()
{
    // Conversions have both formats and mode 0, while decoders have an empty encode and mode 1. A
    // lookup must give the same three values to find its entry.
    auto conv = [](const char* d, const char* e, const char* device) {
        return OvDelegateInfo{"internal", d, e, ConvertTemplate(device), 0, false};
    };
    auto dec = [](const char* d, const char* device) {
        return OvDelegateInfo{"internal", d, "", DecodeTemplate(device), 1, true};
    };
    return {
        conv("eps", "pdf", "pdfwrite"),
        conv("eps", "ps", "ps2write"),
        dec("gs-mono", "pbmraw"),
        dec("gs-gray", "pgmraw"),
        dec("gs-palette", "pcx256"),
        dec("gs-color", "ppmraw"),
        dec("gs-color+alpha", "pngalpha"),
        dec("gs-cmyk", "pamcmyk32"),
        conv("pdf", "eps", "eps2write"),
        conv("pdf", "ps", "ps2write"),
        conv("ps", "eps", "eps2write"),
        conv("ps", "pdf", "pdfwrite"),
    };
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string LibraryToLoad()
{
    // A path that was set wins, then a copy in the client folder, then the bare name, which leaves
    // the search to the dynamic loader. The caller holds gLoadMutex, which guards gLibraryPath.
    if (!gLibraryPath.empty())
        return gLibraryPath;
    if (const char* client = GetClientPath(); client && *client) {
        boost::system::error_code ec;
        boost::filesystem::path candidate = boost::filesystem::path(client) / kLibraryName;
        if (boost::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return kLibraryName;
}

// Loads the library and its five entry points; false leaves nothing loaded.
bool EnsureLoaded()
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gApi.handle)
        return true;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a run; RTLD_LOCAL
    // keeps the library's symbols from being used by libraries loaded later.
    void* handle = dlopen(LibraryToLoad().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    // Filled as a local copy, so a library lacking an entry point leaves gApi empty and the next
    // call tries to load again.
    GhostscriptApi api;
    api.handle = handle;
    api.exit = reinterpret_cast<PFN_gsapi_exit>(dlsym(handle, "gsapi_exit"));
    api.init_with_args = reinterpret_cast<PFN_gsapi_init_with_args>(dlsym(handle, "gsapi_init_with_args"));
    api.new_instance = reinterpret_cast<PFN_gsapi_new_instance>(dlsym(handle, "gsapi_new_instance"));
    api.run_string = reinterpret_cast<PFN_gsapi_run_string>(dlsym(handle, "gsapi_run_string"));
    api.delete_instance = reinterpret_cast<PFN_gsapi_delete_instance>(dlsym(handle, "gsapi_delete_instance"));
    if (!api.exit || !api.init_with_args || !api.new_instance || !api.run_string || !api.delete_instance) {
        dlclose(handle);
        return false;
    }
    gApi = api;
    return true;
}

void RecordDelegateError(MagickLib::ExceptionInfo* exception, const char* reason, const std::string& description)
{
    // A null exception is allowed; the error is then dropped and the return value alone tells of
    // the failure.
    if (exception)
        ThrowLoggedException(exception, ::DelegateError, reason, description.c_str(), GetMagickModule());
}

std::string JoinCommand(const std::vector<std::string>& args)
{
    // For messages only: an argument that contains blanks can no longer be told apart in the
    // joined text.
    std::string text;
    for (const auto& a : args) {
        if (!text.empty())
            text += ' ';
        text += a;
    }
    return text;
}

} // namespace

void RegisterBuiltinDelegates()
{
    // Entries go through OvSetDelegateInfo, so a second start adds no duplicates. It does put back
    // the built-in commands, so a custom command for the same key has to be set after
    // OvInitializeImageLibrary.
    for (const auto& info : BuiltinDelegates())
        OvSetDelegateInfo(info);
}

void OvSetDelegateInfo(const OvDelegateInfo& info)
{
    std::lock_guard<std::mutex> lock(gDelegateMutex);
    for (auto& existing : gDelegates) {
        // Decode, encode and mode together form the key, with letter case ignored in the names.
        // Setting "GS-Color" with an empty encode and mode 1 therefore replaces the commands of
        // "gs-color" and leaves its other fields as they were.
        if (EqualNoCase(existing.decode, info.decode) && EqualNoCase(existing.encode, info.encode) &&
            existing.mode == info.mode) {
            existing.commands = info.commands;
            return;
        }
    }
    gDelegates.push_back(info);
}

// Returns a copy, so the caller can use it after the lock is released while other threads change
// the table.
std::optional<OvDelegateInfo> OvGetDelegateInfo(const std::string& decode, const std::string& encode, int mode)
{
    std::lock_guard<std::mutex> lock(gDelegateMutex);
    for (const auto& existing : gDelegates)
        if (EqualNoCase(existing.decode, decode) && EqualNoCase(existing.encode, encode) && existing.mode == mode)
            return existing;
    return std::nullopt;
}

std::vector<OvDelegateInfo> OvListDelegates()
{
    std::lock_guard<std::mutex> lock(gDelegateMutex);
    return gDelegates;
}

void UnloadGhostscript()
{
    // No Ghostscript call may be running at this point, since the entry points and the
    // interpreter's code lie in the library being closed. Clearing gApi lets the next call load it
    // afresh, perhaps from another path.
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gApi.handle)
        dlclose(gApi.handle);
    gApi = GhostscriptApi{};
}

namespace {
// Taken before gDelegateMutex or gLoadMutex when the start and the shutdown nest them. Code that
// holds either of those must not call these two functions, or the threads could deadlock.
std::mutex gInitMutex;
bool gImageLibraryUp = false;
} // namespace

void OvInitializeImageLibrary(const char* path)
{
    // Callers may repeat this freely: just the first call after a start or a shutdown does the
    // work, and the path given to later ones is ignored.
    std::lock_guard<std::mutex> lock(gInitMutex);
    if (gImageLibraryUp)
        return;
    InitializeMagick(path);
    SetMagickResourceLimit(PixelsResource, kOvMaxImagePixels);
    // The left operand is widened before the shift: 2048 << 20 is 2,147,483,648, one more than a
    // 32-bit int can hold.
    SetMagickResourceLimit(MemoryResource, magick_int64_t{2048} << 20);
    SetMagickResourceLimit(MapResource, magick_int64_t{2048} << 20);
    SetMagickResourceLimit(DiskResource, magick_int64_t{4096} << 20);
    RegisterBuiltinDelegates();
    // Set last, so if registering the delegates throws, the next call goes through the whole start
    // again.
    gImageLibraryUp = true;
}

void OvDestroyImageLibrary()
{
    std::lock_guard<std::mutex> lock(gInitMutex);
    if (!gImageLibraryUp)
        return;
    // The image library goes down before Ghostscript is closed. The delegate table is kept, and
    // the next start overwrites its built-in entries.
    DestroyMagick();
    UnloadGhostscript();
    gImageLibraryUp = false;
}

void SetGhostscriptLibraryPath(const std::string& path)
{
    // Read at the next load; a library that is already loaded stays in use until
    // UnloadGhostscript.
    std::lock_guard<std::mutex> lock(gLoadMutex);
    gLibraryPath = path;
}

std::vector<std::string> SplitDelegateCommand(const std::string& command)
{
    // The first token stands in for a program name, and both callers that use the result as
    // arguments erase or skip it. Double quotes are stripped and single quotes kept: -r72 "a b" 'c
    // d' gives magick, -r72, a b and 'c d' with its quotes. A quote inside a token does not group,
    // so x="a b" splits at the blank.
    std::vector<std::string> tokens{"magick"};
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    const size_t n = command.size();
    while (true) {
        while (i < n && isBlank(command[i]))
            ++i;
        if (i >= n)
            break;
        if (command[i] == '"') {
            size_t close = command.find('"', i + 1);
            // An unclosed quote takes the rest of the command as one token.
            if (close == std::string::npos)
                close = n;
            tokens.push_back(command.substr(i + 1, close - i - 1));
            i = close;
            // Moves past the closing quote and drops any text joined to it, up to the next blank.
            while (i < n && !isBlank(command[i]))
                ++i;
        } else if (command[i] == '\'') {
            size_t close = command.find('\'', i + 1);
            close = close == std::string::npos ? n : close + 1;
            tokens.push_back(command.substr(i, close - i));
            i = close;
        } else {
            size_t end = i;
            while (end < n && !isBlank(command[end]))
                ++end;
            tokens.push_back(command.substr(i, end - i));
            i = end;
        }
    }
    return tokens;
}

std::vector<std::string> BuildDecodeArguments(const OvDelegateInfo& delegate, unsigned textAlphaBits,
                                              unsigned graphicsAlphaBits, const std::string& resolution,
                                              const std::string& extraOptions, const std::string& outputFile,
                                              const std::string& inputFile)
{
    // The template is split before the values go in, so a path with blanks or quotes remains a
    // single argument.
    std::vector<std::string> tokens = SplitDelegateCommand(delegate.commands);
    tokens.erase(tokens.begin());

    // Placeholder values in template order; index 3 holds the extra options.
    const std::string values[] = {std::to_string(textAlphaBits), std::to_string(graphicsAlphaBits), resolution,
                                  extraOptions, outputFile, inputFile};
    size_t next = 0;
    std::vector<std::string> args;
    for (const auto& token : tokens) {
        // The extra options may hold several arguments, so they are split instead of inserted as
        // one: "-dFirstPage=1 -dLastPage=1" adds two, and an empty string adds none.
        if (token == "%s" && next == 3) {
            ++next;
            std::vector<std::string> extra = SplitDelegateCommand(extraOptions);
            args.insert(args.end(), extra.begin() + 1, extra.end());
            continue;
        }
        std::string out;
        for (size_t i = 0; i < token.size(); ++i) {
            // With 4, 4 and "300x300" the first three placeholders give -dTextAlphaBits=4,
            // -dGraphicsAlphaBits=4 and -r300x300. Inserted values are not scanned again, so a %s
            // in a file name stays as it is. The limit of 6 keeps next inside the array.
            if (token[i] == '%' && i + 1 < token.size() && (token[i + 1] == 's' || token[i + 1] == 'u') && next < 6) {
                out += values[next++];
                ++i;
            } else {
                out += token[i];
            }
        }
        args.push_back(out);
    }
    return args;
}

unsigned OvInvokePostscriptArgs(unsigned verbose, const std::vector<std::string>& args, MagickLib::ExceptionInfo* exception)
{
    // A failed load returns 0 without touching exception, so a caller that checks the exception
    // alone would miss it.
    if (!EnsureLoaded())
        return 0;

    void* instance = nullptr;
    if (gApi.new_instance(&instance, nullptr) < 0) {
        RecordDelegateError(exception, "Failed to allocate Ghostscript interpreter.", JoinCommand(args));
        return 0;
    }
    // The instance already exists here and must be deleted, but gsapi_exit is not called because
    // init_with_args never ran.
    if (args.empty()) {
        gApi.delete_instance(instance);
        RecordDelegateError(exception, "Failed to allocate argument list.", JoinCommand(args));
        return 0;
    }

    if (verbose) {
        std::fputs("[ghostscript library]", stderr);
        for (size_t i = 1; i < args.size(); ++i)
            std::fprintf(stderr, " \"%s\"", args[i].c_str());
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }

    // The pointers borrow from args, which must stay unchanged until the interpreter is gone. The
    // closing null is not counted in the size passed on.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int exitCode = 0;
    int status = gApi.init_with_args(instance, static_cast<int>(args.size()), argv.data());
    if (status == 0) {
        status = gApi.run_string(instance, kStartProcedure, 0, &exitCode);
        if (status == 0 || status <= gs_error_Fatal) {
            char message[128];
            std::snprintf(message, sizeof message, "Ghostscript returns status %d, exit code %d", status, exitCode);
            LogMagickEvent(CoderEvent, GetMagickModule(), "%s", message);
            RecordDelegateError(exception, "Postscript delegate failed", JoinCommand(args));
        }
    }
    // The interface wants gsapi_exit after init_with_args, even one that failed, and before the
    // instance is deleted.
    gApi.exit(instance);
    gApi.delete_instance(instance);

    if (status != 0 && status > gs_error_Fatal) {
        LogMagickEvent(CoderEvent, GetMagickModule(), "Returning with success");
        return 1;
    }
    LogMagickEvent(CoderEvent, GetMagickModule(), "Returning with failure");
    return 0;
}

unsigned OvInvokePostscriptDelegate(unsigned verbose, const char* command, MagickLib::ExceptionInfo* exception)
{
    if (!command) {
        // Nothing to split: report as the splitter would.
        if (!EnsureLoaded())
            return 0;
        RecordDelegateError(exception, "Failed to allocate argument list.", "");
        return 0;
    }
    // The command must be complete: it is split into arguments, but no placeholder in it is
    // filled.
    std::vector<std::string> tokens = SplitDelegateCommand(command);
    tokens.erase(tokens.begin());
    return OvInvokePostscriptArgs(verbose, tokens, exception);
}

unsigned InvokePostscriptDelegate(unsigned verbose, const char* command, MagickLib::ExceptionInfo* exception)
{
    return OvInvokePostscriptDelegate(verbose, command, exception);
}

#pragma once
// Ghostscript for the image library: libgs is loaded into the process on first
// use and driven through its C API; no program is started and no shell is used.
#include <optional>
#include <string>
#include <vector>

#include <Magick++/Include.h>

// One delegate of the image library's kind: a command template run by Ghostscript.
// Mode 1 decodes (decode format to raster), mode 0 converts decode to encode.
struct OvDelegateInfo {
    std::string path = "internal";
    std::string decode;
    std::string encode;
    std::string commands;
    int mode = 0;
    bool stealth = false;
};

// Puts the built-in table of 12 Ghostscript delegates into the delegate list:
// an entry with the same decode, encode (both without regard to case) and mode
// gets the new command; any other entry is appended.
void RegisterBuiltinDelegates();
void OvSetDelegateInfo(const OvDelegateInfo& info);
// A copy of the registered delegate for decode/encode/mode; empty when there is none.
[[nodiscard]] std::optional<OvDelegateInfo> OvGetDelegateInfo(const std::string& decode, const std::string& encode, int mode);
std::vector<OvDelegateInfo> OvListDelegates();

// Runs one Ghostscript command line (the delegate template's syntax) in the process.
// Returns 1 when Ghostscript reported success, 0 otherwise; failures to start the
// interpreter are recorded in exception with severity DelegateError.
unsigned OvInvokePostscriptDelegate(unsigned verbose, const char* command, MagickLib::ExceptionInfo* exception);

// As above with the argument vector given directly (the command's tokens from
// token 1 on): args[0] takes Ghostscript's program-name place, args[1..] are its
// arguments, passed unchanged.
unsigned OvInvokePostscriptArgs(unsigned verbose, const std::vector<std::string>& args,
                                MagickLib::ExceptionInfo* exception);

// The image library's name for OvInvokePostscriptDelegate.
unsigned InvokePostscriptDelegate(unsigned verbose, const char* command, MagickLib::ExceptionInfo* exception);

// Frees the loaded library; the next call loads it again.
void UnloadGhostscript();

// The most pixels of one image the image library decodes: 100 million (800 MB of its
// pixel cache).
inline constexpr int64_t kOvMaxImagePixels = 100'000'000;
// Start-up of the image library: InitializeMagick with the path (its folder becomes
// the client path), its resource limits (kOvMaxImagePixels pixels an image, 2 GB of
// heap and of mapped files, 4 GB of disk for the pixel cache), then the built-in
// delegates. Later calls do nothing.
void OvInitializeImageLibrary(const char* path);
// Shut-down: DestroyMagick, then UnloadGhostscript.
void OvDestroyImageLibrary();

// Where libgs is loaded from. Empty (the default): "libgs.so.10" in the image
// library's client path when it is there, else through the dynamic loader's search.
void SetGhostscriptLibraryPath(const std::string& path);

// Splits a command into tokens: token 0 is "magick"; blanks separate tokens; a
// token in double quotes loses its quotes (text after the closing quote up to
// the next blank is dropped); a token in single quotes keeps them.
std::vector<std::string> SplitDelegateCommand(const std::string& command);

// The argument vector of a decode delegate, for OvInvokePostscriptArgs: the template is split first and the
// placeholders (text-alpha bits, graphics-alpha bits, resolution, extra options,
// output file, input file) are then filled into their tokens, so a file name stays
// one argument whatever it contains. Extra options are blank-separated flags of
// the caller and may add several tokens.
std::vector<std::string> BuildDecodeArguments(const OvDelegateInfo& delegate, unsigned textAlphaBits,
                                              unsigned graphicsAlphaBits, const std::string& resolution,
                                              const std::string& extraOptions, const std::string& outputFile,
                                              const std::string& inputFile);

/*
 * Makes both previews from one decoded base image: claim a free pair of file names, read the
 * source once, then scale and write two copies. The source's first bytes decide how it is read.
 * PDF, PostScript and EPS go through Ghostscript to a temporary raster, while other files have
 * their size checked before the image library decodes them. A claimed file that receives no
 * picture is removed before Create returns, and a path is stored only once its picture is written,
 * which DeleteFiles relies on.
 */
#include "OvThumbCreator.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernLoginSource.h"
#include "gsloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem.hpp>

#include <Magick++.h>

namespace fs = boost::filesystem;

namespace {

// Serves both as Ghostscript's -r value and as the density set on the images, so the two stay
// equal.
constexpr const char* kDensity = "300x300";
const wchar_t* const kSmallSuffix = L"_small.png";
const wchar_t* const kMediumSuffix = L"_medium.png";

enum class VectorKind { None, Pdf, PostScript, Eps };

// Told by content, so that no vector file ever reaches the image library's own
// Ghostscript delegates.
VectorKind SniffVector(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    char head[1024] = {};
    in.read(head, sizeof head);
    // gcount keeps just the bytes really read, so a file that is short, empty or cannot be opened
    // gives a short or empty text and ends as None.
    const std::string text(head, static_cast<size_t>(in.gcount()));
    if (text.size() >= 4 && static_cast<unsigned char>(text[0]) == 0xC5 && static_cast<unsigned char>(text[1]) == 0xD0 &&
        static_cast<unsigned char>(text[2]) == 0xD3 && static_cast<unsigned char>(text[3]) == 0xC6)
        return VectorKind::Eps; // EPS with a binary preview header
    if (text.rfind("%PDF-", 0) == 0)
        return VectorKind::Pdf;
    if (text.rfind("%!", 0) == 0) {
        // An EPS file says so on its first line: "%!PS-Adobe-3.0 EPSF-3.0" gives Eps,
        // "%!PS-Adobe-3.0" alone gives PostScript. Without a line end, substr takes the whole
        // text.
        const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
        return firstLine.find("EPSF") != std::string::npos ? VectorKind::Eps : VectorKind::PostScript;
    }
    return VectorKind::None;
}

// Rasterises the first page of PostScript, EPS or PDF at 300 dpi through the
// in-process Ghostscript and reads the raster into image.
void ReadVector(Magick::Image& image, const fs::path& source, VectorKind kind)
{
    OvInitializeImageLibrary(nullptr);
    // The device of this entry is ppmraw, which is why the raster is named .ppm and read back as
    // ppm.
    const std::optional<OvDelegateInfo> delegate = OvGetDelegateInfo("gs-color", "", 1);
    if (!delegate)
        throw Magick::ErrorMissingDelegate("no Ghostscript delegate for gs-color");
    const fs::path raster = fs::temp_directory_path() / fs::unique_path("tern-gs-%%%%-%%%%-%%%%.ppm");
    const std::string extra = kind == VectorKind::Eps ? "-dEPSCrop" : "-dFirstPage=1 -dLastPage=1";
    const std::vector<std::string> args =
        BuildDecodeArguments(*delegate, 4, 4, kDensity, extra, raster.string(), source.string());

    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    OvInvokePostscriptArgs(0, args, &exception);
    boost::system::error_code ec;
    const bool produced = fs::is_regular_file(raster, ec) && fs::file_size(raster, ec) > 0;
    try {
        // An error recorded by the Ghostscript call comes first. A library that cannot be loaded
        // returns without filling the exception, so the missing raster is what reveals it.
        if (exception.severity != MagickLib::UndefinedException)
            Magick::throwException(exception);
        if (!produced)
            throw Magick::ErrorDelegate("Postscript delegate failed: no output from " + source.string());
        image.read("ppm:" + raster.string());
    } catch (...) {
        MagickLib::DestroyExceptionInfo(&exception);
        fs::remove(raster, ec);
        throw;
    }
    MagickLib::DestroyExceptionInfo(&exception);
    fs::remove(raster, ec);
    image.density(kDensity);
}

bool CreateExclusive(const fs::path& path)
{
    // O_EXCL makes the check and the creation one step, so of two processes after the same name
    // just one gets it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Claims "<stem>[-k]_small.png" and "<stem>[-k]_medium.png" in the folder by creating
// both files exclusively; the first k for which both are free wins.
void ReserveTargets(const std::wstring& folder, const std::wstring& stem, std::wstring& small, std::wstring& medium)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    for (int k = 1;; ++k) {
        const std::wstring base = k == 1 ? stem : stem + L"-" + std::to_wstring(k);
        small = OvPathToWide(OvWideToPath(folder) / OvWideToPath(base + kSmallSuffix));
        medium = OvPathToWide(OvWideToPath(folder) / OvWideToPath(base + kMediumSuffix));
        const fs::path smallPath = OvWideToPath(small);
        const fs::path mediumPath = OvWideToPath(medium);
        if (!CreateExclusive(smallPath))
            continue;
        if (CreateExclusive(mediumPath))
            return;
        // Both files must share one k, so the small file just created is given up when the medium
        // name is taken. For the stem "a" the bases tried are "a", "a-2", "a-3".
        boost::system::error_code ec;
        fs::remove(smallPath, ec);
    }
}

void Log(ternlog::severity_level level, const std::exception& e)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), level) << Utf8ToWide(boost::diagnostic_information(e));
}

} // namespace

OvThumbCreator::OvThumbCreator() = default;
OvThumbCreator::~OvThumbCreator() = default;

bool OvThumbCreator::Create(const std::wstring& sourcePath)
{
    const fs::path source = OvWideToPath(sourcePath);
    boost::system::error_code ec;
    // A missing source ends the call before any name is claimed, so there is nothing to clean up.
    const fs::file_status st = fs::status(source, ec);
    if (ec || !fs::exists(st))
        return false;

    LxRepositorioLocal repository(GetLocalDataPath(GetTernLoginSource().GetUserName()));
    const std::wstring stem = OvPathToWide(source.stem());
    std::wstring smallTarget, mediumTarget;
    ReserveTargets(repository.GetTempPath(), stem, smallTarget, mediumTarget);
    bool smallWritten = false;
    bool mediumWritten = false;

    bool ok = false;
    try {
        OvInitializeImageLibrary(nullptr);
        Magick::Image base;
        base.resolutionUnits(Magick::PixelsPerInchResolution);
        base.density(kDensity);
        try {
            // An absolute path, so that no part of a file name reads as a format
            // prefix or a pipe.
            const fs::path absolute = fs::absolute(source);
            const VectorKind kind = SniffVector(absolute);
            if (kind != VectorKind::None) {
                ReadVector(base, absolute, kind);
            } else {
                // The size from the header first: an image over the bound is never decoded.
                Magick::Image header;
                // Without quiet, a warning from the ping would throw past the read below and leave
                // base empty.
                header.quiet(true);
                header.ping(absolute.string());
                // Multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap in 32
                // bits and could pass the bound.
                if (static_cast<int64_t>(header.columns()) * static_cast<int64_t>(header.rows()) > kOvMaxImagePixels)
                    throw Magick::ErrorResourceLimit("image too large for a preview: " +
                                                     std::to_string(header.columns()) + " x " +
                                                     std::to_string(header.rows()) + " pixels");
                base.read(absolute.string());
            }
        } catch (const Magick::Warning& warning) {
            // A warning does not end the work; the previews are made from what base holds by then.
            Log(ternlog::warning, warning);
        }

        Magick::Image small(base);
        small.quiet(true);
        // Resize keeps the proportions: 1000 x 500 becomes 200 x 100. A smaller image is enlarged,
        // so 100 x 50 becomes 200 x 100 too.
        small.resize(Magick::Geometry(200, 200));
        small.write(OvWideToPath(smallTarget).string());
        smallWritten = true;
        // Stored before the medium picture is tried: if that one fails, Create returns false but
        // the small picture stays and DeleteFiles can still remove it.
        mSmallPath = smallTarget;

        Magick::Image medium(base);
        medium.quiet(true);
        medium.resize(Magick::Geometry(500, 500));
        medium.write(OvWideToPath(mediumTarget).string());
        mediumWritten = true;
        mMediumPath = mediumTarget;
        ok = true;
    } catch (const std::exception& e) {
        Log(ternlog::error, e);
    }
    // What lies here is the empty file from ReserveTargets or a partly written picture.
    if (!smallWritten)
        fs::remove(OvWideToPath(smallTarget), ec);
    if (!mediumWritten)
        fs::remove(OvWideToPath(mediumTarget), ec);
    return ok;
}

void OvThumbCreator::DeleteFiles()
{
    if (!mSmallPath.empty())
        DeleteFileIfExists(mSmallPath);
    if (!mMediumPath.empty())
        DeleteFileIfExists(mMediumPath);
}

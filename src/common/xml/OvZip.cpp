#include "OvZip.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"
#include "OvZipDeflatedSource.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <libdeflate.h>
#include <zip.h>

namespace fs = boost::filesystem;

namespace {

// zlib's default level, the one the zip tool deflates with; libzip's own default is
// the highest level, twice the time for under 1 % less on content XML.
constexpr zip_uint32_t kDeflateLevel = 6;

// Entry names are UTF-8 with forward slashes; false when the name has no UTF-8 form.
bool EntryNameUtf8(const std::wstring& name, std::string& utf8)
{
    OvUTF8Conv conv(name.c_str(), kOvEncodingUTF8);
    if (!conv.GetNarrow())
        return false;
    utf8 = conv.GetNarrow();
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return true;
}

} // namespace

OvZip::OvZip(const std::wstring& path, bool truncate)
    : mPath(path)
{
    const fs::path file = OvWideToPath(path);
    int flags = 0;
    if (truncate) {
        fs::remove(file);
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    }
    int error = 0;
    mZip = zip_open(file.c_str(), flags, &error);
    mOpen = mZip != nullptr;
}

void OvZip::FreeCompressor::operator()(libdeflate_compressor* compressor) const
{
    libdeflate_free_compressor(compressor);
}

libdeflate_compressor* OvZip::Compressor()
{
    if (!mCompressor)
        mCompressor.reset(libdeflate_alloc_compressor(OvZipDeflatedSource::kLevel));
    return mCompressor.get();
}

OvZip::~OvZip()
{
    // Callers that need the outcome close first; a destructor cannot report it.
    static_cast<void>(Close());
}

bool OvZip::AddBuffer(const std::wstring& entryName, const void* data, size_t size)
{
    if (!mOpen)
        return false;
    std::string name;
    if (!EntryNameUtf8(entryName, name))
        return false;
    libdeflate_compressor* compressor = size >= OvZipDeflatedSource::kMinBytes ? Compressor() : nullptr;
    zip_source_t* source = compressor ? OvZipDeflatedSource::FromBuffer(mZip, compressor, data, size)
                                      : zip_source_buffer(mZip, data, size, 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(mZip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    if (zip_set_file_compression(mZip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel) < 0) {
        zip_delete(mZip, static_cast<zip_uint64_t>(index));
        return false;
    }
    return true;
}

bool OvZip::AddBuffer(const std::wstring& entryName, const std::vector<unsigned char>& bytes)
{
    return AddBuffer(entryName, bytes.data(), bytes.size());
}

bool OvZip::AddFile(const std::wstring& sourcePath, const std::wstring& entryName, bool compress)
{
    if (!mOpen)
        return false;
    const fs::path source = OvWideToPath(sourcePath);
    std::string stored;
    if (!EntryNameUtf8(entryName.empty() ? OvPathToWide(source.filename()) : entryName, stored))
        return false;
    // A file to deflate is deflated here when it can be held whole, else streamed by libzip.
    boost::system::error_code ec;
    const boost::uintmax_t size = compress ? fs::file_size(source, ec) : 0;
    libdeflate_compressor* compressor =
        !ec && size >= OvZipDeflatedSource::kMinBytes && size <= OvZipDeflatedSource::kMaxFileBytes ? Compressor()
                                                                                                    : nullptr;
    zip_source_t* src = compressor ? OvZipDeflatedSource::FromFile(mZip, compressor, source.c_str())
                                   : zip_source_file(mZip, source.c_str(), 0, -1);
    if (!src)
        return false;
    const zip_int64_t index = zip_file_add(mZip, stored.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    if (zip_set_file_compression(mZip, static_cast<zip_uint64_t>(index),
                                 compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? kDeflateLevel : 0) < 0) {
        zip_delete(mZip, static_cast<zip_uint64_t>(index));
        return false;
    }
    return true;
}

bool OvZip::Close()
{
    if (!mOpen)
        return false;
    mOpen = false;
    zip* archive = mZip;
    mZip = nullptr;
    if (zip_close(archive) == 0) {
        // libzip writes no file for an archive without entries.
        boost::system::error_code ec;
        return fs::exists(OvWideToPath(mPath), ec);
    }
    // zip_close leaves the handle open on failure; nothing has replaced the file.
    zip_discard(archive);
    return false;
}

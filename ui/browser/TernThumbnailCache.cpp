/*
 * Serves decoded images from memory as long as the file's size and time match those stored with
 * the entry. Get checks the file on each call, decodes when the entry is missing or outdated, and
 * then drops entries until the byte total fits again. The map, the order queue and the byte total
 * describe the same set of entries and must change together.
 */
#include "TernThumbnailCache.h"

#include "OvPathConv.h"
#include "TernImageDecoder.h"

#include <boost/filesystem.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

TernThumbnailCache& TernThumbnailCache::Instance()
{
    static TernThumbnailCache cache;
    return cache;
}

bool TernThumbnailCache::IsBareFileName(const std::wstring& name)
{
    // The colon is refused along with the slashes, so "C:a.jpg" fails while "a.jpg" passes.
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\:") == std::wstring::npos;
}

void TernThumbnailCache::Clear()
{
    mEntries.clear();
    mOrder.clear();
    mBytes = 0;
}

juce::Image TernThumbnailCache::Get(const std::wstring& path)
{
    namespace fs = boost::filesystem;
    // With an error code these calls do not throw; a file that vanishes between them gives an
    // invalid image.
    boost::system::error_code ec;
    const fs::path file = OvWideToPath(path);
    if (!fs::is_regular_file(file, ec))
        return {};
    const uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return {};
    const std::time_t time = fs::last_write_time(file, ec);
    if (ec)
        return {};
    auto it = mEntries.find(path);
    if (it != mEntries.end() && it->second.size == size && it->second.time == time)
        return it->second.image;

    const juce::Image image = TernImageDecoder::Decode(path);
    ++mDecodes;
    // Four bytes are counted per pixel, so 200 by 100 counts 80000. A failed decode is stored too,
    // with 0 bytes, and is not tried again until the file changes.
    const size_t bytes =
        image.isValid() ? static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()) * 4u : 0u;
    // A changed file keeps its old place in mOrder, so each path stands there once.
    if (it != mEntries.end()) {
        mBytes -= it->second.bytes;
        it->second = {size, time, image, bytes};
    } else {
        mEntries[path] = {size, time, image, bytes};
        mOrder.push_back(path);
    }
    mBytes += bytes;
    // The last path stays even when its image alone exceeds the limit.
    while (mBytes > kMaxBytes && mOrder.size() > 1) {
        const std::wstring oldest = mOrder.front();
        mOrder.pop_front();
        auto gone = mEntries.find(oldest);
        if (gone != mEntries.end()) {
            mBytes -= gone->second.bytes;
            mEntries.erase(gone);
        }
    }
    return image;
}

// Decoded thumbnail images kept per file: an image is decoded again only when its file's
// size or time changed, so building tiles for a list decodes each thumbnail once. The
// decoded images kept are bounded in bytes (the oldest go first). Images are decoded
// through TernImageDecoder: one whose header declares too many pixels is no image here.
// Main (message) thread.
#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <string>

class TernThumbnailCache {
public:
    static TernThumbnailCache& Instance();

    // The image of the file, or an invalid image when it is missing, a folder or no image.
    juce::Image Get(const std::wstring& path);
    // Decodes done so far (for the tests and the benchmark).
    int64_t GetDecodeCount() const { return mDecodes; }
    void Clear();

    // True for a bare file name: not empty, no folder part, not "." or "..".
    static bool IsBareFileName(const std::wstring& name);

private:
    struct Entry {
        uintmax_t size = 0;
        std::time_t time = 0;
        juce::Image image;
        size_t bytes = 0;
    };
    static constexpr size_t kMaxBytes = 64u << 20;

    std::map<std::wstring, Entry> mEntries;
    std::deque<std::wstring> mOrder; // paths by first decode, oldest first
    size_t mBytes = 0;
    int64_t mDecodes = 0;
};

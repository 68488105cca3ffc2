/*
 * Reads an image's declared size from the first bytes of the file, then decodes the whole of the
 * same stream.
 */
#include "TernImageDecoder.h"

#include "TernImageHeader.h"

#include <vector>

juce::Image TernImageDecoder::Decode(const std::wstring& path)
{
    juce::FileInputStream in(juce::File(juce::String(path.c_str())));
    if (!in.openedOk())
        return {};
    std::vector<uint8_t> head(TernImageHeader::kMaxHeaderBytes);
    const int got = in.read(head.data(), static_cast<int>(head.size()));
    // A failed read may answer a negative count, which counts as 0 bytes here.
    const std::optional<TernImageSize> size =
        TernImageHeader::Read(head.data(), got > 0 ? static_cast<size_t>(got) : 0u);
    if (!size || size->width == 0 || size->height == 0 || size->Pixels() > TernImageHeader::kMaxPixels)
        return {};
    // The decoder must start at the first byte again.
    if (!in.setPosition(0))
        return {};
    juce::BufferedInputStream buffered(in, 8192);
    return juce::ImageFileFormat::loadFrom(buffered);
}

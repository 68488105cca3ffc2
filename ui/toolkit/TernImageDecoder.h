// Decoding of image files that come from outside (server thumbnails and previews): the
// header is read first, and only an image whose declared size is within
// TernImageHeader::kMaxPixels reaches JUCE's decoder, from the same open file.
#pragma once
#include <juce_graphics/juce_graphics.h>

#include <string>

class TernImageDecoder {
public:
    // The decoded image, or an invalid one when the file is missing, is no PNG, JPEG or
    // GIF, declares no size or more pixels than the bound, or does not decode.
    static juce::Image Decode(const std::wstring& path);
};

// The font manager drawing code asks for fonts: the host's installed fonts (by family and
// face name) plus the fixed-advance test font. Fonts live as long as the process.
// Main thread only.
#pragma once

#include "ui/HostFont.h"

#include <map>
#include <memory>
#include <string>

namespace host {

class UIFontManager {
public:
    static constexpr const wchar_t* kTestFontName = L"Tern Test Fixed";

    static UIFontManager& Get();

    // The font of a family (case ignored) with a face name (empty: the regular face, or the
    // family's first); the test font by its name; null when not installed.
    const HostFont* QueryFont(const std::wstring& family, const std::wstring& face = {});
    // The family used when a requested one is missing.
    std::wstring GetDefaultFontName() const;

private:
    std::map<std::wstring, std::unique_ptr<HostFont>> mFonts;
};

} // namespace host

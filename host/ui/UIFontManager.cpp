/*
 * Hands out fonts by family and face, making each on first request and keeping it in a map under a
 * lowercased key.
 */
#include "ui/UIFontManager.h"

#include "model/Compose.h"

#include <cwctype>

namespace host {

UIFontManager& UIFontManager::Get()
{
    static UIFontManager manager;
    return manager;
}

const HostFont* UIFontManager::QueryFont(const std::wstring& family, const std::wstring& face)
{
    // The tab keeps the parts apart: without it "ab" + "c" and "a" + "bc" would share a key.
    std::wstring key = family + L"\t" + face;
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(c));
    if (auto it = mFonts.find(key); it != mFonts.end()) return it->second.get();
    std::unique_ptr<HostFont> font;
    if (family == kTestFontName) {
        font = std::make_unique<HostFont>(family, nullptr);
    } else {
        FontManager& fm = FontManager::Get();
        const FontFace* f = face.empty() ? fm.Find(family, L"") : fm.FindFace(family, face);
        // A miss is not stored, so the next request searches again.
        if (!f) return nullptr;
        font = std::make_unique<HostFont>(f->family + (f->style.empty() ? L"" : L" " + f->style), f);
    }
    return mFonts.emplace(key, std::move(font)).first->second.get();
}

std::wstring UIFontManager::GetDefaultFontName() const { return FontManager::FallbackFamily(); }

} // namespace host

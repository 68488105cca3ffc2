/*
 * Measures text in points: from fixed ratios of the size for the test font, from FontManager for a
 * face; a size of zero or less measures 0.
 */
#include "ui/HostFont.h"

#include "model/Compose.h"

namespace host {

double HostFont::Advance(const std::wstring& text, double size) const
{
    if (size <= 0) return 0;
    // Four characters at size 12 measure 0.5 x 12 x 4 = 24.
    if (!mFace) return kTestAdvance * size * static_cast<double>(text.size());
    FontManager& fm = FontManager::Get();
    double w = 0;
    for (wchar_t c : text) w += fm.Advance(mFace, static_cast<char32_t>(c), size);
    return w;
}

double HostFont::Ascent(double size) const
{
    if (size <= 0) return 0;
    if (!mFace) return kTestAscent * size;
    double a = 0, d = 0;
    FontManager::Get().Extents(mFace, size, &a, &d);
    return a;
}

double HostFont::Descent(double size) const
{
    if (size <= 0) return 0;
    if (!mFace) return kTestDescent * size;
    double a = 0, d = 0;
    FontManager::Get().Extents(mFace, size, &a, &d);
    return d;
}

} // namespace host

/*
 * Converts colours to RGB and hex text, and holds the state of colour and gradient swatches. Hex
 * text takes one path: ToRGB yields clamped channels, which are scaled to 255 and formatted by
 * HexRGB. Both swatch setters call PreDirty before the change and SwatchesChanged after it.
 */
#include "model/Swatch.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

bool Color::ToRGB(double rgb[3]) const
{
    // A missing component reads as 0, so a short vector is never indexed past its end.
    auto c = [this](size_t i) { return i < components.size() ? components[i] : 0.0; };
    switch (space) {
    case ColorSpace::kRGB:
        for (int i = 0; i < 3; ++i) rgb[i] = c(static_cast<size_t>(i));
        break;
    case ColorSpace::kGray:
        rgb[0] = rgb[1] = rgb[2] = c(0);
        break;
    case ColorSpace::kCMYK:
        // Black scales each channel: cyan 0.2 with black 0.5 gives red 0.8 * 0.5 = 0.4.
        for (int i = 0; i < 3; ++i) rgb[i] = (1 - c(static_cast<size_t>(i))) * (1 - c(3));
        break;
    case ColorSpace::kLAB: {
        // CIE L*a*b* (D65) to sRGB.
        double fy = (c(0) + 16) / 116, fx = fy + c(1) / 500, fz = fy - c(2) / 200;
        auto finv = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
        double X = 0.95047 * finv(fx), Y = finv(fy), Z = 1.08883 * finv(fz);
        double lin[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                         0.0557 * X - 0.2040 * Y + 1.0570 * Z};
        for (int i = 0; i < 3; ++i) {
            // Negative values from colours outside sRGB take the linear branch, so pow never gets
            // a negative base; the clamp below brings them to 0.
            double v = lin[i] <= 0.0031308 ? 12.92 * lin[i] : 1.055 * std::pow(lin[i], 1 / 2.4) - 0.055;
            rgb[i] = v;
        }
        break;
    }
    case ColorSpace::kNone:
    default: return false;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
    return true;
}

std::wstring Color::Hex() const
{
    double rgb[3] = {0, 0, 0};
    if (!ToRGB(rgb)) return L"#000000";
    // The cast truncates: 0.5 * 255 = 127.5 becomes 127, written 7F.
    return HexRGB(static_cast<uint32_t>(rgb[0] * 255), static_cast<uint32_t>(rgb[1] * 255),
                  static_cast<uint32_t>(rgb[2] * 255));
}

std::wstring HexRGB(uint32_t r, uint32_t g, uint32_t b)
{
    wchar_t buf[16];
    std::swprintf(buf, 16, L"#%02X%02X%02X", r & 0xFF, g & 0xFF, b & 0xFF);
    return buf;
}

std::wstring Swatch::Hex() const { return IsGradient() ? L"#000000" : mColor.Hex(); }

int32_t Swatch::RenderingClass() const
{
    if (IsGradient()) return kSwatchClassGradient;
    // The name counts only for standard swatches: a user swatch called "Paper" is classed as a
    // colour.
    if (mStandard && (mName == L"None" || mColor.space == ColorSpace::kNone)) return kSwatchClassNone;
    if (mStandard && mName == L"Paper") return kSwatchClassPaper;
    return kSwatchClassColor;
}

void Swatch::SetColor(const std::wstring& name, const Color& c, bool standard)
{
    PreDirty();
    mName = name;
    mColor = c;
    mStandard = standard;
    TextModel::SwatchesChanged();
}

void Swatch::SetGradient(const std::wstring& name, int32_t type, const std::vector<GradientStop>& stops)
{
    PreDirty();
    mName = name;
    mGradientType = type;
    mStops = stops;
    TextModel::SwatchesChanged();
}

void Swatch::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    int32_t space = static_cast<int32_t>(mColor.space);
    s.XferInt(space);
    // ToRGB answers false for a stored value that matches no enumerator.
    mColor.space = static_cast<ColorSpace>(space);
    XferVector(s, mColor.components, [&s](double& d) { s.XferDouble(d); });
    s.XferBool(mStandard);
    s.XferInt(mGradientType);
    XferVector(s, mStops, [&s](GradientStop& g) {
        s.XferInt(g.swatch);
        s.XferDouble(g.location);
        s.XferDouble(g.midpoint);
    });
}

} // namespace host

// Colours and colour or gradient swatches.
#pragma once

#include "model/TextModel.h"

namespace host {

// Colour-space codes as stored and as callers test them; RGB is the one the others convert to.
enum class ColorSpace : int32_t { kNone = 0, kRGB = 5, kCMYK = 6, kLAB = 7, kGray = 9 };

struct Color {
    ColorSpace space = ColorSpace::kRGB;
    std::vector<double> components; // 0 to 1 (LAB: L 0..100, a and b -128..127)
    bool operator==(const Color&) const = default;
    static Color RGB(double r, double g, double b) { return {ColorSpace::kRGB, {r, g, b}}; }
    static Color CMYK(double c, double m, double y, double k) { return {ColorSpace::kCMYK, {c, m, y, k}}; }
    // Red, green and blue from 0 to 1; false for no colour.
    bool ToRGB(double rgb[3]) const;
    // "#RRGGBB" of ToRGB (each channel times 255, truncated); "#000000" for no colour.
    std::wstring Hex() const;
};

// "#RRGGBB" of three 8-bit channels (upper-case digits; the low 8 bits of each value):
// the one text form of colours.
std::wstring HexRGB(uint32_t r, uint32_t g, uint32_t b);

// Classes of swatches as their rendering objects report them.
constexpr int32_t kSwatchClassColor = 7941;
constexpr int32_t kSwatchClassGradient = 21763;
constexpr int32_t kSwatchClassNone = 28171;
constexpr int32_t kSwatchClassPaper = 21811;

struct GradientStop {
    UID swatch = kInvalidUID;
    double location = 0, midpoint = 0.5;
    bool operator==(const GradientStop&) const = default;
};

class Swatch : public ModelObject {
public:
    explicit Swatch(ClassID cls) : ModelObject(cls, ModelKind::kSwatch) {}
    using KindClass = Swatch;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kSwatch); }
    bool IsGradient() const { return GetClass() == kGradientSwatchBoss; }
    const std::wstring& GetName() const { return mName; }
    const Color& GetColor() const { return mColor; }
    bool IsStandard() const { return mStandard; }
    int32_t GradientType() const { return mGradientType; } // 0 linear, 1 radial
    const std::vector<GradientStop>& Stops() const { return mStops; }
    // The gradient type as the gradient interface reports it: 1 linear, 2 radial.
    int32_t GradientTypeCode() const { return mGradientType == 1 ? 2 : 1; }
    // The rendering class: a gradient, the standard "None" and "Paper" swatches, else a colour.
    int32_t RenderingClass() const;
    // "#RRGGBB" of the colour (components times 255, truncated); "#000000" for none.
    std::wstring Hex() const;

    void SetColor(const std::wstring& name, const Color& c, bool standard);
    void SetGradient(const std::wstring& name, int32_t type, const std::vector<GradientStop>& stops);

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override { TextModel::SwatchesChanged(); }

private:
    std::wstring mName;
    Color mColor;
    bool mStandard = false;
    int32_t mGradientType = 0;
    std::vector<GradientStop> mStops;
};

} // namespace host

// A font as drawing code sees it: a face of an installed font, or the fixed-advance test
// font. Metrics are in points at a size; lengths are measured over a whole line of text.
#pragma once

#include <string>

namespace host {

struct FontFace;

class HostFont {
public:
    // Every character of the test font advances kTestAdvance x size; its ascent and descent
    // are kTestAscent and kTestDescent x size.
    static constexpr double kTestAdvance = 0.5, kTestAscent = 0.75, kTestDescent = 0.25;

    // `face` null: the test font.
    HostFont(std::wstring name, const FontFace* face) : mName(std::move(name)), mFace(face) {}

    const std::wstring& Name() const { return mName; }
    // Null for the test font.
    const FontFace* Face() const { return mFace; }
    bool IsTestFont() const { return mFace == nullptr; }

    // The advance of the whole text at `size`; 0 for a size <= 0.
    double Advance(const std::wstring& text, double size) const;
    // Distances above and below the baseline, both positive.
    double Ascent(double size) const;
    double Descent(double size) const;

private:
    std::wstring mName;
    const FontFace* mFace;
};

} // namespace host

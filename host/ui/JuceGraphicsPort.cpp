/*
 * Turns the port's drawing calls into calls on a JUCE Graphics. Colour, line width, font and
 * transformation are kept in a state of the port's own and handed to JUCE at each drawing call, so
 * Save and Restore work on that state alone. Path calls collect segments in untransformed
 * coordinates until Stroke or Fill draws them with the transformation current at that moment and
 * empties the path.
 */
#include "ui/JuceGraphicsPort.h"

#include "model/Compose.h"
#include "ui/HostFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace host {

namespace {

// JUCE takes the matrix row by row, so b and c change places: x' = a*x + c*y + tx and y' = b*x +
// d*y + ty.
juce::AffineTransform PortTransform(const PMMatrix& m)
{
    return {static_cast<float>(m.a), static_cast<float>(m.c), static_cast<float>(m.tx),
            static_cast<float>(m.b), static_cast<float>(m.d), static_cast<float>(m.ty)};
}

} // namespace

struct JuceGraphicsPort::Impl {
    // What Save copies and Restore brings back. The path is not part of it, so segments added
    // after a Save survive the Restore. `font` is not owned and must stay alive as long as
    // ShowText may use it.
    struct State {
        PMMatrix ctm;
        double r = 0, g = 0, b = 0, alpha = 1, width = 1;
        const HostFont* font = nullptr;
        double size = 12;
    };
    // Strokes `p` in the current colour; width 0 is the thinnest line the device shows,
    // one pixel whatever the transformation.
    void StrokePath(juce::Path p)
    {
        g.setColour(Colour());
        if (s.width > 0) {
            g.strokePath(p, juce::PathStrokeType(static_cast<float>(s.width)), PortTransform(s.ctm));
            return;
        }
        p.applyTransform(PortTransform(s.ctm));
        g.strokePath(p, juce::PathStrokeType(1.0f));
    }
    explicit Impl(juce::Graphics& gc) : g(gc) {}
    juce::Colour Colour() const
    {
        // Clamps before scaling, so values out of range cannot wrap round in the byte; adding 0.5
        // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
        auto byte = [](double v) { return static_cast<juce::uint8>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
        return juce::Colour(byte(s.r), byte(s.g), byte(s.b), static_cast<float>(std::clamp(s.alpha, 0.0, 1.0)));
    }
    juce::Graphics& g;
    State s;
    std::vector<State> stack;
    juce::Path path;
    // The path has a current point: a line or curve continues from it. (A path of moves
    // alone is "empty" to JUCE, so its emptiness cannot tell.)
    bool open = false;
    void StartIfNone(double x, double y)
    {
        if (!open) path.startNewSubPath(float(x), float(y));
        open = true;
    }
    void Clear()
    {
        path.clear();
        open = false;
    }
};

JuceGraphicsPort::JuceGraphicsPort(juce::Graphics& g) : mImpl(std::make_unique<Impl>(g)) {}
JuceGraphicsPort::~JuceGraphicsPort() = default;

void JuceGraphicsPort::Save() { mImpl->stack.push_back(mImpl->s); }

void JuceGraphicsPort::Restore()
{
    // A Restore without a matching Save changes nothing.
    if (mImpl->stack.empty()) return;
    mImpl->s = mImpl->stack.back();
    mImpl->stack.pop_back();
}

// `m` goes on the left, so it applies to coordinates before the transformation so far: a
// translation after a scale by 2 moves by twice its amount.
void JuceGraphicsPort::Concat(const PMMatrix& m) { mImpl->s.ctm = m * mImpl->s.ctm; }
void JuceGraphicsPort::SetRGBColor(double r, double g, double b)
{
    // A new colour is opaque again, so SetOpacity has to follow SetRGBColor to have an effect.
    mImpl->s.r = r, mImpl->s.g = g, mImpl->s.b = b, mImpl->s.alpha = 1;
}
void JuceGraphicsPort::SetOpacity(double alpha) { mImpl->s.alpha = alpha; }
void JuceGraphicsPort::SetLineWidth(double width) { mImpl->s.width = width; }
void JuceGraphicsPort::NewPath() { mImpl->Clear(); }

void JuceGraphicsPort::MoveTo(double x, double y)
{
    mImpl->path.startNewSubPath(float(x), float(y));
    mImpl->open = true;
}

void JuceGraphicsPort::LineTo(double x, double y)
{
    // Without a current point the line has no start: the call acts as MoveTo and adds no segment.
    if (!mImpl->open) {
        mImpl->StartIfNone(x, y);
        return;
    }
    mImpl->path.lineTo(float(x), float(y));
}

void JuceGraphicsPort::CurveTo(double cx, double cy, double x, double y)
{
    // A curve without a current point starts at its first control point.
    mImpl->StartIfNone(cx, cy);
    mImpl->path.quadraticTo(float(cx), float(cy), float(x), float(y));
}

void JuceGraphicsPort::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    mImpl->StartIfNone(c1x, c1y);
    mImpl->path.cubicTo(float(c1x), float(c1y), float(c2x), float(c2y), float(x), float(y));
}

void JuceGraphicsPort::ClosePath() { mImpl->path.closeSubPath(); }

void JuceGraphicsPort::Stroke()
{
    auto& d = *mImpl;
    d.StrokePath(d.path);
    d.Clear();
}

void JuceGraphicsPort::Fill()
{
    auto& d = *mImpl;
    d.g.setColour(d.Colour());
    d.g.fillPath(d.path, PortTransform(d.s.ctm));
    d.Clear();
}

void JuceGraphicsPort::StrokeRect(const PMRect& r)
{
    auto& d = *mImpl;
    // The rectangle gets a path of its own, so a path being built in the port is neither drawn nor
    // cleared.
    juce::Path p;
    p.addRectangle(float(r.left), float(r.top), float(r.Width()), float(r.Height()));
    d.StrokePath(p);
}

void JuceGraphicsPort::FillRect(const PMRect& r)
{
    auto& d = *mImpl;
    juce::Path p;
    p.addRectangle(float(r.left), float(r.top), float(r.Width()), float(r.Height()));
    d.g.setColour(d.Colour());
    d.g.fillPath(p, PortTransform(d.s.ctm));
}

void JuceGraphicsPort::SelectFont(const HostFont* font, double size)
{
    mImpl->s.font = font;
    mImpl->s.size = size;
}

void JuceGraphicsPort::ShowText(const std::wstring& text, double x, double y)
{
    auto& d = *mImpl;
    if (!d.s.font || d.s.size <= 0 || text.empty()) return;
    juce::Font font;
    if (d.s.font->IsTestFont()) {
        font = juce::Font("DejaVu Sans Mono", static_cast<float>(d.s.size), juce::Font::plain);
        const float natural = font.getStringWidthFloat("0");
        // The font is monospaced, so the width of one digit serves for every character. At size 12
        // the wanted advance is 6; a natural width of 7.5 would give a scale of 0.8.
        if (natural > 0) font.setHorizontalScale(static_cast<float>(HostFont::kTestAdvance * d.s.size) / natural);
    } else {
        const FontFace* face = d.s.font->Face();
        font = juce::Font(juce::String(face->family.c_str()), juce::String(face->style.c_str()), static_cast<float>(d.s.size));
    }
    juce::GlyphArrangement glyphs;
    // `y` is the baseline of the text, not its top.
    glyphs.addLineOfText(font, juce::String(text.c_str()), static_cast<float>(x), static_cast<float>(y));
    d.g.setColour(d.Colour());
    glyphs.draw(d.g, PortTransform(d.s.ctm));
}

void JuceGraphicsPort::DrawImage(const RGBImage& image, const PMRect& dest)
{
    // Also keeps the divisions by width and height below from dividing by zero.
    if (image.width <= 0 || image.height <= 0) return;
    auto copy = std::static_pointer_cast<juce::Image>(image.platformCopy);
    // The first draw converts the pixels and keeps the result with the image; later draws reuse it
    // and do not read `rgb` again. `rgb` must hold width x height x 3 bytes, rows packed without
    // padding.
    if (!copy) {
        copy = std::make_shared<juce::Image>(juce::Image::RGB, image.width, image.height, false);
        juce::Image::BitmapData bits(*copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* src = image.rgb.data() + static_cast<size_t>(y) * image.width * 3;
            for (int x = 0; x < image.width; ++x, src += 3)
                bits.setPixelColour(x, y, juce::Colour(src[0], src[1], src[2]));
        }
        image.platformCopy = copy;
    }
    // Maps pixels to `dest`, then to the device. For a 200 x 100 image and a 50 x 50 `dest` at
    // (10, 20), the scales are 0.25 and 0.5, and the corner (200, 100) lands on (60, 70) before
    // the current transformation.
    const PMMatrix place = PMMatrix::Scale(dest.Width() / image.width, dest.Height() / image.height) *
                           PMMatrix::Translation(dest.left, dest.top) * mImpl->s.ctm;
    // JUCE draws images with the context's current opacity, which an earlier translucent colour
    // would have left below 1.
    mImpl->g.setOpacity(1.0f);
    mImpl->g.drawImageTransformed(*copy, PortTransform(place), false);
}

} // namespace host

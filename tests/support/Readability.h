// Whether a window's components can be read: the contrast of what each one paints, taken
// from a capture of its pixels, and its bounds against its parent's and its siblings'.
// Components come from a listing in the form of ternhost's `palette components` (one
// line each, depth first, two spaces of indent a level), or from a walk of a live JUCE
// tree that fills the same records.
//
// Contrast follows the WCAG 2 definitions: relative luminance of sRGB colours, ratio
// (L1 + 0.05) / (L2 + 0.05). Text needs 4.5:1 against what is painted under it, check
// boxes and icons 3:1. Disabled and hidden components are not checked (a disabled control
// is not meant to be read or used; a hidden one is not painted).
#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terntest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    std::string Hex() const;
};

// WCAG relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(Rgb colour);
// WCAG contrast ratio, 1 to 21, the same either way round.
double ContrastRatio(Rgb a, Rgb b);

inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(const Box& inner) const;
    bool Overlaps(const Box& other) const;
    // This box less `dx` on the left and right and `dy` at the top and bottom.
    Box Inset(int dx, int dy) const;
    std::string Text() const;
};

// The RGB pixels of a capture.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill) : mWidth(width), mHeight(height), mPixels(size_t(width) * height, fill) {}
    // A binary PPM (P6, 8 or 16 bits a sample) as ImageMagick writes it; nothing when
    // unreadable.
    static std::optional<Picture> ReadPpm(const boost::filesystem::path& file);
    // Writes it as a binary PPM (8 bits a sample); false on failure.
    [[nodiscard]] bool WritePpm(const boost::filesystem::path& file) const;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgb At(int x, int y) const { return mPixels[size_t(y) * mWidth + x]; }
    void Set(int x, int y, Rgb c) { mPixels[size_t(y) * mWidth + x] = c; }
    void Fill(const Box& area, Rgb c);
    bool operator==(const Picture&) const = default;

private:
    int mWidth = 0, mHeight = 0;
    std::vector<Rgb> mPixels;
};

// How many pixels of two pictures differ; every pixel of `a` when their sizes do.
long CountDiffering(const Picture& a, const Picture& b);
// A text caret's blink: a line of at most 2 x 40 pixels. Two captures of a window that
// differ by no more are taken as the same, still picture.
inline constexpr long kCaretPixels = 80;

// What is painted in an area: its most frequent colour as the background, and the ink,
// the colour that contrasts most with it once a stray pixel or two are left out: the
// `minPixels`-th highest contrast of the area's pixels (the background itself when
// nothing else is painted there).
struct Ink {
    Rgb background, ink;
    double ratio = 1;
};
std::optional<Ink> InkIn(const Picture& picture, const Box& area, int minPixels = 3);

// One component of a listing.
struct ListedComponent {
    int depth = 0;
    int parent = -1; // index in the listing; -1 for the root
    std::string kind, name, text;
    bool enabled = true, hidden = false;
    std::optional<bool> on; // a toggle's state
    Box bounds;             // on the screen
    std::vector<std::pair<uint32_t, uint32_t>> colours; // colour id, ARGB
    // Kind, name and text as a person would point at it: `Label "name" "text"`.
    std::string Describe() const;
};

// The components of `listing`: its lines after the head ("palette 0x... components").
// Lines that do not read as components are left out.
std::vector<ListedComponent> ParseComponents(const std::string& listing);

// A component that fails a check.
struct Finding {
    std::string component; // ListedComponent::Describe
    Box bounds;            // the component's, on the screen
    std::string check;     // "text contrast", "tick contrast", "arrow contrast", "clipped", "overlaps"
    std::string detail;
    std::string Text() const { return component + ": " + check + ": " + detail; }
};

// Checks every shown, enabled component of `components` painted in `picture`, whose top
// left is at screen point (`originX`, `originY`): the contrast of text (labels, buttons,
// editors, combo boxes' shown text) and of a toggle's tick box and a combo box's arrow,
// a component's bounds within its parent's, and no overlap between shown siblings.
// A viewport's content may run past it (that is scrolling); only what shows is measured.
std::vector<Finding> CheckReadable(const std::vector<ListedComponent>& components, const Picture& picture, int originX,
                                   int originY);

} // namespace terntest

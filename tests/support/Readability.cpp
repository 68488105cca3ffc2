/*
 * Turns a component listing and a screen capture into a list of readability findings.
 * ParseComponents rebuilds the tree from the line indents, keeping each parent as an index into
 * the same vector. CheckReadable walks that vector, compares bounds, and measures contrast with
 * InkIn inside the areas AreasOf picks for a kind. The helpers depend on listing order: a parent
 * comes before its children, and a component's descendants directly follow it. Bounds stay in
 * screen coordinates until the capture's origin is subtracted just before InkIn.
 */
#include "Readability.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace terntest {

std::string Rgb::Hex() const
{
    // Seven characters and the terminator fill the buffer exactly; the masks hold each channel to
    // two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r & 0xFF, g & 0xFF, b & 0xFF);
    return text;
}

double RelativeLuminance(Rgb colour)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double ContrastRatio(Rgb a, Rgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 terms keep the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Box::Contains(const Box& inner) const
{
    // Shared edges count as inside, so a child that fills its parent exactly is contained.
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width && inner.y + inner.height <= y + height;
}

bool Box::Overlaps(const Box& other) const
{
    // The comparisons are strict, so boxes that only touch do not overlap: one spanning x 0 to 10
    // and one starting at x 10 are apart.
    return !Empty() && !other.Empty() && other.x < x + width && x < other.x + other.width && other.y < y + height &&
           y < other.y + other.height;
}

// A box too small for the inset gets a negative size (width 3 less 2 a side is -1), which Empty()
// reports as empty.
Box Box::Inset(int dx, int dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

std::string Box::Text() const
{
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," + std::to_string(height);
}

namespace {

Box Intersection(const Box& a, const Box& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    // Boxes that do not meet give a zero size rather than a negative one, so loops over the result
    // do not run.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The next token of a PPM header, skipping white space and comments.
bool PpmToken(std::istream& in, int& value)
{
    for (int c = in.peek(); c != EOF; c = in.peek()) {
        if (c == '#')
            in.ignore(1 << 20, '\n');
        else if (std::isspace(c))
            in.get();
        else
            break;
    }
    // Fails at the end of the stream or on anything that is not a number, which makes ReadPpm give
    // up.
    return static_cast<bool>(in >> value);
}

} // namespace

std::optional<Picture> Picture::ReadPpm(const boost::filesystem::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    char magic[2] = {};
    int width = 0, height = 0, maxval = 0;
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') return std::nullopt;
    // The size limit is checked before the pixel buffer is allocated, so a damaged header cannot
    // ask for an arbitrary amount of memory.
    if (!PpmToken(in, width) || !PpmToken(in, height) || !PpmToken(in, maxval) || (maxval != 255 && maxval != 65535) ||
        width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return std::nullopt;
    in.get(); // the single white space before the pixels
    const size_t sample = maxval == 255 ? 1 : 2; // 16-bit samples are big-endian
    std::vector<unsigned char> bytes(size_t(width) * height * 3 * sample);
    // A file with fewer pixel bytes than its header declares is refused whole; bytes after the
    // pixels are ignored.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    Picture picture(width, height, {});
    // With two bytes a sample, index i * 2 is the more significant byte, so 0xABCD is read as 0xAB
    // and both depths end in 0 to 255.
    auto at = [&](size_t i) { return int(bytes[i * sample]); }; // the high byte
    for (size_t i = 0; i < picture.mPixels.size(); ++i) picture.mPixels[i] = {at(3 * i), at(3 * i + 1), at(3 * i + 2)};
    return picture;
}

bool Picture::WritePpm(const boost::filesystem::path& file) const
{
    std::ofstream out(file.string(), std::ios::binary);
    out << "P6\n" << mWidth << " " << mHeight << "\n255\n";
    for (const Rgb& c : mPixels) out.put(char(c.r)).put(char(c.g)).put(char(c.b));
    return static_cast<bool>(out);
}

void Picture::Fill(const Box& area, Rgb c)
{
    // Clipping first matters because Set does no bounds check; an area partly or wholly outside
    // the picture is allowed.
    const Box in = Intersection(area, {0, 0, mWidth, mHeight});
    for (int y = in.y; y < in.y + in.height; ++y)
        for (int x = in.x; x < in.x + in.width; ++x) Set(x, y, c);
}

long CountDiffering(const Picture& a, const Picture& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return long(a.Width()) * a.Height();
    long n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += !(a.At(x, y) == b.At(x, y));
    return n;
}

std::optional<Ink> InkIn(const Picture& picture, const Box& area, int minPixels)
{
    const Box in = Intersection(area, {0, 0, picture.Width(), picture.Height()});
    if (in.Empty()) return std::nullopt;
    std::map<uint32_t, int> counts;
    // Packs a colour into one integer to serve as a map key; channels must lie in 0 to 255 or they
    // would run into each other.
    auto key = [](Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); };
    auto colour = [](uint32_t k) { return Rgb{int(k >> 16 & 0xFF), int(k >> 8 & 0xFF), int(k & 0xFF)}; };
    for (int y = in.y; y < in.y + in.height; ++y)
        for (int x = in.x; x < in.x + in.width; ++x) ++counts[key(picture.At(x, y))];
    // On a tie the first entry in key order wins: an area half black and half white has black as
    // its background.
    const auto dominant = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    // The ink: the colour of the pixel whose contrast `minPixels` pixels reach (a glyph's
    // anti-aliased edges vary in colour; a stray pixel does not count).
    std::vector<std::pair<double, uint32_t>> contrasts;
    for (const auto& [k, n] : counts) {
        const double ratio = ContrastRatio(colour(dominant->first), colour(k));
        // A colour needs at most minPixels entries, since the rank looked up below goes no
        // further; this keeps the list short for a large background.
        for (int i = 0; i < std::min(n, minPixels); ++i) contrasts.emplace_back(ratio, k);
    }
    // With minPixels 3 and 90 white, 2 black and 8 grey pixels, the list holds black twice, then
    // grey and white three times each; index 2 is grey, so the two black pixels are passed over.
    // An area with fewer pixels than minPixels uses its lowest contrast.
    const size_t nth = std::min(contrasts.size(), static_cast<size_t>(std::max(minPixels, 1))) - 1;
    std::nth_element(contrasts.begin(), contrasts.begin() + static_cast<long>(nth), contrasts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Ink ink{colour(dominant->first), colour(contrasts[nth].second), contrasts[nth].first};
    return ink;
}

std::string ListedComponent::Describe() const { return kind + " \"" + name + "\" \"" + text + "\""; }

std::vector<ListedComponent> ParseComponents(const std::string& listing)
{
    // Kind "name" enabled|disabled [on|off] "text" x,y,w,h [items ...] [colour 0xID=#ARGB]... [hidden]
    static const std::regex line(R"(^( *)(\w+) ("(?:[^"\\]|\\.)*") (enabled|disabled)(?: (on|off))? )"
                                 R"(("(?:[^"\\]|\\.)*") (-?\d+),(-?\d+),(\d+),(\d+)(.*)$)");
    static const std::regex colour(R"( colour 0x([0-9a-f]+)=#([0-9A-F]{8}))");
    // Drops the outer quotes and undoes the escapes; an escaped character other than n, t or r
    // stands for itself, which covers quotes and backslashes.
    auto unquote = [](const std::string& quoted) {
        std::string text;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 2 < quoted.size()) {
                const char next = quoted[++i];
                text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            } else {
                text += quoted[i];
            }
        }
        return text;
    };
    std::vector<ListedComponent> components;
    std::vector<int> open; // the last component seen at each depth
    std::istringstream in(listing);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        ListedComponent c;
        // Two spaces are one level, so four spaces of indent give depth 2.
        c.depth = static_cast<int>(m[1].length() / 2);
        c.kind = m[2];
        c.name = unquote(m[3]);
        c.enabled = m[4] == "enabled";
        if (m[5].matched) c.on = m[5] == "on";
        c.text = unquote(m[6]);
        c.bounds = {std::stoi(m[7]), std::stoi(m[8]), std::stoi(m[9]), std::stoi(m[10])};
        // A named copy, because the regex iterator keeps pointing into the string it searches.
        const std::string rest = m[11];
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), colour); it != std::sregex_iterator(); ++it)
            c.colours.emplace_back(static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16)),
                                   static_cast<uint32_t>(std::stoul((*it)[2], nullptr, 16)));
        c.hidden = rest.size() >= 7 && rest.compare(rest.size() - 7, 7, " hidden") == 0;
        if (c.depth > static_cast<int>(open.size())) continue; // a line out of order
        // Forgets the entries at this depth and deeper, so the last one left is the parent. With
        // open holding 0, 1, 2 and a new line at depth 1 as component 3, open shrinks to 0, the
        // parent is 0, and open becomes 0, 3.
        open.resize(static_cast<size_t>(c.depth));
        c.parent = open.empty() ? -1 : open.back();
        open.push_back(static_cast<int>(components.size()));
        components.push_back(std::move(c));
    }
    return components;
}

namespace {

// Where a kind paints its text and its graphics, within its bounds (screen).
struct Areas {
    std::optional<Box> text;
    std::optional<Box> graphic;
    const char* graphicName = "";
};

// A kind not named here gets no area; CheckReadable chooses one for plain components itself.
Areas AreasOf(const ListedComponent& c)
{
    const Box& b = c.bounds;
    Areas areas;
    if (c.kind == "Label") areas.text = b.Inset(2, 2);
    if (c.kind == "TextEditor" || c.kind == "TextButton") areas.text = b.Inset(3, 3);
    if (c.kind == "ComboBox") {
        // The shown text left of the arrow button, whose width is the box's height.
        const int button = std::min(b.height, b.width / 2);
        areas.text = Box{b.x, b.y, b.width - button, b.height}.Inset(3, 3);
        areas.graphic = Box{b.x + b.width - button, b.y, button, b.height}.Inset(2, 2);
        areas.graphicName = "arrow contrast";
    }
    if (c.kind == "ToggleButton") {
        // The look and feel's tick box: 1.1 times the font height, 4 from the left; the
        // text 10 past it.
        const int font = std::min(15, b.height * 3 / 4), tick = font * 11 / 10;
        // For a height of 24 the font is 15 and the tick box 16 (15 * 11 / 10 in integers), set 4
        // below the top.
        areas.graphic = Box{b.x + 4, b.y + (b.height - tick) / 2, tick, tick};
        areas.graphicName = "tick contrast";
        areas.text = Box{b.x + tick + 10, b.y, b.width - tick - 10, b.height}.Inset(0, 2);
    }
    return areas;
}

// The part of `c` not cut off by its ancestors.
Box VisiblePart(const std::vector<ListedComponent>& all, const ListedComponent& c)
{
    Box visible = c.bounds;
    for (int p = c.parent; p >= 0; p = all[static_cast<size_t>(p)].parent)
        visible = Intersection(visible, all[static_cast<size_t>(p)].bounds);
    return visible;
}

// One hidden or empty ancestor is enough to hide a component. The walk ends because a parent's
// index is lower than its child's.
bool Shown(const std::vector<ListedComponent>& all, const ListedComponent& c)
{
    for (const ListedComponent* at = &c;; at = &all[static_cast<size_t>(at->parent)]) {
        if (at->hidden || at->bounds.Empty()) return false;
        if (at->parent < 0) return true;
    }
}

bool InViewport(const std::vector<ListedComponent>& all, const ListedComponent& c)
{
    for (int p = c.parent; p >= 0; p = all[static_cast<size_t>(p)].parent)
        if (all[static_cast<size_t>(p)].kind == "Viewport") return true;
    return false;
}

// Whether `c` scrolls sideways with a viewport beside it (a table's header, as wide as the
// table's content).
bool ScrollsWith(const std::vector<ListedComponent>& all, const ListedComponent& c)
{
    for (size_t v = 0; v < all.size(); ++v) {
        if (all[v].parent != c.parent || all[v].kind != "Viewport") continue;
        // Walks the viewport's descendants, which end at the first entry no deeper than it. The
        // content is looked for two levels down, inside the viewport's direct child, and matched
        // by equal width.
        for (size_t content = v + 1; content < all.size() && all[content].depth > all[v].depth; ++content)
            if (all[content].depth == all[v].depth + 2 && all[content].bounds.width == c.bounds.width) return true;
    }
    return false;
}

// Whether component `i` is painted under `other` on purpose: a plain component without
// children (a group's frame, a backdrop) that holds it wholly.
bool Backdrop(const std::vector<ListedComponent>& all, size_t i, const Box& other)
{
    // In depth-first order a component has children exactly when the next entry is deeper.
    const bool leaf = i + 1 == all.size() || all[i + 1].depth <= all[i].depth;
    return all[i].kind == "Component" && leaf && all[i].bounds.Contains(other);
}

std::string Ratio(double ratio)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

} // namespace

std::vector<Finding> CheckReadable(const std::vector<ListedComponent>& components, const Picture& picture, int originX,
                                   int originY)
{
    std::vector<Finding> findings;
    // `blankOk`: an area painted in one colour only has nothing to read (an empty row).
    auto contrast = [&](const ListedComponent& c, const Box& area, const Box& visible, double needed,
                        const std::string& check, bool blankOk) {
        // Only the part that ancestors leave visible is measured; pixels beyond it belong to
        // something else.
        const Box screen = Intersection(area, visible);
        if (screen.Empty()) return;
        // Moves from screen to picture coordinates: with the origin at 100,50, screen point 110,60
        // is pixel 10,10. An area wholly outside the capture gives no ink and no finding.
        const auto ink = InkIn(picture, {screen.x - originX, screen.y - originY, screen.width, screen.height});
        if (ink && blankOk && ink->ink == ink->background) return;
        // The small margin lets a ratio equal to the limit pass despite rounding.
        if (ink && ink->ratio + 1e-9 < needed)
            findings.push_back({c.Describe(), c.bounds, check,
                                Ratio(ink->ratio) + ":1, " + ink->ink.Hex() + " on " + ink->background.Hex() +
                                    " (needs " + Ratio(needed) + ":1) at " + screen.Text()});
    };
    for (size_t i = 0; i < components.size(); ++i) {
        const ListedComponent& c = components[i];
        if (!Shown(components, c)) continue;
        if (c.parent >= 0) {
            const ListedComponent& parent = components[static_cast<size_t>(c.parent)];
            // A viewport's content runs past it: that is scrolling, not clipping (a list
            // keeps rows for its whole height beyond its last item, too).
            if (!InViewport(components, c) && !ScrollsWith(components, c) && !parent.bounds.Contains(c.bounds))
                findings.push_back({c.Describe(), c.bounds, "clipped",
                                    c.bounds.Text() + " outside " + parent.Describe() + " " + parent.bounds.Text()});
            // Starting after i reports each overlapping pair once, under the earlier component.
            for (size_t j = i + 1; j < components.size(); ++j) {
                const ListedComponent& sibling = components[j];
                // A shallower entry ends the parent's subtree; deeper ones are passed over by the
                // parent test below.
                if (sibling.depth < c.depth) break;
                if (sibling.parent != c.parent || !Shown(components, sibling)) continue;
                if (c.bounds.Overlaps(sibling.bounds) && !Backdrop(components, i, sibling.bounds) &&
                    !Backdrop(components, j, c.bounds))
                    findings.push_back({c.Describe(), c.bounds, "overlaps",
                                        c.bounds.Text() + " and " + sibling.Describe() + " " + sibling.bounds.Text()});
            }
        }
        // Clipping and overlap have been checked by now for disabled components too; only contrast
        // is skipped for them.
        if (!c.enabled) continue;
        const Box visible = VisiblePart(components, c);
        Areas areas = AreasOf(c);
        const bool leaf = i + 1 == components.size() || components[i + 1].depth <= c.depth;
        // Components with children are left out, as their area would mix in what the children
        // paint; a root without children is left out too.
        if (c.kind == "Component" && leaf && c.parent >= 0) {
            // What a plain component paints: a list's cells (in a viewport's content) are
            // read as text, anything else (icons, image buttons) as graphics.
            if (InViewport(components, c))
                areas.text = c.bounds;
            else
                areas.graphic = c.bounds, areas.graphicName = "graphic contrast";
        }
        const bool painted = c.kind == "Component"; // its text is not listed: what it paints counts
        // Listed text that is blank needs no check. Text that is listed but not visibly painted is
        // a finding: its area has one colour, so the ratio is 1.
        if (areas.text && (painted || c.text.find_first_not_of(" \t\n") != std::string::npos))
            contrast(c, *areas.text, visible, kTextContrast, painted ? "painted text contrast" : "text contrast",
                     painted);
        if (areas.graphic) contrast(c, *areas.graphic, visible, kGraphicContrast, areas.graphicName, painted);
    }
    return findings;
}

} // namespace terntest

/*
 * Turns each drawing call into a line of text, an operator name followed by its arguments, and
 * appends it to one list, so the lines stand in call order. Calls that take numbers alone go
 * through Add; font and text calls build their own lines because a quoted string comes before the
 * numbers. No graphics state is kept: Save and Restore are plain lines like the others.
 */
#include "ui/RecordingPort.h"

#include "core/Utf8.h"
#include "ui/HostFont.h"

#include <cstdio>

namespace host {

void RecordingPort::Add(const char* op, std::initializer_list<double> args)
{
    std::string line = op;
    char num[32];
    for (double v : args) {
        // %g keeps six significant digits and drops trailing zeros, so 10.0 is written as 10 and
        // 0.12345678 as 0.123457. Values that differ only beyond that give equal lines.
        std::snprintf(num, sizeof num, " %g", v);
        line += num;
    }
    mLines.push_back(std::move(line));
}

void RecordingPort::Save() { Add("gsave", {}); }
void RecordingPort::Restore() { Add("grestore", {}); }
void RecordingPort::Concat(const PMMatrix& m) { Add("concat", {m.a, m.b, m.c, m.d, m.tx, m.ty}); }
void RecordingPort::SetRGBColor(double r, double g, double b) { Add("setrgbcolor", {r, g, b}); }
void RecordingPort::SetOpacity(double alpha) { Add("setopacity", {alpha}); }
void RecordingPort::SetLineWidth(double width) { Add("setlinewidth", {width}); }
void RecordingPort::NewPath() { Add("newpath", {}); }
void RecordingPort::MoveTo(double x, double y) { Add("moveto", {x, y}); }
void RecordingPort::LineTo(double x, double y) { Add("lineto", {x, y}); }
void RecordingPort::CurveTo(double cx, double cy, double x, double y) { Add("curveto", {cx, cy, x, y}); }
void RecordingPort::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    // Shares its operator name with the shorter form; six numbers instead of four tell them apart.
    Add("curveto", {c1x, c1y, c2x, c2y, x, y});
}
void RecordingPort::ClosePath() { Add("closepath", {}); }
void RecordingPort::Stroke() { Add("stroke", {}); }
void RecordingPort::Fill() { Add("fill", {}); }
// Written as origin and size, not as two corners: left 10, top 20, right 40, bottom 60 gives 10 20
// 30 40.
void RecordingPort::StrokeRect(const PMRect& r) { Add("rectstroke", {r.left, r.top, r.Width(), r.Height()}); }
void RecordingPort::FillRect(const PMRect& r) { Add("rectfill", {r.left, r.top, r.Width(), r.Height()}); }

void RecordingPort::DrawImage(const RGBImage& image, const PMRect& dest)
{
    Add("image", {double(image.width), double(image.height), dest.left, dest.top, dest.Width(), dest.Height()});
}

void RecordingPort::SelectFont(const HostFont* font, double size)
{
    char num[32];
    std::snprintf(num, sizeof num, " %g", size);
    mLines.push_back("selectfont \"" + (font ? ToUtf8(font->Name()) : std::string("none")) + "\"" + num);
}

void RecordingPort::ShowText(const std::wstring& text, double x, double y)
{
    char num[64];
    std::snprintf(num, sizeof num, " %g %g", x, y);
    mLines.push_back("show \"" + ToUtf8(text) + "\"" + num);
}

} // namespace host

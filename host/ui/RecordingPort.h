// A graphics port that records each call as one line of text, for tests and benchmarks:
// "setrgbcolor 1 0 0", "moveto 10 20", "show 12 \"text\" 10 20" (numbers as %g).
#pragma once

#include "ui/GraphicsPort.h"

#include <string>
#include <vector>

namespace host {

class RecordingPort : public GraphicsPort {
public:
    void Save() override;
    void Restore() override;
    void Concat(const PMMatrix& m) override;
    void SetRGBColor(double r, double g, double b) override;
    void SetOpacity(double alpha) override;
    void SetLineWidth(double width) override;
    void NewPath() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double cx, double cy, double x, double y) override;
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void ClosePath() override;
    void Stroke() override;
    void Fill() override;
    void StrokeRect(const PMRect& r) override;
    void FillRect(const PMRect& r) override;
    void SelectFont(const HostFont* font, double size) override;
    void ShowText(const std::wstring& text, double x, double y) override;
    // "image W H x y w h"
    void DrawImage(const RGBImage& image, const PMRect& dest) override;

    const std::vector<std::string>& Lines() const { return mLines; }
    void Clear() { mLines.clear(); }
    // Adds a line of the caller's (a marker between drawing passes).
    void Note(std::string line) { mLines.push_back(std::move(line)); }

private:
    void Add(const char* op, std::initializer_list<double> args);
    std::vector<std::string> mLines;
};

} // namespace host

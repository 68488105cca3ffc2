// A graphics port over a JUCE Graphics context (the screen, or an image for snapshots).
// The test font is drawn with DejaVu Sans Mono squeezed to its fixed advance.
#pragma once

#include "ui/GraphicsPort.h"

#include <memory>
#include <vector>

namespace juce {
class Graphics;
}

namespace host {

class JuceGraphicsPort : public GraphicsPort {
public:
    // `g` must outlive the port; the port leaves it in the state it found it.
    explicit JuceGraphicsPort(juce::Graphics& g);
    ~JuceGraphicsPort() override;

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
    void DrawImage(const RGBImage& image, const PMRect& dest) override;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace host

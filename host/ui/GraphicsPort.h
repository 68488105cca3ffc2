// The port that draw-event handlers, adornments and sprites draw into: a PostScript-like
// state (transformation, colour, opacity, line width, font) kept on a stack by Save and
// Restore, one current path, and text shown at a baseline. Coordinates are in the user
// space the transformation maps to the device (y grows downwards).
#pragma once

#include "core/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class HostFont;

// Pixels for DrawImage: rows top down, 3 bytes (R, G, B) a pixel.
struct RGBImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // A port's own copy of the pixels, made at its first use of the image.
    mutable std::shared_ptr<void> platformCopy;
};

class GraphicsPort {
public:
    virtual ~GraphicsPort() = default;

    // Saves or restores the whole state (transformation, colour, opacity, line width, font);
    // the path is not part of it. A Restore without a Save does nothing.
    virtual void Save() = 0;
    virtual void Restore() = 0;
    // `m` applies first, then the current transformation.
    virtual void Concat(const PMMatrix& m) = 0;

    // Components from 0 to 1; the colour is opaque until SetOpacity.
    virtual void SetRGBColor(double r, double g, double b) = 0;
    virtual void SetOpacity(double alpha) = 0;
    // Width 0 strokes the thinnest line the device shows (one pixel at any scale).
    virtual void SetLineWidth(double width) = 0;

    virtual void NewPath() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    // A curve with one control point, and a cubic Bezier curve with two.
    virtual void CurveTo(double cx, double cy, double x, double y) = 0;
    virtual void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void ClosePath() = 0;
    // Stroke and Fill use the current path and leave it empty.
    virtual void Stroke() = 0;
    virtual void Fill() = 0;
    virtual void StrokeRect(const PMRect& r) = 0;
    virtual void FillRect(const PMRect& r) = 0;

    // The font of ShowText; a null font draws nothing.
    virtual void SelectFont(const HostFont* font, double size) = 0;
    // One line of text with its baseline at y.
    virtual void ShowText(const std::wstring& text, double x, double y) = 0;

    // The image stretched over `dest` (user space), opaque.
    virtual void DrawImage(const RGBImage& image, const PMRect& dest) = 0;
};

} // namespace host

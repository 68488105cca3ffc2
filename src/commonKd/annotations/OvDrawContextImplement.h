// The back end of the overlay drawing facade (OvDrawContext): one drawing pass's port and
// font. Coordinates, lengths and sizes are points in the caller's space (spread
// coordinates for the shapes, y downwards); colour components are 0..1.
#pragma once
#include <string>

class OvDrawContextImplement {
public:
    virtual ~OvDrawContextImplement() = default;

    // Strokes the rectangle given by two corners with the current colour and width.
    virtual void FrameRect(double left, double top, double right, double bottom) = 0;
    // Current colour with opacity a.
    virtual void SetColour(double r, double g, double b, double a) = 0;
    // Current colour, opaque.
    virtual void SetRGB(double r, double g, double b) = 0;
    virtual void SetLineWidth(double width) = 0;
    // Fills the rectangle given by a corner and a size.
    virtual void FillRect(double x, double y, double width, double height) = 0;
    virtual void NewPath() = 0;
    virtual void MoveTo(double x, double y) = 0;
    // A quadratic curve from the current point to (x, y) with control point (cx, cy).
    virtual void CurveTo2(double cx, double cy, double x, double y) = 0;
    // A cubic Bezier curve with two control points.
    virtual void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void Stroke() = 0;
    // An offset added to the positions of the path and rectangle operations (not to text).
    virtual void SetOrigin(double x, double y) = 0;
    // The extent of one line of text at a font size; 0 x 0 without a font or for a size <= 0.
    virtual void MeasureText(double size, const std::wstring& text, double& width, double& height) = 0;
    // One line of text with its baseline at y.
    virtual void DrawText(double size, const std::wstring& text, double x, double y) = 0;
};

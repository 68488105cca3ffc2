// The host back end of the overlay drawing facade: draws into the host graphics port of
// the current draw event or sprite (borrowed, set with SetPort) and measures text with a
// font of the host's font manager, found once at construction: the named font, else the
// manager's default font. Main thread only.
#pragma once
#include "annotations/OvDrawContextImplement.h"

#include <string>

namespace host {
class GraphicsPort;
class HostFont;
} // namespace host

class OvDrawContextHostImpl : public OvDrawContextImplement {
public:
    explicit OvDrawContextHostImpl(const std::wstring& fontName = L"Arial");

    // The port to draw into; not owned. The drawing operations expect one; FrameRect and
    // DrawText do nothing without it.
    void SetPort(host::GraphicsPort* port) { mPort = port; }
    host::GraphicsPort* GetPort() const { return mPort; }
    // Null when the font manager has neither the named nor a default font.
    const host::HostFont* GetFont() const { return mFont; }

    void FrameRect(double left, double top, double right, double bottom) override;
    void SetColour(double r, double g, double b, double a) override;
    void SetRGB(double r, double g, double b) override;
    void SetLineWidth(double width) override;
    void FillRect(double x, double y, double width, double height) override;
    void NewPath() override;
    void MoveTo(double x, double y) override;
    void CurveTo2(double cx, double cy, double x, double y) override;
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void Stroke() override;
    void SetOrigin(double x, double y) override;
    void MeasureText(double size, const std::wstring& text, double& width, double& height) override;
    void DrawText(double size, const std::wstring& text, double x, double y) override;

    // A line's height from the font's ascent and descent: their sum, or 1.5 x size when
    // the font reports none.
    static double LineHeight(double ascent, double descent, double size);

private:
    host::GraphicsPort* mPort = nullptr;
    double mOriginX = 0;
    double mOriginY = 0;
    const host::HostFont* mFont = nullptr;
};

// The drawing facade every overlay shape (annotation and autotag shapes) draws through:
// made on the stack for one drawing pass, given its port through the back end, and
// destroyed. Each operation forwards to the back end (see OvDrawContextImplement) and
// does nothing without one.
#pragma once
#include "annotations/OvDrawContextImplement.h"

#include <memory>
#include <string>

class OvDrawContext {
public:
    // The host back end, its font looked up once: `fontName`, then the host's default font.
    explicit OvDrawContext(const std::wstring& fontName = L"Arial");
    // Another back end (tests, benchmarks); null draws nothing.
    explicit OvDrawContext(std::unique_ptr<OvDrawContextImplement> implement);
    ~OvDrawContext();
    OvDrawContext(const OvDrawContext&) = delete;
    OvDrawContext& operator=(const OvDrawContext&) = delete;

    // The back end, to hand it the port.
    OvDrawContextImplement* GetImplement() const { return mImplement.get(); }

    void FrameRect(double left, double top, double right, double bottom)
    {
        if (mImplement)
            mImplement->FrameRect(left, top, right, bottom);
    }
    void SetColour(double r, double g, double b, double a)
    {
        if (mImplement)
            mImplement->SetColour(r, g, b, a);
    }
    void SetRGB(double r, double g, double b)
    {
        if (mImplement)
            mImplement->SetRGB(r, g, b);
    }
    void SetLineWidth(double width)
    {
        if (mImplement)
            mImplement->SetLineWidth(width);
    }
    void FillRect(double x, double y, double width, double height)
    {
        if (mImplement)
            mImplement->FillRect(x, y, width, height);
    }
    void NewPath()
    {
        if (mImplement)
            mImplement->NewPath();
    }
    void MoveTo(double x, double y)
    {
        if (mImplement)
            mImplement->MoveTo(x, y);
    }
    void CurveTo2(double cx, double cy, double x, double y)
    {
        if (mImplement)
            mImplement->CurveTo2(cx, cy, x, y);
    }
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        if (mImplement)
            mImplement->CurveTo(c1x, c1y, c2x, c2y, x, y);
    }
    void Stroke()
    {
        if (mImplement)
            mImplement->Stroke();
    }
    void MeasureText(double size, const std::wstring& text, double& width, double& height)
    {
        width = height = 0;
        if (mImplement)
            mImplement->MeasureText(size, text, width, height);
    }
    void DrawText(double size, const std::wstring& text, double x, double y)
    {
        if (mImplement)
            mImplement->DrawText(size, text, x, y);
    }

private:
    std::unique_ptr<OvDrawContextImplement> mImplement;
};

/*
 * Implements the drawing back end on a host graphics port, and defines the OvDrawContext
 * constructors that choose a back end. Rectangle and path operations add the origin to their
 * coordinates and pass them on; without a port the drawing operations do nothing. Measuring needs
 * only the font found at construction, so text can be laid out before a port is set.
 */
#include "annotations/OvDrawContextHostImpl.h"

#include "annotations/OvDrawContext.h"
#include "ui/GraphicsPort.h"
#include "ui/HostFont.h"
#include "ui/UIFontManager.h"

#include <cmath>

OvDrawContext::OvDrawContext(const std::wstring& fontName)
    : mImplement(std::make_unique<OvDrawContextHostImpl>(fontName))
{
}

OvDrawContext::OvDrawContext(std::unique_ptr<OvDrawContextImplement> implement) : mImplement(std::move(implement)) {}

OvDrawContext::~OvDrawContext() = default;

OvDrawContextHostImpl::OvDrawContextHostImpl(const std::wstring& fontName)
{
    host::UIFontManager& fonts = host::UIFontManager::Get();
    mFont = fonts.QueryFont(fontName);
    // If the default font is missing too, mFont stays null and MeasureText reports 0 x 0.
    if (!mFont)
        mFont = fonts.QueryFont(fonts.GetDefaultFontName());
}

void OvDrawContextHostImpl::FrameRect(double left, double top, double right, double bottom)
{
    if (mPort)
        mPort->StrokeRect(host::PMRect{left + mOriginX, top + mOriginY, right + mOriginX, bottom + mOriginY});
}

void OvDrawContextHostImpl::SetColour(double r, double g, double b, double a)
{
    // SetRGB resets the opacity to 1, so the opacity must be set after it.
    SetRGB(r, g, b);
    if (mPort)
        mPort->SetOpacity(a);
}

void OvDrawContextHostImpl::SetRGB(double r, double g, double b)
{
    if (!mPort)
        return;
    mPort->SetRGBColor(r, g, b);
    mPort->SetOpacity(1.0);
}

void OvDrawContextHostImpl::SetLineWidth(double width)
{
    if (mPort)
        mPort->SetLineWidth(width);
}

void OvDrawContextHostImpl::FillRect(double x, double y, double width, double height)
{
    // The port takes edges, not a size: with origin (10, 20), a fill at (1, 2) of 30 x 40 becomes
    // the rectangle 11, 22, 41, 62.
    if (mPort)
        mPort->FillRect(host::PMRect{x + mOriginX, y + mOriginY, x + mOriginX + width, y + mOriginY + height});
}

void OvDrawContextHostImpl::NewPath()
{
    if (mPort)
        mPort->NewPath();
}

void OvDrawContextHostImpl::MoveTo(double x, double y)
{
    if (mPort)
        mPort->MoveTo(x + mOriginX, y + mOriginY);
}

void OvDrawContextHostImpl::CurveTo2(double cx, double cy, double x, double y)
{
    if (mPort)
        mPort->CurveTo(cx + mOriginX, cy + mOriginY, x + mOriginX, y + mOriginY);
}

void OvDrawContextHostImpl::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (mPort)
        mPort->CurveTo(c1x + mOriginX, c1y + mOriginY, c2x + mOriginX, c2y + mOriginY, x + mOriginX, y + mOriginY);
}

void OvDrawContextHostImpl::Stroke()
{
    if (mPort)
        mPort->Stroke();
}

// Replaces the origin rather than adding to it, and affects later calls only.
void OvDrawContextHostImpl::SetOrigin(double x, double y)
{
    mOriginX = x;
    mOriginY = y;
}

double OvDrawContextHostImpl::LineHeight(double ascent, double descent, double size)
{
    const double height = ascent + descent;
    // Compared with a tolerance because the sum is floating point. Size 12 with no metrics gives
    // 18; ascent 9 and descent 3 give 12.
    return std::fabs(height) < 1e-8 ? 1.5 * size : height;
}

void OvDrawContextHostImpl::MeasureText(double size, const std::wstring& text, double& width, double& height)
{
    width = height = 0;
    if (!mFont || !(size > 0))
        return;
    width = mFont->Advance(text, size);
    // The height does not depend on the text, so an empty string still has a line's height, which
    // OvAnnotTextShape uses for empty paragraphs.
    height = LineHeight(mFont->Ascent(size), mFont->Descent(size), size);
}

void OvDrawContextHostImpl::DrawText(double size, const std::wstring& text, double x, double y)
{
    if (!mPort)
        return;
    mPort->SelectFont(mFont, size);
    mPort->ShowText(text, x, y);
}

#include "annotations/OvAnnotTextShape.h"

namespace {

constexpr uint32_t kTextTailVersion = 1;

bool WriteColour(OvSerializer& out, const OvAnnotColour& c)
{
    return out.WriteDouble(c.r) && out.WriteDouble(c.g) && out.WriteDouble(c.b) && out.WriteDouble(c.a);
}

bool ReadColour(OvSerializer& in, OvAnnotColour& c)
{
    return in.ReadDouble(c.r) && in.ReadDouble(c.g) && in.ReadDouble(c.b) && in.ReadDouble(c.a);
}

} // namespace

bool OvAnnotTextShape::Write(OvSerializer& out)
{
    return OvAnnotShape::Write(out) && out.WriteUInt32(kTextTailVersion) && out.WriteDouble(mWidth) &&
           out.WriteDouble(mHeight) && WriteColour(out, mBackground) && out.WriteDouble(mFontSize) &&
           out.WriteWString(mText) && WriteColour(out, mTextColour);
}

bool OvAnnotTextShape::Read(OvSerializer& in)
{
    uint32_t version = 0;
    double fontSize = 0;
    std::wstring text;
    if (!OvAnnotShape::Read(in) || !in.ReadUInt32(version) || !in.ReadDouble(mWidth) || !in.ReadDouble(mHeight) ||
        !ReadColour(in, mBackground) || !in.ReadDouble(fontSize))
        return false;
    SetFontSize(fontSize);
    if (!in.ReadWString(text))
        return false;
    SetText(text);
    mRelayout = true;
    return ReadColour(in, mTextColour);
}

void OvAnnotTextShape::SetWidth(double width)
{
    NotifyLayer();
    mWidth = width;
    mRelayout = true;
}

void OvAnnotTextShape::SetHeight(double height)
{
    NotifyLayer();
    mHeight = height;
    mRelayout = true;
}

void OvAnnotTextShape::SetText(const std::wstring& text)
{
    NotifyLayer();
    mText = text;
    mRelayout = true;
}

void OvAnnotTextShape::SetFontSize(double size)
{
    NotifyLayer();
    mFontSize = size;
    mRelayout = true;
}

void OvAnnotTextShape::SetBackgroundColour(const OvAnnotColour& colour)
{
    NotifyLayer();
    mBackground = colour;
}

void OvAnnotTextShape::SetTextColour(const OvAnnotColour& colour)
{
    NotifyLayer();
    mTextColour = colour;
}

void OvAnnotTextShape::SetLineWidth(double width)
{
    OvAnnotShape::SetLineWidth(width);
    mRelayout = true;
}

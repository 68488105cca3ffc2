// A text note: a filled, framed rectangle with a text in it (annotation kind 1).
// Tail of its record after the base record: uint32 version 1, double width, height,
// background r, g, b, a, font size, wide string text, text colour r, g, b, a.
//
// Changes of the text, size, font size or line width set the relayout flag, which the
// drawing code clears once it has laid the text out again.
#pragma once
#include "annotations/OvAnnotShape.h"

class OvAnnotTextShape : public OvAnnotShape {
public:
    OvAnnotTextShape(double x, double y, double width, double height)
        : OvAnnotShape(kTextNote, x, y), mWidth(width), mHeight(height)
    {
    }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    double GetWidth() const { return mWidth; }
    double GetHeight() const { return mHeight; }
    void SetWidth(double width);
    void SetHeight(double height);
    std::wstring GetText() const { return mText; }
    void SetText(const std::wstring& text);
    double GetFontSize() const { return mFontSize; }
    void SetFontSize(double size);
    const OvAnnotColour& GetBackgroundColour() const { return mBackground; }
    void SetBackgroundColour(const OvAnnotColour& colour);
    const OvAnnotColour& GetTextColour() const { return mTextColour; }
    void SetTextColour(const OvAnnotColour& colour);
    // The base setter, and the text must be laid out again.
    void SetLineWidth(double width);

    bool NeedsRelayout() const { return mRelayout; }
    void SetRelayout(bool relayout) { mRelayout = relayout; }

private:
    double mWidth;
    double mHeight;
    std::wstring mText;
    double mFontSize = 12;
    OvAnnotColour mBackground{1, 1, 1, 1};
    OvAnnotColour mTextColour{0, 0, 0, 1};
    bool mRelayout = true;
};

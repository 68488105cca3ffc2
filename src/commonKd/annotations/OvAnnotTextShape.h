// A text note: a filled, framed rectangle with a text in it (annotation kind 1); x, y is
// the corner where the rectangle starts, the size is negative while it is dragged up or
// to the left. Tail of its record after the base record: uint32 version 1, double width,
// height, background r, g, b, a, font size, wide string text, text colour r, g, b, a.
//
// The text is broken into lines lazily, at the next Draw after a change of the text, the
// size, the font size or the line width (colour changes keep the lines). Paragraphs are
// separated by LF; lines break at spaces (the space at a break belongs to neither line),
// a word wider than the box breaks after its last character that fits (at least one a
// line), an empty paragraph takes one line's height, and lines that pass the box's
// height are not laid out.
#pragma once
#include "annotations/OvAnnotShape.h"

#include <cstddef>
#include <vector>

// One laid-out line: `count` characters of the text from `start`, and its height.
struct OvAnnotTextLine {
    size_t start = 0;
    size_t count = 0;
    double height = 0;

    friend bool operator==(const OvAnnotTextLine&, const OvAnnotTextLine&) = default;
};

class OvAnnotTextShape : public OvAnnotShape {
public:
    OvAnnotTextShape(double x, double y, double width, double height)
        : OvAnnotShape(kTextNote, x, y), mWidth(width), mHeight(height)
    {
    }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // Background, frame and the laid-out lines (laid out first when needed).
    void Draw(OvDrawContext& context) override;
    // The base frame and eight handles.
    void DrawSelection(OvDrawContext& context) override;
    // The handles (squares of +-6 around the corners and edge middles of the stored
    // rectangle), then 9 inside it.
    bool HitTest(double x, double y, int32_t& handle) override;
    void Normalize() override;
    void GetStrokeBounds(double& x, double& y, double& w, double& h) override;
    // The rectangle with a positive size.
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void MoveBy(double dx, double dy) override;
    // Resizes by handles 1 to 8 from the start place.
    void DragHandle(double dx, double dy, int32_t handle, const OvAnnotPlaceData& start) override;
    // The base setter, and the text must be laid out again.
    void SetLineWidth(double width) override;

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
    void SetBackgroundColour(double r, double g, double b, double a) { SetBackgroundColour({r, g, b, a}); }
    const OvAnnotColour& GetTextColour() const { return mTextColour; }
    void SetTextColour(const OvAnnotColour& colour);
    void SetTextColour(double r, double g, double b, double a) { SetTextColour({r, g, b, a}); }

    bool NeedsRelayout() const { return mRelayout; }
    void SetRelayout(bool relayout) { mRelayout = relayout; }
    // Lays the text out again with the context's measures and clears the relayout flag.
    void Layout(OvDrawContext& context);
    const std::vector<OvAnnotTextLine>& GetLines() const { return mLines; }
    // The room the text has: |size| less the line width and a margin of 5 on each side.
    double AvailableWidth() const;
    double AvailableHeight() const;

private:
    // Lays the paragraph [ps, pe) out; false when nothing more of the note fits.
    bool LayoutParagraph(OvDrawContext& context, double& usedHeight, size_t ps, size_t pe);

    double mWidth;
    double mHeight;
    std::wstring mText;
    double mFontSize = 12;
    std::vector<OvAnnotTextLine> mLines;
    OvAnnotColour mBackground{1, 1, 1, 1};
    OvAnnotColour mTextColour{0, 0, 0, 1};
    bool mRelayout = true;
};

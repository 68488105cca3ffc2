// The session preferences on the session workspace (persistent), and the data of each
// preference command (transient there).
#pragma once
#include "document/IOvLxPreferences.h"

#include <array>

// Each preference is one member with a setter and a getter. The setters pass their member by
// reference to a private helper for its type, which leaves an unchanged value alone, so setting
// the same value twice dirties the object at most once. A new preference needs a member with an
// initialiser, its accessors and a line at the end of ReadWrite.
class COvLxPreferences : public host::CPMUnknown<IOvLxPreferences> {
public:
    using Color = std::array<double, 4>; // r, g, b, a

    // ReadWrite also constructs one with a null boss, just to read the initial values, so
    // construction must not come to depend on a boss.
    explicit COvLxPreferences(host::HostObject* boss) : CPMUnknown(boss) {}

    void SetShowTagMarks(bool on) override { SetFlag(mShowTagMarks, on); }
    // Flags are kept as int16 because the stream holds them so; the getters turn any nonzero value
    // into true.
    bool GetShowTagMarks() const override { return mShowTagMarks != 0; }
    void SetContinueTagging(bool on) override { SetFlag(mContinueTagging, on); }
    bool GetContinueTagging() const override { return mContinueTagging != 0; }
    void SetShowUntagged(bool on) override { SetFlag(mShowUntagged, on); }
    bool GetShowUntagged() const override { return mShowUntagged != 0; }
    void SetShowRedPage(bool on) override { SetFlag(mShowRedPage, on); }
    bool GetShowRedPage() const override { return mShowRedPage != 0; }
    void SetShowAnnotLayer(bool on) override { SetFlag(mShowAnnotLayer, on); }
    bool GetShowAnnotLayer() const override { return mShowAnnotLayer != 0; }
    void SetFlag6(bool on) override { SetFlag(mFlag6, on); }
    bool GetFlag6() const override { return mFlag6 != 0; }
    void SetFlag7(bool on) override { SetFlag(mFlag7, on); }
    bool GetFlag7() const override { return mFlag7 != 0; }
    void SetAnnotLineWidth(double width) override { SetReal(mAnnotLineWidth, width); }
    double GetAnnotLineWidth() const override { return mAnnotLineWidth; }
    void SetAnnotTextSize(double size) override { SetReal(mAnnotTextSize, size); }
    double GetAnnotTextSize() const override { return mAnnotTextSize; }
    // The braces build a Color in the order r, g, b, a, which GetColor unpacks by index; the two
    // must agree.
    void SetAnnotLineColor(double r, double g, double b, double a) override { SetColor(mAnnotLineColor, {r, g, b, a}); }
    void GetAnnotLineColor(double& r, double& g, double& b, double& a) const override
    {
        GetColor(mAnnotLineColor, r, g, b, a);
    }
    void SetAnnotBackgroundColor(double r, double g, double b, double a) override
    {
        SetColor(mAnnotBackgroundColor, {r, g, b, a});
    }
    void GetAnnotBackgroundColor(double& r, double& g, double& b, double& a) const override
    {
        GetColor(mAnnotBackgroundColor, r, g, b, a);
    }
    void SetAnnotTextColor(double r, double g, double b, double a) override { SetColor(mAnnotTextColor, {r, g, b, a}); }
    void GetAnnotTextColor(double& r, double& g, double& b, double& a) const override
    {
        GetColor(mAnnotTextColor, r, g, b, a);
    }
    void SetShowInsertionPoints(bool on) override { SetFlag(mShowInsertionPoints, on); }
    bool GetShowInsertionPoints() const override { return mShowInsertionPoints != 0; }
    void SetShowAutotagLayer(bool on) override { SetFlag(mShowAutotagLayer, on); }
    bool GetShowAutotagLayer() const override { return mShowAutotagLayer != 0; }
    void SetRegionHorizontal(bool on) override { SetFlag(mRegionHorizontal, on); }
    bool IsRegionHorizontal() const override { return mRegionHorizontal != 0; }
    // The count is stored as given, zero and negative values included; no range is enforced here.
    void SetRegionCellCount(int32_t count) override { SetInt(mRegionCellCount, count); }
    int32_t GetRegionCellCount() const override { return mRegionCellCount; }
    void SetRegionColor(double r, double g, double b, double a) override { SetColor(mRegionColor, {r, g, b, a}); }
    void GetRegionColor(double& r, double& g, double& b, double& a) const override
    {
        GetColor(mRegionColor, r, g, b, a);
    }
    void SetRegionOrder(int32_t order) override { SetInt(mRegionOrder, order); }
    int32_t GetRegionOrder() const override { return mRegionOrder; }

    // Stream form (both directions), each flag as an int16: tag marks, continue tag,
    // untagged, red page, annotation layer, flag 6, flag 7; text size, line width; line
    // colour, background colour; insertion points; text colour; autotag layer, region
    // horizontal; cell count (int32); region colour; region order (int32). A stream that
    // ends before a field (after the first) gives that field and the rest their defaults.
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& stream, host::ImplementationID impl);

private:
    // The helpers take the member itself by reference, since PreDirty has to run between the
    // comparison and the assignment.
    void SetFlag(int16_t& field, bool on);
    // Changes smaller than 1e-8 are ignored and leave the object undirtied.
    void SetReal(double& field, double value);
    // Compares exactly, unlike the helpers for doubles.
    void SetInt(int32_t& field, int32_t value);
    // Uses the tolerance of SetReal on each component but replaces the colour as a whole.
    void SetColor(Color& field, const Color& value);
    // Static, as it only copies components out and needs nothing from the object.
    static void GetColor(const Color& c, double& r, double& g, double& b, double& a)
    {
        r = c[0];
        g = c[1];
        b = c[2];
        a = c[3];
    }

    // The initialisers from here on are both the state of a new object and, for the fields after
    // this one, what ReadWrite gives when a stream is too short. Changing one therefore also
    // changes how short streams are read.
    int16_t mShowTagMarks = 0;
    int16_t mContinueTagging = 0;
    int16_t mShowUntagged = 0;
    int16_t mShowRedPage = 0;
    // The one flag that starts on, so a stream too short to hold it also turns the annotation
    // layer on.
    int16_t mShowAnnotLayer = 1;
    int16_t mFlag6 = 0;
    int16_t mFlag7 = 0;
    // Declared before the text size but streamed after it: the stream order comes from ReadWrite,
    // not from the order of the members, which can be rearranged freely.
    double mAnnotLineWidth = 1.0;
    double mAnnotTextSize = 12.0;
    // Annotations start with opaque black lines and text on an opaque white background, the fourth
    // component being alpha.
    Color mAnnotLineColor{0, 0, 0, 1};
    Color mAnnotBackgroundColor{1, 1, 1, 1};
    Color mAnnotTextColor{0, 0, 0, 1};
    // Streamed between the background colour and the text colour, not next to the other flags.
    int16_t mShowInsertionPoints = 0;
    int16_t mShowAutotagLayer = 0;
    int16_t mRegionHorizontal = 0;
    // Starts at 1, so a new object or a short stream has one cell and not zero.
    int32_t mRegionCellCount = 1;
    // Pure green at 12 percent opacity, so what lies beneath a region stays visible when the alpha
    // is applied.
    Color mRegionColor{0, 1, 0, 0.12};
    // Last in the stream, so it is the first field to fall back to its default when a stream is
    // cut short.
    int32_t mRegionOrder = 1;
};

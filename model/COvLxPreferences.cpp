/*
 * Changes and streams the preferences. The setters share four helpers that first compare the new
 * value with the stored one, and call PreDirty and assign only on a real change. ReadWrite goes to
 * the members directly, without the helpers, and fills in defaults when a stream ends early.
 */
#include "COvLxPreferences.h"

#include "TernImplementationFactory.h"

#include <cmath>

namespace ovlxprefs {
// Doubles closer than this are the same value.
constexpr double kRealTolerance = 1e-8;

// 12.0 and 12.000000001 count as the same, 12.0 and 12.1 do not. A difference that is NaN also
// counts as no change, so a NaN is never stored through the setters.
bool Differs(double a, double b) { return std::fabs(a - b) >= kRealTolerance; }
} // namespace ovlxprefs

using ovlxprefs::Differs;

void COvLxPreferences::SetFlag(int16_t& field, bool on)
{
    // Any nonzero field counts as on, so a 5 read from a stream stays 5 when the flag is set to
    // true.
    if ((field != 0) == on) return;
    PreDirty();
    field = on ? 1 : 0;
}

void COvLxPreferences::SetReal(double& field, double value)
{
    // The comparison is with the stored value, not the last one asked for, so tiny steps are
    // dropped until together they reach the tolerance.
    if (!Differs(field, value)) return;
    PreDirty();
    field = value;
}

void COvLxPreferences::SetInt(int32_t& field, int32_t value)
{
    if (field == value) return;
    PreDirty();
    field = value;
}

void COvLxPreferences::SetColor(Color& field, const Color& value)
{
    bool differs = false;
    // One differing component is enough; then all four are stored, after a single PreDirty.
    for (size_t i = 0; i < value.size(); ++i) differs = differs || Differs(field[i], value[i]);
    if (!differs) return;
    PreDirty();
    field = value;
}

void COvLxPreferences::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID)
{
    auto* p = static_cast<COvLxPreferences*>(static_cast<IOvLxPreferences*>(instance));
    // An object without a boss, made only to supply the member initialisers as fallbacks.
    const COvLxPreferences defaults(nullptr);
    // Every field after the first: its default when a read stream has ended.
    auto field = [&](auto& value, const auto& fallback, auto&& xfer) {
        // The test is made once per field, so a colour is checked before its four doubles and not
        // between them. When writing, every field is transferred.
        if (s.IsReading() && s.Remaining() == 0) {
            value = fallback;
        } else {
            xfer(value);
        }
    };
    auto flag = [&](int16_t& v, const int16_t& d) { field(v, d, [&](int16_t& x) { s.XferInt(x); }); };
    auto real = [&](double& v, const double& d) { field(v, d, [&](double& x) { s.XferDouble(x); }); };
    auto integer = [&](int32_t& v, const int32_t& d) { field(v, d, [&](int32_t& x) { s.XferInt(x); }); };
    auto color = [&](Color& v, const Color& d) {
        field(v, d, [&](Color& x) {
            for (double& c : x) s.XferDouble(c);
        });
    };

    // The order from here on is the stream format: moving or inserting a line would misread
    // streams already written, while a field added at the end simply gets its default from them. A
    // stream that ends after the background colour, for example, gives insertion points 0, black
    // text and a cell count of 1.
    s.XferInt(p->mShowTagMarks);
    flag(p->mContinueTagging, defaults.mContinueTagging);
    flag(p->mShowUntagged, defaults.mShowUntagged);
    flag(p->mShowRedPage, defaults.mShowRedPage);
    flag(p->mShowAnnotLayer, defaults.mShowAnnotLayer);
    flag(p->mFlag6, defaults.mFlag6);
    flag(p->mFlag7, defaults.mFlag7);
    real(p->mAnnotTextSize, defaults.mAnnotTextSize);
    real(p->mAnnotLineWidth, defaults.mAnnotLineWidth);
    color(p->mAnnotLineColor, defaults.mAnnotLineColor);
    color(p->mAnnotBackgroundColor, defaults.mAnnotBackgroundColor);
    flag(p->mShowInsertionPoints, defaults.mShowInsertionPoints);
    color(p->mAnnotTextColor, defaults.mAnnotTextColor);
    flag(p->mShowAutotagLayer, defaults.mShowAutotagLayer);
    flag(p->mRegionHorizontal, defaults.mRegionHorizontal);
    integer(p->mRegionCellCount, defaults.mRegionCellCount);
    color(p->mRegionColor, defaults.mRegionColor);
    integer(p->mRegionOrder, defaults.mRegionOrder);
}

static TernRegisteredImplementation<COvLxPreferences, IOvLxPreferences> gOvLxPreferences(tern::kOvLxPreferencesImpl,
                                                                                         &COvLxPreferences::ReadWrite);

/*
 * Draws the red insertion-point mark at the start of a text run. Draw settles whether anything is
 * due, first from its arguments and then from the session preferences; DrawMarker strokes and
 * fills the outline that MarkerPath lays down.
 */
#include "TernInsPointAdornment.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "ui/DrawEvents.h"
#include "ui/GraphicsPort.h"

OV_REGISTER_IMPLEMENTATION(TernInsPointAdornment, host::ITextAdornment, tern::kTernInsPointAdornmentImpl);

namespace {

// With top 100 and bottom 140, q is 10 and e is 5: the stem runs from 140 to 110, the diamond from
// 110 to 100, widest at 105. Closing retraces the stem, which thus has no area and shows only
// through the stroke.
void MarkerPath(host::GraphicsPort& port, double x, double top, double bottom)
{
    const double q = (bottom - top) / 4;
    const double e = q / 2;
    port.NewPath();
    port.MoveTo(x, bottom);
    port.LineTo(x, top + q);
    port.LineTo(x - e, top + e);
    port.LineTo(x, top);
    port.LineTo(x + e, top + e);
    port.LineTo(x, top + q);
    port.ClosePath();
}

} // namespace

void TernInsPointAdornment::DrawMarker(host::GraphicsPort& port, const host::AdornmentLine& line,
                                       const host::AdornmentRun& run)
{
    const double x = run.xOffset + line.originX;
    port.Save();
    port.SetLineWidth(2);
    port.SetRGBColor(1, 0, 0);
    MarkerPath(port, x, line.top, line.bottom);
    port.Stroke();
    port.SetLineWidth(2);
    MarkerPath(port, x, line.top, line.bottom);
    port.SetRGBColor(1, 0, 0);
    port.Fill();
    port.Restore();
}

void TernInsPointAdornment::Draw(const host::AdornmentDrawData& data)
{
    if ((data.flags & (host::kDrawFlagPrintOrPDF | host::kDrawFlagNoAdornments)) || !data.line || !data.run ||
        !data.port)
        return;
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    if (!prefs || !prefs->GetShowInsertionPoints())
        return;
    DrawMarker(*data.port, *data.line, *data.run);
}

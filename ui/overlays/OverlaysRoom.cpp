/*
 * Brings the overlays room together: it registers the document data, the drawing, the tools and
 * the palettes through one entry point, and supplies the display texts for them. A file-scope
 * subscriber passes the layout selection to the autotag palette on a refresh.
 */
#include "OverlaysRoom.h"

#include "OvDrawRegistration.h"
#include "OvOverlayTools.h"
#include "OverlayRegistration.h"
#include "TernAutotagPalette.h"
#include "TernIDs.h"
#include "TernSelectionBroadcaster.h"

#include "app/LayoutSelection.h"
#include "app/PlugIn.h"

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void RefreshAutotagPalette() override
    {
        if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
            palette->SelectionChanged(host::LayoutSelection::Get());
    }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

// Each row pairs a string key with the text shown for it; the tools and palettes name only the
// key, so a renamed key must change in both places.
const TernRoomText kTexts[] = {
    {L"0x186200kOvAnnotPaletteTitleKey", L"Annotations"},
    {L"0x186200kTernAutotagPaletteTitleKey", L"Autotag"},
    // The overlay tools' names, which the host's tool box shows.
    {L"0x186200kAnnotSelectToolStringKey", L"Annotation Select"},
    {L"0x186200kAnnotSketchToolStringKey", L"Sketch"},
    {L"0x186200kAnnotTextToolStringKey", L"Note"},
    {L"0x186200kTernAutotagSelectToolStringKey", L"Region Select"},
    {L"0x186200kTernAutotagToolStringKey", L"Region"},
};
TERN_REGISTER_ROOM_TEXTS(kTexts);

} // namespace

TernRoomRefusals RegisterOverlays(host::PlugInRegistrar& registrar)
{
    registrar.RegisterAddIn({host::kDocBoss,
                             {{tern::IID_IOVANNOTDOC, tern::kOvAnnotDocImpl},
                              {tern::IID_ITERNAUTOTAGDOC, tern::kTernAutotagDocImpl}}});
    RegisterOverlayDrawing(registrar);
    TernRoomRefusals refused = RegisterOverlayTools(registrar);
    // Tool refusals come first, then palette refusals, in one list.
    for (std::string& palette : RegisterOverlayPalettes(registrar))
        refused.push_back(std::move(palette));
    return refused;
}

TERN_REGISTER_ROOM("overlays", 40, RegisterOverlays);

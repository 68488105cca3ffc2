/*
 * Registers the object property palette with the host and refreshes an existing one when the
 * selection changes. The selection listener, the title text and the room are set up at file scope;
 * RegisterProperties is the function named in the room's registration.
 */
#include "PropertiesRoom.h"

#include "TernObjectPropertyIDs.h"
#include "TernObjectPropertyPalette.h"
#include "TernPaletteRegistration.h"
#include "TernSelectionBroadcaster.h"

#include "ui/ControlView.h"

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void RefreshPropertyPalette() override
    {
        if (TernObjectPropertyPalette* palette = TernObjectPropertyPalette::GetInstance())
            palette->Refresh();
    }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

const TernRoomText kTexts[] = {{L"0x186200kTernObjectPropertyPaletteKey", L"Object Properties"}};
TERN_REGISTER_ROOM_TEXTS(kTexts);

} // namespace

TernRoomRefusals RegisterProperties(host::PlugInRegistrar& registrar)
{
    // An empty error text means success, so an empty list tells the caller that the palette was
    // accepted.
    TernRoomRefusals refused;
    if (std::string error = RegisterJucePanelPalette(registrar, tern::kObjectPropertyPalette, {420, 600});
        !error.empty())
        refused.push_back(error);
    return refused;
}

TERN_REGISTER_ROOM("properties", 30, RegisterProperties);

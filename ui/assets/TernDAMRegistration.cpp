#include "TernDAMRegistration.h"

#include "DamIDs.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"
#include "ui/DragDropController.h"
#include "ui/UIRegistrations.h"

const wchar_t* const kTernDAMPaletteTitleKey = L"0x186200kTernDAMPaletteKey";

std::vector<std::string> RegisterTernDAMPalette(host::PlugInRegistrar& registrar)
{
    registrar.RegisterClass({tern::kTernDAMViewBoss, host::kControlViewBoss,
                             {{host::IID_ICONTROLVIEW, tern::kTernDAMViewImpl},
                              {host::IID_IDRAGDROPSOURCE, tern::kOvIDCCDragDropSourceImpl}}});
    registrar.RegisterClass({tern::kTernDAMPanelBoss, host::kPalettePanelBoss,
                             {{host::IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
    registrar.RegisterClass({tern::kOvDAMDNDFlavorHelperBoss, host::ClassID(),
                             {{host::IID_IDRAGDROPTARGETFLAVORHELPER, tern::kOvDAMDNDFlavorHelperImpl}}});
    registrar.RegisterClass({tern::kOvDAMDEHandlerBoss, host::ClassID(),
                             {{host::IID_IDATAEXCHANGEHANDLER, tern::kOvDAMDEHandlerImpl},
                              {tern::IID_IOVDAMSCRAPDATA, tern::kOvDAMScrapDataImpl}}});
    host::PaletteDefinition palette;
    palette.id = tern::kDAMPaletteWidgetID;
    palette.title = kTernDAMPaletteTitleKey;
    palette.panelClass = tern::kTernDAMPanelBoss;
    palette.views = {{tern::kTernDAMViewBoss, tern::kDAMViewWidgetID}};
    palette.size = {300, 500};
    palette.shownAtStart = false;
    std::vector<std::string> refused;
    if (std::string error = host::RegisterPalette(registrar.GetPluginID(), palette); !error.empty())
        refused.push_back(error);
    return refused;
}

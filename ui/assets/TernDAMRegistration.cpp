#include "TernDAMRegistration.h"

#include "DamIDs.h"
#include "TernPaletteRegistration.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"
#include "ui/DragDropController.h"

const wchar_t* const kTernDAMPaletteTitleKey = L"0x186200kTernDAMPaletteKey";

std::vector<std::string> RegisterTernDAMPalette(host::PlugInRegistrar& registrar)
{
    registrar.RegisterClass({tern::kOvDAMDNDFlavorHelperBoss, host::ClassID(),
                             {{host::IID_IDRAGDROPTARGETFLAVORHELPER, tern::kOvDAMDNDFlavorHelperImpl}}});
    registrar.RegisterClass({tern::kOvDAMDEHandlerBoss, host::ClassID(),
                             {{host::IID_IDATAEXCHANGEHANDLER, tern::kOvDAMDEHandlerImpl},
                              {tern::IID_IOVDAMSCRAPDATA, tern::kOvDAMScrapDataImpl}}});
    const TernPaletteSpec palette{tern::kDAMPaletteWidgetID,
                                  kTernDAMPaletteTitleKey,
                                  tern::kTernDAMPanelBoss,
                                  tern::kTernDAMViewBoss,
                                  {{host::IID_ICONTROLVIEW, tern::kTernDAMViewImpl},
                                   {host::IID_IDRAGDROPSOURCE, tern::kOvIDCCDragDropSourceImpl}},
                                  tern::kDAMViewWidgetID,
                                  {300, 500}};
    std::vector<std::string> refused;
    if (std::string error = RegisterJucePanelPalette(registrar, palette); !error.empty())
        refused.push_back(error);
    return refused;
}

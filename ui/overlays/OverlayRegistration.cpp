/*
 * Registers the two overlay palettes from a table of specs and then the class of the autotag
 * layout action. Each palette goes through RegisterJucePanelPalette, whose non-empty answer is
 * collected as a refusal.
 */
#include "OverlayRegistration.h"

#include "OverlayPaletteIDs.h"
#include "TernPaletteRegistration.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"
#include "ui/LayoutAction.h"

std::vector<std::string> RegisterOverlayPalettes(host::PlugInRegistrar& registrar)
{
    std::vector<std::string> refused;
    const TernPaletteSpec palettes[] = {
        {tern::kAnnotPaletteWidget,
         tern::kAnnotPaletteTitleKey,
         tern::kAnnotPanelBoss,
         tern::kOvAnnotViewBoss,
         {{host::IID_ICONTROLVIEW, tern::kOvAnnotViewImpl}},
         tern::kAnnotViewWidget,
         {390, 250}},
        {tern::kAutotagPaletteWidget,
         tern::kAutotagPaletteTitleKey,
         tern::kAutotagPanelBoss,
         tern::kOvAutotagViewBoss,
         {{host::IID_ICONTROLVIEW, tern::kOvAutotagViewImpl}},
         tern::kAutotagViewWidget,
         {250, 225}},
    };
    // A refusal does not end the loop: if the first palette is refused, the second and the layout
    // action class are still registered and one text is returned.
    for (const TernPaletteSpec& palette : palettes)
        if (std::string error = RegisterJucePanelPalette(registrar, palette); !error.empty())
            refused.push_back(error);
    registrar.RegisterClass({tern::kTernAutotagLayoutActionBoss, host::ClassID(),
                             {{host::IID_ILAYOUTACTION, tern::kTernAutotagLayoutActionImpl}}});
    return refused;
}

// The tool-info palette's host view: a JuceView that makes a TernToolInfoPalette,
// and the palette's registration with the host ("Tool Info", a JucePanelView panel
// with this one view, 300 x 400 at first show, not shown at start, in the Window menu).
#pragma once

#include "JuceView.h"
#include "TernPaletteIds.h"

#include <string>

namespace tern {
inline constexpr TernPaletteIds kToolInfoPalette =
    NumberedPaletteIds(0x1862C4, 0x1862C5, 0x186285, L"0x186200kTernToolInfoPaletteTitleKey");
} // namespace tern

class TernToolInfoView : public JuceView {
public:
    using JuceView::JuceView;
    ~TernToolInfoView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

namespace host {
class PlugInRegistrar;
}
// Registers the view's and the panel's classes with `registrar` and the palette with the
// host; the refusal, empty on success. The title's key must be in the owner's string
// table (English "Tool Info").
[[nodiscard]] std::string RegisterToolInfoPalette(host::PlugInRegistrar& registrar);

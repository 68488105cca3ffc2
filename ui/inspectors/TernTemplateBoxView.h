// The template-box palette's host view: a JuceView that makes a TernTemplateBoxPalette,
// and the palette's registration with the host ("Template Box", a JucePanelView panel
// with this one view, 150 x 50 at first show, not shown at start, in the Window menu).
#pragma once

#include "JuceView.h"
#include "TernPaletteIds.h"

#include <string>

namespace tern {
inline constexpr TernPaletteIds kTemplateBoxPalette =
    NumberedPaletteIds(0x1862C2, 0x1862C3, 0x186284, L"0x186200kTernTemplateBoxPaletteTitleKey");
} // namespace tern

class TernTemplateBoxView : public JuceView {
public:
    using JuceView::JuceView;
    ~TernTemplateBoxView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

namespace host {
class PlugInRegistrar;
}
// Registers the view's and the panel's classes with `registrar` and the palette with the
// host; the refusal, empty on success. The title's key must be in the owner's string
// table (English "Template Box").
[[nodiscard]] std::string RegisterTemplateBoxPalette(host::PlugInRegistrar& registrar);

// The content palette's host view: a JuceView that makes a TernContentPalette, and the
// palette's registration with the host ("EI Content", a JucePanelView panel with this one
// view, 300 x 620 at first show, not shown at start).
#pragma once

#include "JuceView.h"

#include "core/HostIds.h"

#include <string>

namespace tern {
constexpr host::ImplementationID kOvContentViewImpl{0x186246};
constexpr host::ClassID kOvContentViewBoss{0x1862B1};
constexpr host::ClassID kOvContentPanelBoss{0x1862B0};
constexpr host::WidgetID kContentPaletteWidget{0x1862B0};
constexpr host::WidgetID kContentViewWidget{0x1862B1};
// The string-table key of the palette's title.
inline constexpr const wchar_t* kContentPaletteTitleKey = L"0x186200kTernContentPaletteTitleKey";
} // namespace tern

class OvContentView : public JuceView {
public:
    using JuceView::JuceView;
    ~OvContentView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

// Registers the view's and the panel's classes with `registrar` and the palette with the
// host for `owner`; the error text, empty on success. The title's key must be in the
// owner's string table (English "EI Content").
namespace host {
class PlugInRegistrar;
}
[[nodiscard]] std::string RegisterContentPalette(host::PlugInRegistrar& registrar);

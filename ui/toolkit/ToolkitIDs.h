// The host IDs of the toolkit's implementations and of the widget the host-dialog path
// looks for. They lie in TernDesk's prefix.
#pragma once

#include "core/HostIds.h"

namespace tern {

constexpr host::ImplementationID kOvIDCCDragDropSourceImpl{0x186236};
constexpr host::ImplementationID kJucePanelViewImpl{0x186244};
constexpr host::ImplementationID kOvDialogViewImpl{0x186247};
constexpr host::ImplementationID kJuceDlgDialogControllerImpl{0x18624D};
// The key handler of a JuceView's widget: the host's key focus reaches its JUCE panel.
constexpr host::ImplementationID kJuceViewEventHandlerImpl{0x1862FB};
// The OvDialogView widget of a dialog that hosts a JUCE content.
constexpr host::WidgetID kOvDialogViewWidgetID{0x186217};

} // namespace tern

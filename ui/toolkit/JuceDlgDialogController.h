// The controller of a host dialog that shows a JUCE content in an OvDialogView: when the
// dialog closes, it releases the content from the view (widget kOvDialogViewWidgetID, at
// any depth), so that the content outlives the dialog. A dialog without that view, or
// without panel data, is left alone.
#pragma once

#include "ui/DialogController.h"

class JuceDlgDialogController : public host::CDialogController {
public:
    using CDialogController::CDialogController;
    ~JuceDlgDialogController() override = default;

    void OnDialogClosing() override;
};

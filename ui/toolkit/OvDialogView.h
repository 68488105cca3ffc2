// The view of a host dialog that shows a JUCE dialog content through an
// OvJuceDialogMainPanel. The content is the caller's and outlives the dialog: the dialog's
// controller (JuceDlgDialogController) releases it when the dialog closes. No dialog of
// TernDesk is opened this way (they run through RunModalDialog); the path is kept for
// host dialogs.
#pragma once

#include "JuceView.h"
#include "OvJuceDialogMainPanel.h"

class OvDialogView : public JuceView {
public:
    using JuceView::JuceView;
    ~OvDialogView() override = default;

    // The content the next panel carries (not owned); set it before the host makes the
    // panel (the view's first frame).
    void SetContent(juce::Component* content) { mContent = content; }
    juce::Component* GetContent() const { return mContent; }
    // Forgets the content and takes it out of the main panel, so that it survives the view.
    void ReleaseContent();

protected:
    JuceIDPanel* CreateComponent() override;

private:
    juce::Component* mContent = nullptr;
    // The panel CreateComponent made; the view owns and may delete it.
    juce::Component::SafePointer<OvJuceDialogMainPanel> mMainPanel;
};

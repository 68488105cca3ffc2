// The panel an OvDialogView shows in a host dialog: carries one dialog content as its only
// child, sized to the panel. The content is the caller's: release it (ReleaseContent)
// before the panel goes, since the panel deletes the children it still has.
#pragma once

#include "JuceIDPanel.h"

class OvJuceDialogMainPanel : public JuceIDPanel {
public:
    // Opaque; `content` (may be null) becomes its visible child, frontmost.
    explicit OvJuceDialogMainPanel(juce::Component* content);
    // Deletes the children it still has.
    ~OvJuceDialogMainPanel() override;

    // Takes the content out of the panel's children (when it is one of them) and forgets
    // it; returns it (null when there was none). The caller keeps it.
    juce::Component* ReleaseContent();
    juce::Component* GetContent() const { return mContent; }

    void resized() override;

private:
    juce::Component* mContent;
};

#pragma once
#include "OvDialogManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of every dialog content run by RunModalDialog. While a dialog shows it,
// the content holds that dialog's manager; outside a run it holds none.
class OvJuceDialogComponent : public juce::Component {
public:
    OvJuceDialogComponent();
    ~OvJuceDialogComponent() override;

    OvDialogManager* GetDialogManager() const { return mDialogManager; }
    void SetDialogManager(OvDialogManager* manager) { mDialogManager = manager; }

    void paint(juce::Graphics& g) override;

private:
    OvDialogManager* mDialogManager = nullptr;  // not owned
};

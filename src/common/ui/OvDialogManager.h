#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

// Lets a dialog content end the dialog that currently shows it.
class OvDialogManager {
public:
    virtual ~OvDialogManager() = default;
    // Ends the running dialog; RunModalDialog returns this result.
    virtual void EndDialog(int32_t result) = 0;
};

// Ends the modal state of one JUCE dialog window.
class OvJuceDialogManager : public OvDialogManager {
public:
    explicit OvJuceDialogManager(juce::Component* window);
    void EndDialog(int32_t result) override;

    int32_t GetResult() const { return mResult; }

private:
    int32_t mResult = 0;
    juce::Component::SafePointer<juce::Component> mWindow;  // not owned
};

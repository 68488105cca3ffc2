#pragma once
#include "OvJuceDialogComponent.h"
#include "OvStaticLineComponent.h"
#include "TernErrorManager.h"

#include <memory>
#include <string>
#include <vector>

// The content of the error dialog: a warning sign, the error line, and on demand
// the developer information (the error line and the server's further lines).
// Collapsed 600 x 160; expanded 600 x 287.
class TernErrorDialog : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    TernErrorDialog(int32_t code, const std::wstring& text, const std::vector<TernErrorInfo>& infos);
    ~TernErrorDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    // Declared in creation order; destroyed in reverse.
    std::unique_ptr<juce::GroupComponent> mDeveloperGroup;
    std::unique_ptr<juce::Label> mErrorLabel;
    std::unique_ptr<juce::TextButton> mCloseButton;
    std::unique_ptr<juce::TextEditor> mDeveloperText;
    std::unique_ptr<juce::TextButton> mToggleButton;
    std::unique_ptr<OvStaticLineComponent> mSeparator;
};

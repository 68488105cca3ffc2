// The local login dialog's content (270 x 120, white): user name and password (shown as
// '*'), "OK" logs in through OvLocalLoginUtils and ends the dialog with 0, "Cancel" ends
// it with 1. Empty fields and a wrong password are reported and the dialog stays.
#pragma once
#include "OvJuceDialogComponent.h"

#include <memory>

class OvLocalLoginDialog : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    OvLocalLoginDialog();
    ~OvLocalLoginDialog() override;

    // True once the login button has logged a user in.
    bool LoggedIn() const { return mLoggedIn; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void TryLogin();

    std::unique_ptr<juce::Label> mUserLabel;
    std::unique_ptr<juce::TextEditor> mUserEditor;
    std::unique_ptr<juce::Label> mPasswordLabel;
    std::unique_ptr<juce::TextEditor> mPasswordEditor;
    std::unique_ptr<juce::TextButton> mLoginButton;
    std::unique_ptr<juce::TextButton> mExitButton;
    bool mLoggedIn = false;
};

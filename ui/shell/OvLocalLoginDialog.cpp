/*
 * Builds the login form, checks what was typed and, on success, publishes the login to the rest of
 * the program. A click on OK goes through buttonClicked to TryLogin, which asks OvLocalLoginUtils
 * about the name and password, then stores the name in TernLoginData and the password in
 * OvLocalLoginUtils. mLoggedIn records the success separately, because a dialog result of 0 alone
 * does not prove a login. A failed check shows an error and returns without ending the dialog.
 */
#include "OvLocalLoginDialog.h"

#include "OvLocalLoginUtils.h"
#include "OvTranslate.h"
#include "TernErrorManager.h"
#include "TernLoginData.h"

namespace {

juce::String T(const wchar_t* text)
{
    return juce::String(Translate(text).c_str());
}

void ShowError(const wchar_t* text)
{
    TernErrorManager::Instance().ShowWarning(L"Error", Translate(text));
}

} // namespace

OvLocalLoginDialog::OvLocalLoginDialog()
{
    mUserLabel = std::make_unique<juce::Label>("Username", T(L"Username:"));
    mUserEditor = std::make_unique<juce::TextEditor>();
    mPasswordLabel = std::make_unique<juce::Label>("Password", T(L"Password:"));
    mPasswordEditor = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>('*'));
    mLoginButton = std::make_unique<juce::TextButton>("loginButton");
    mExitButton = std::make_unique<juce::TextButton>("exitButton");

    // Dark text: the labels sit on the white background.
    mUserLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    mPasswordLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    mUserEditor->setMultiLine(false);
    mUserEditor->setText(juce::String(TernLoginData::Instance().GetUserName().c_str()), false);
    mPasswordEditor->setMultiLine(false);
    mLoginButton->setButtonText(T(L"OK"));
    mExitButton->setButtonText(T(L"Cancel"));
    mLoginButton->addListener(this);
    mExitButton->addListener(this);

    addAndMakeVisible(*mUserLabel);
    addAndMakeVisible(*mUserEditor);
    addAndMakeVisible(*mPasswordLabel);
    addAndMakeVisible(*mPasswordEditor);
    addAndMakeVisible(*mLoginButton);
    addAndMakeVisible(*mExitButton);
    // Comes last, because setSize calls resized() at once and resized() uses all six children.
    setSize(270, 120);
}

OvLocalLoginDialog::~OvLocalLoginDialog()
{
    mLoginButton->removeListener(this);
    mExitButton->removeListener(this);
}

void OvLocalLoginDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void OvLocalLoginDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    mUserLabel->setBounds(10, 10, 110, 24);
    mUserEditor->setBounds(110, 10, 150, 24);
    mPasswordLabel->setBounds(10, 44, 110, 24);
    mPasswordEditor->setBounds(110, 44, 150, 24);
    // At 270 x 120, OK spans x 90 to 170 and Cancel 180 to 260, both from y 86 to 110, which
    // leaves 10 pixels to the right and bottom edges.
    mLoginButton->setBounds(w - 180, h - 34, 80, 24);
    mExitButton->setBounds(w - 90, h - 34, 80, 24);
}

void OvLocalLoginDialog::buttonClicked(juce::Button* button)
{
    if (button == mLoginButton.get()) {
        TryLogin();
    } else if (button == mExitButton.get()) {
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(1);
    }
}

void OvLocalLoginDialog::TryLogin()
{
    const std::wstring name = mUserEditor->getText().toWideCharPointer();
    const std::wstring password = mPasswordEditor->getText().toWideCharPointer();
    if (name.empty()) {
        ShowError(L"The user name can't empty.");
        return;
    }
    if (password.empty()) {
        ShowError(L"The password can't empty.");
        return;
    }
    OvLocalLoginUtils& utils = OvLocalLoginUtils::GetInstance();
    // False for a known name with another password, and also for a new name whose verifier could
    // not be made.
    if (!utils.CheckUserPassword(name, password)) {
        ShowError(L"Invalid password.");
        return;
    }
    // Name and password go in before SetLoggedIn(true): the login provider in OvLocalLoginUtils
    // hands out both once the login counts, so the pair has to be complete by then.
    TernLoginData::Instance().SetUserName(name);
    utils.SetLoginPassword(password);
    utils.SetLoggedIn(true);
    mLoggedIn = true;
    if (OvDialogManager* manager = GetDialogManager())
        manager->EndDialog(0);
}

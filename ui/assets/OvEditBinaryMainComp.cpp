/*
 * Asks for the application that is to open files of one extension. The read-only path field is the
 * sole store of the choice: ChooseApplication writes it, and Accept and the caller read it back.
 * Accept files the path in the client configuration under mExtension and then ends the dialog, so
 * the extension has to be set before OK is pressed.
 */
#include "OvEditBinaryMainComp.h"

#include "OvDialogManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernAssetsText.h"
#include "TernBinaryFileChooser.h"
#include "TernClientConfig.h"
#include "TernErrorManager.h"

OvEditBinaryMainComp::OvEditBinaryMainComp()
{
    mLabel.setName("lbApplication");
    mLabel.setText(AssetText(L"Application path"), juce::dontSendNotification);
    mLabel.setEditable(false, false, false);
    mPathEditor.setName("edApplication");
    mPathEditor.setReadOnly(true);
    mPathEditor.setMultiLine(false);
    // Lets Return and Escape pass through the field to the shortcuts of OK and Cancel.
    mPathEditor.setEscapeAndReturnKeysConsumed(false);
    mChooseButton.setName("btChoose");
    mChooseButton.setButtonText(AssetText(L"Choose"));
    mOkButton.setName("btOk");
    mOkButton.setButtonText(AssetText(L"OK"));
    mOkButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    mCancelButton.setName("btCancel");
    mCancelButton.setButtonText(AssetText(L"Cancel"));
    mCancelButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    for (juce::Button* button : {&mChooseButton, &mOkButton, &mCancelButton})
        button->addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mLabel, &mPathEditor, &mChooseButton, &mOkButton,
                                                                       &mCancelButton})
        addAndMakeVisible(c);
    // Comes after the children are added; the size change calls resized, which lays them out for
    // exactly this size.
    setSize(460, 80);
}

OvEditBinaryMainComp::~OvEditBinaryMainComp() = default;

void OvEditBinaryMainComp::resized()
{
    mLabel.setBounds(10, 10, 100, 25);
    mPathEditor.setBounds(120, 10, 250, 25);
    mChooseButton.setBounds(375, 12, 65, 20);
    mOkButton.setBounds(295, 50, 65, 20);
    mCancelButton.setBounds(375, 50, 65, 20);
}

std::wstring OvEditBinaryMainComp::GetApplicationPath() const
{
    // JUCE hands out UTF-8 here, so the conversion keeps letters outside ASCII intact.
    return Utf8ToWide(mPathEditor.getText().toStdString());
}

void OvEditBinaryMainComp::SetApplicationPath(const std::wstring& path)
{
    mPathEditor.setText(juce::String(path.c_str()), false);
}

void OvEditBinaryMainComp::ChooseApplication()
{
    const std::wstring chosen = TernBinaryFileChooser::Choose(
        Translate(L"You have to choose an application to open the file."),
        Utf8ToWide(juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString()), L"");
    // An empty result leaves the path already shown in place.
    if (!chosen.empty())
        SetApplicationPath(chosen);
}

bool OvEditBinaryMainComp::Accept()
{
    const std::wstring path = GetApplicationPath();
    if (path.empty()) {
        TernErrorManager::Instance().ShowWarning(L"Tern",
                                                 Translate(L"Please, select an application to edit the binary."));
        return false;
    }
    // Without an extension there is no key to store the path under. The dialog still ends with 1,
    // and the caller can take the path from GetApplicationPath.
    if (!mExtension.empty())
        TernClientConfig::Instance().SetDefaultApp(mExtension, path); // saves the file
    // A component that runs outside a dialog has no manager; the path is accepted all the same.
    if (OvDialogManager* manager = GetDialogManager())
        manager->EndDialog(1);
    return true;
}

void OvEditBinaryMainComp::buttonClicked(juce::Button* button)
{
    if (button == &mChooseButton) {
        ChooseApplication();
    } else if (button == &mOkButton) {
        static_cast<void>(Accept());
    } else if (button == &mCancelButton) {
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(0);
    }
}

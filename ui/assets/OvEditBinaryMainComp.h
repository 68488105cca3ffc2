// The application chooser of "Check out and edit": a read-only path field, "Choose" (a file
// chooser without patterns), OK and Cancel. OK with a path stores it as the default
// application of the dialog's extension (none stored for an empty extension) and ends the
// dialog with 1; OK without a path warns and stays; Cancel ends it with 0. The caller sets
// the extension and the path, sizes it to 460 x 80 and runs it (RunModalDialog).
#pragma once
#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class OvEditBinaryMainComp : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    OvEditBinaryMainComp();
    ~OvEditBinaryMainComp() override;

    void SetExtension(const std::wstring& extension) { mExtension = extension; }
    std::wstring GetApplicationPath() const;
    void SetApplicationPath(const std::wstring& path);

    // OK: true when the dialog ended (a path was given and stored).
    bool Accept();
    // "Choose": the chosen file's full path into the path field.
    void ChooseApplication();

    void buttonClicked(juce::Button* button) override;
    void resized() override;

private:
    std::wstring mExtension;
    juce::Label mLabel;
    juce::TextEditor mPathEditor;
    juce::TextButton mChooseButton;
    juce::TextButton mOkButton;
    juce::TextButton mCancelButton;
};

// "Assign edit file": gives an existing binary a new editable file ("..." picks it) with a
// file type, or with "Use exchange file" declares its exchange file the editable file (no
// file sent). "Save" validates ("Select editable file", "Select file type"), sends the
// import (80) and ends the dialog with 0 when the server took it; "Cancel" ends it with 0.
// The server's update group is applied in both cases. 532 x 172, painted white.
#pragma once
#include "ComboBoxNoReturnKey.h"
#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

class OvDAMAssignEditFileDlg : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    explicit OvDAMAssignEditFileDlg(int32_t binaryId);
    ~OvDAMAssignEditFileDlg() override;

    // "...": the chosen file, its name into the name field, its folder kept as the last one.
    void ChooseFile();
    // Shows the first refusal; true when the dialog may save.
    bool Validate();
    // Sends the binary's new editable file; true when the server answered its id.
    bool Save();

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int32_t mBinaryId;
    std::wstring mChosenFile;
    juce::GroupComponent mGroup;
    juce::ToggleButton mSameFileToggle;
    juce::Label mNameLabel;
    juce::TextEditor mFileNameEditor;
    juce::TextButton mBrowseButton;
    juce::Label mTypeLabel;
    ComboBoxNoReturnKey mFileTypeCombo;
    juce::TextButton mCancelButton;
    juce::TextButton mSaveButton;
};

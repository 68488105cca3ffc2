// The import and check-in dialog of binaries: the asset name, the editable file with its
// file type and stage, and an optional exchange file (or "the exchange file is already the
// editable file"). "Save" validates, sends DAMImportBinary and ends the dialog with 1 after
// the success message; "Cancel" ends it with 0. For an existing binary (check-in) the
// fields come from the server and the file type stays fixed; the stage combo is enabled
// only with privilege 1129. 510 x 394. Main thread only.
//
// Toggle rules: the editable-file widgets follow "opcEditFile" (the type combo only for a
// new binary, the stage combo only with 1129); "opcSameFile" can be on only while both file
// toggles are on; the exchange-file widgets are enabled exactly when "opcExcFile" is on
// and "opcSameFile" off.
#pragma once
#include "ComboBoxNoReturnKey.h"
#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

class TernItem;

class OvImportBinaryDialog : public OvJuceDialogComponent,
                             public juce::Button::Listener,
                             public TernComboBox::Listener {
public:
    OvImportBinaryDialog(int32_t binaryId, bool checkInMode);
    ~OvImportBinaryDialog() override;

    enum class Target { kEditable, kExchange };

    // The binary's name, files, type and stage as the server has them (SCGetBinaryInfo).
    void FillFromBinary();
    // A file chosen for the target: its name and folder shown, the asset name taken from it
    // while the name is blank, its folder kept as the last one.
    void ChooseFile(Target target);
    // Shows the first refusal; true when the dialog may save.
    bool Validate();
    // Sends the import; true when the server answered an id (kept as the binary's id).
    bool Save();

    int32_t GetBinaryId() const { return mBinaryId; }
    bool IsCheckInMode() const { return mCheckInMode; }

    // The dialog's title for a binary id and mode.
    static std::wstring Title(int32_t binaryId, bool checkInMode);

    void buttonClicked(juce::Button* button) override;
    void ComboBoxChanged(TernComboBox* combo) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void resized() override;

private:
    void ApplyEnabling();
    void FillStages();
    void SetFile(Target target, const std::wstring& path);

    int32_t mBinaryId;
    bool mCheckInMode;
    bool mNameFocused = false;
    std::wstring mEditableFile;
    std::wstring mExchangeFile;

    juce::Label mNameLabel;
    juce::TextEditor mNameEditor;
    juce::ToggleButton mEditToggle;
    juce::GroupComponent mEditGroup;
    juce::Label mEditFileNameLabel;
    juce::TextEditor mEditFileNameEditor;
    juce::TextButton mChooseEditButton;
    juce::Label mEditPathCaption;
    juce::Label mEditPathLabel;
    juce::Label mFileTypeLabel;
    ComboBoxNoReturnKey mFileTypeCombo;
    juce::Label mStageLabel;
    ComboBoxNoReturnKey mStageCombo;
    juce::ToggleButton mExchangeToggle;
    juce::GroupComponent mExchangeGroup;
    juce::ToggleButton mSameFileToggle;
    juce::Label mExFileNameLabel;
    juce::TextEditor mExFileNameEditor;
    juce::TextButton mChooseExButton;
    juce::Label mExPathCaption;
    juce::Label mExPathLabel;
    juce::TextButton mCancelButton;
    juce::TextButton mOkButton;
};

// Runs the dialog (not resizable) titled by OvImportBinaryDialog::Title; true when it saved.
bool DAMShowImportBinaryDialog(int32_t binaryId, bool checkInMode);
// The check-in of a binary the user holds; "The file is not checked out." or "The file is
// checked out by another user." (also when the holder cannot be read) and false otherwise.
bool DAMCheckInBinary(TernItem* binary);

/*
 * Collects the name, files, type and stage of a binary and sends them in one DAMImportBinary call,
 * for a new import, an update or a check-in. A binary id of 0 means a new one; otherwise the
 * constructor fills the fields from the server. The three toggles decide which parts count:
 * ApplyEnabling shows this in the widgets, and Validate and Save read the same toggles. The full
 * paths live in mEditableFile and mExchangeFile, while the widgets show name and folder. Save
 * relies on a preceding Validate, an order that buttonClicked keeps.
 */
#include "OvImportBinaryDialog.h"

#include "OvMessageBoxes.h"
#include "OvPathConv.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "SCBinaryCommands.h"
#include "TernAssetsText.h"
#include "TernBinaryFileChooser.h"
#include "TernBinaryFileType.h"
#include "TernBinaryServerActions.h"
#include "TernClientConfig.h"
#include "TernErrorManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include <boost/filesystem.hpp>

namespace {

juce::String Wide(const std::wstring& text) { return juce::String(text.c_str()); }
// toStdString yields UTF-8, so the text must be decoded as such to keep letters outside ASCII.
std::wstring WideOf(const juce::String& text) { return Utf8ToWide(text.toStdString()); }

void SetUpLabel(juce::Label& label, const char* name, const juce::String& text)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setEditable(false, false, false);
}

} // namespace

OvImportBinaryDialog::OvImportBinaryDialog(int32_t binaryId, bool checkInMode)
    : mBinaryId(binaryId), mCheckInMode(checkInMode)
{
    SetUpLabel(mNameLabel, "new label", AssetText(L"Asset name:"));
    mNameEditor.setName("edBinaryName");
    mNameEditor.setTooltip(AssetText(L"Name of the binary"));
    mEditToggle.setName("opcEditFile");
    mEditToggle.setButtonText(AssetText(L"Editable file"));
    mEditGroup.setName("groupEditFile");
    mEditGroup.setText(AssetText(L"Editable file"));
    SetUpLabel(mEditFileNameLabel, "lbEditFileName", AssetText(L"File name:"));
    mEditFileNameEditor.setName("edEditFileName");
    mChooseEditButton.setName("btChooseEditFile");
    mChooseEditButton.setButtonText("...");
    SetUpLabel(mEditPathCaption, "lbPathEditFile", AssetText(L"Path:"));
    SetUpLabel(mEditPathLabel, "lbEditPath", {});
    SetUpLabel(mFileTypeLabel, "new label", AssetText(L"File type:"));
    mFileTypeCombo.setName("cmbFileType");
    SetUpLabel(mStageLabel, "lbStage", AssetText(L"Stage:"));
    mStageCombo.setName("cbStage");
    mExchangeToggle.setName("opcExcFile");
    mExchangeToggle.setButtonText(AssetText(L"Exchange file"));
    mExchangeGroup.setName("groupExFile");
    mExchangeGroup.setText(AssetText(L"Exchange file"));
    mSameFileToggle.setName("opcSameFile");
    mSameFileToggle.setButtonText(AssetText(L"Exchange file is already the editable file."));
    SetUpLabel(mExFileNameLabel, "new label", AssetText(L"File name:"));
    mExFileNameEditor.setName("edExFileName");
    mChooseExButton.setName("btChooseExFile");
    mChooseExButton.setButtonText("...");
    SetUpLabel(mExPathCaption, "lbPathExFile", AssetText(L"Path:"));
    SetUpLabel(mExPathLabel, "lbExPath", {});
    mCancelButton.setName("btCancel");
    mCancelButton.setButtonText(AssetText(L"Cancel"));
    mOkButton.setName("btOk");
    mOkButton.setButtonText(AssetText(L"Save"));
    for (juce::TextEditor* editor : {&mNameEditor, &mEditFileNameEditor, &mExFileNameEditor}) {
        editor->setMultiLine(false);
        editor->setEscapeAndReturnKeysConsumed(false); // they belong to the buttons
    }
    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &mEditToggle, &mChooseEditButton, &mExchangeToggle, &mSameFileToggle, &mChooseExButton, &mCancelButton,
             &mOkButton})
        button->addListener(this);
    mFileTypeCombo.AddListener(this);
    mStageCombo.AddListener(this);
    // The groups first, so that the widgets inside them take the clicks.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mEditGroup, &mExchangeGroup, &mNameLabel, &mNameEditor, &mEditToggle, &mEditFileNameLabel,
             &mEditFileNameEditor, &mChooseEditButton, &mEditPathCaption, &mEditPathLabel, &mFileTypeLabel,
             &mFileTypeCombo, &mStageLabel, &mStageCombo, &mExchangeToggle, &mSameFileToggle, &mExFileNameLabel,
             &mExFileNameEditor, &mChooseExButton, &mExPathCaption, &mExPathLabel, &mCancelButton, &mOkButton})
        addAndMakeVisible(c);
    // Triggers resized, so it follows the creation of the children.
    setSize(510, 394);

    // The types have to be in the combo before FillFromBinary, which selects one of them by id.
    for (const TernBinaryFileType& type : LoadBinaryFileTypes())
        mFileTypeCombo.AddItem(Wide(type.name), type.id);
    if (mBinaryId != 0) {
        FillFromBinary();
    } else {
        // A new import starts with both sections ticked. The toggles are set silently, so that the
        // enabling is worked out once, below, and not through buttonClicked for each of them.
        mEditToggle.setToggleState(true, juce::dontSendNotification);
        mExchangeToggle.setToggleState(true, juce::dontSendNotification);
    }
    // Needed for an existing binary too: FillFromBinary returns before its own call of this method
    // when the server request fails.
    ApplyEnabling();
}

OvImportBinaryDialog::~OvImportBinaryDialog() = default;

void OvImportBinaryDialog::resized()
{
    // Labels end where their field starts: overlapping it, a label would take the
    // field's clicks there.
    mNameLabel.setBounds(8, 16, 96, 24);
    // The label covers 8 to 104 and the field begins at 104. Rows inside the groups follow the
    // same sum: 40 + 80 = 120.
    mNameEditor.setBounds(104, 16, 392, 24);
    mEditToggle.setBounds(8, 48, 119, 24);
    mEditGroup.setBounds(24, 72, 472, 140);
    mEditFileNameLabel.setBounds(40, 96, 80, 24);
    mEditFileNameEditor.setBounds(120, 96, 312, 24);
    mChooseEditButton.setBounds(440, 96, 47, 24);
    mEditPathCaption.setBounds(120, 120, 47, 24);
    mEditPathLabel.setBounds(168, 120, 312, 24);
    mFileTypeLabel.setBounds(40, 144, 80, 24);
    mFileTypeCombo.setBounds(120, 144, 150, 24);
    mStageLabel.setBounds(40, 176, 80, 24);
    mStageCombo.setBounds(120, 176, 312, 24);
    mExchangeToggle.setBounds(8, 224, 160, 24);
    mExchangeGroup.setBounds(24, 248, 472, 104);
    mSameFileToggle.setBounds(40, 264, 440, 24);
    mExFileNameLabel.setBounds(40, 296, 80, 24);
    mExFileNameEditor.setBounds(120, 296, 312, 24);
    mChooseExButton.setBounds(440, 296, 47, 24);
    mExPathCaption.setBounds(120, 320, 47, 24);
    mExPathLabel.setBounds(168, 320, 312, 24);
    mCancelButton.setBounds(272, 358, 110, 24);
    mOkButton.setBounds(384, 358, 110, 24);
}

// An id of 0 or less gives the import title whatever the mode; the check-in mode matters for an
// existing binary alone.
std::wstring OvImportBinaryDialog::Title(int32_t binaryId, bool checkInMode)
{
    if (binaryId <= 0)
        return Translate(L"Import binary");
    return Translate(checkInMode ? L"Check in asset" : L"Update asset");
}

// Brings the widgets in line with the three toggles; to be called after a toggle changes,
// including by code that sets it silently. Disabling a field does not clear it, so a file chosen
// earlier is back when its section is ticked again.
void OvImportBinaryDialog::ApplyEnabling()
{
    const bool edit = mEditToggle.getToggleState();
    const bool exchange = mExchangeToggle.getToggleState();
    // "Same file" makes sense with both sections ticked, so it is cleared before its state is read
    // below. If the user unticks the editable section while it is on, it goes off and the separate
    // exchange fields become enabled, since same is then false.
    if (!(edit && exchange) && mSameFileToggle.getToggleState())
        mSameFileToggle.setToggleState(false, juce::dontSendNotification);
    const bool same = mSameFileToggle.getToggleState();
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mEditGroup, &mEditFileNameLabel, &mEditFileNameEditor, &mChooseEditButton, &mEditPathCaption,
             &mEditPathLabel, &mFileTypeLabel})
        c->setEnabled(edit);
    mFileTypeCombo.setEnabled(edit && mBinaryId == 0);
    // The stage takes two conditions: a ticked editable section and the user's right to choose
    // stages.
    mStageCombo.setEnabled(edit && DAMMayChooseBinaryStage());
    mSameFileToggle.setEnabled(edit && exchange);
    mExchangeGroup.setEnabled(exchange);
    // With one file for both roles there is no separate exchange file to pick, so these fields are
    // disabled although the section is ticked.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mExFileNameLabel, &mExFileNameEditor,
                                                                       &mChooseExButton, &mExPathCaption, &mExPathLabel})
        c->setEnabled(exchange && !same);
}

// Keeps the stored path and the two widgets that show it in step, so a file should be changed
// through this method. An empty path clears all three. Validate and Save work with the stored
// path, not with the text shown.
void OvImportBinaryDialog::SetFile(Target target, const std::wstring& path)
{
    const bool editable = target == Target::kEditable;
    (editable ? mEditableFile : mExchangeFile) = path;
    (editable ? mEditFileNameEditor : mExFileNameEditor)
        .setText(Wide(path.empty() ? std::wstring() : TernBinaryFileChooser::NameOf(path)), false);
    (editable ? mEditPathLabel : mExPathLabel)
        .setText(Wide(path.empty() ? std::wstring() : TernBinaryFileChooser::FolderOf(path)), juce::dontSendNotification);
}

// Takes over what the server knows about the binary. A file name from the server turns into a path
// through DAMLocalBinaryPath; when that fails, the section stays ticked with an empty path and
// Validate will ask for a file.
void OvImportBinaryDialog::FillFromBinary()
{
    SCGetBinaryInfo command;
    command.SetBinaryId(mBinaryId);
    command.SetVersion(-1);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // reported by the call; the fields stay empty
    mNameEditor.setText(Wide(command.GetAssetName()), false);
    // Names from the server count only as bare names inside the Binaries folder.
    std::wstring path;
    const std::wstring editableName = command.GetEditableFileName();
    if (!editableName.empty()) {
        mEditToggle.setToggleState(true, juce::dontSendNotification);
        if (mCheckInMode) {
            // Must notify synchronously: ComboBoxChanged then fills the stages of this type at
            // once, and the stage selected on the next line has to be among them.
            mFileTypeCombo.SetSelectedId(command.GetFileTypeId(), juce::sendNotificationSync);
            mStageCombo.SetSelectedId(command.GetStageId(), juce::dontSendNotification);
        }
        SetFile(Target::kEditable, DAMLocalBinaryPath(editableName, path) ? path : std::wstring());
    } else {
        mEditToggle.setToggleState(false, juce::dontSendNotification);
    }
    const std::wstring exchangeName = command.GetExchangeFileName();
    // Takes precedence over an exchange file name. If the binary has no editable file,
    // ApplyEnabling below unticks the "same file" toggle again.
    if (command.GetEditableIsExchange()) {
        mExchangeToggle.setToggleState(true, juce::dontSendNotification);
        mSameFileToggle.setToggleState(true, juce::dontSendNotification);
    } else if (!exchangeName.empty()) {
        mExchangeToggle.setToggleState(true, juce::dontSendNotification);
        SetFile(Target::kExchange, DAMLocalBinaryPath(exchangeName, path) ? path : std::wstring());
    } else {
        mExchangeToggle.setToggleState(false, juce::dontSendNotification);
    }
    ApplyEnabling();
}

// Serves both sections, which also share one remembered folder. Cancelling changes nothing,
// neither the folder nor the fields.
void OvImportBinaryDialog::ChooseFile(Target target)
{
    TernClientConfig& config = TernClientConfig::Instance();
    const std::wstring chosen = TernBinaryFileChooser::Choose(L"Choose a file to open...", config.GetLastDirForEditFile(), L"");
    if (chosen.empty())
        return;
    config.SetLastDirForEditFile(TernBinaryFileChooser::FolderOf(chosen));
    // The file's stem is merely a suggestion for a blank name; a name already typed or loaded is
    // kept.
    if (mNameEditor.getText().trim().isEmpty())
        mNameEditor.setText(Wide(TernBinaryFileChooser::StemOf(chosen)), false);
    SetFile(target, chosen);
}

// Rebuilds the stage list for the selected file type. The old entries go first, so that no stage
// of the previous type can remain selected; with no type selected the list stays empty.
void OvImportBinaryDialog::FillStages()
{
    mStageCombo.Clear(juce::dontSendNotification);
    const int32_t typeId = mFileTypeCombo.GetSelectedId();
    if (typeId == 0)
        return;
    const auto& stages = TernGlobalData::Instance().GetBinaryStages(typeId);
    for (const TernBinaryStageData& stage : stages)
        mStageCombo.AddItem(Wide(stage.GetName()), stage.GetId());
    // A second pass, because an entry has to be in the combo before it can be selected. If several
    // stages are flagged, the last one wins; if none is, this method selects nothing and Validate
    // asks for a stage.
    for (const TernBinaryStageData& stage : stages)
        if (stage.GetField6())
            mStageCombo.SetSelectedId(stage.GetId(), juce::dontSendNotification);
}

// The dialog listens to both combos, but a change of stage needs no follow-up.
void OvImportBinaryDialog::ComboBoxChanged(TernComboBox* combo)
{
    if (combo == &mFileTypeCombo)
        FillStages();
}

// Checks from top to bottom and stops at the first failure, so the user sees one warning at a
// time. Sections that are not ticked are not checked.
bool OvImportBinaryDialog::Validate()
{
    // Trimmed for the test, so a name made of spaces counts as empty.
    if (mNameEditor.getText().trim().isEmpty()) {
        AssetWarning(L"The name cannot be empty.");
        // JUCE expects a component to be on screen when it grabs the focus.
        if (isShowing())
            mNameEditor.grabKeyboardFocus();
        return false;
    }
    if (mEditToggle.getToggleState()) {
        // The disk is asked again here, as the file may have gone since it was chosen, and an
        // empty path from FillFromBinary has to be caught.
        if (!TernBinaryFileChooser::IsExistingFile(mEditableFile)) {
            AssetWarning(L"Select editable file");
            return false;
        }
        if (mFileTypeCombo.GetSelectedId() == 0) {
            AssetWarning(L"Select file type");
            return false;
        }
        if (mStageCombo.GetSelectedId() == 0) {
            AssetWarning(L"Select stage");
            return false;
        }
    }
    // With "same file" ticked the editable file, checked above, stands for both.
    if (mExchangeToggle.getToggleState() && !mSameFileToggle.getToggleState() && !TernBinaryFileChooser::IsExistingFile(mExchangeFile)) {
        AssetWarning(L"Select exchange file");
        return false;
    }
    return true;
}

// Turns the toggles into the arguments of the import. A path whose section is unticked is kept in
// its member but sent as empty. If both sections name the same path, the exchange path stays empty
// and sameFile is set, just as if the user had ticked the toggle.
bool OvImportBinaryDialog::Save()
{
    const std::wstring name = WideOf(mNameEditor.getText());
    const std::wstring editable = mEditToggle.getToggleState() ? mEditableFile : std::wstring();
    std::wstring exchange;
    bool sameFile = false;
    if (mExchangeToggle.getToggleState()) {
        if (mSameFileToggle.getToggleState()) {
            sameFile = true;
        } else if (!editable.empty() && editable == mExchangeFile) {
            sameFile = true; // one file for both: sent once, as the editable file
        } else {
            exchange = mExchangeFile;
        }
    }
    mBinaryId = DAMImportBinary(mBinaryId, name, editable, mFileTypeCombo.GetSelectedId(), mStageCombo.GetSelectedId(),
                                exchange, mCheckInMode, sameFile);
    return mBinaryId > 0;
}

void OvImportBinaryDialog::buttonClicked(juce::Button* button)
{
    if (button == &mEditToggle || button == &mExchangeToggle || button == &mSameFileToggle) {
        // All three toggles depend on one another, so the whole state is worked out anew whichever
        // was clicked.
        ApplyEnabling();
    } else if (button == &mChooseEditButton) {
        ChooseFile(Target::kEditable);
    } else if (button == &mChooseExButton) {
        ChooseFile(Target::kExchange);
    } else if (button == &mCancelButton) {
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(0);
    } else if (button == &mOkButton) {
        const bool checkIn = mCheckInMode;
        // The order matters: Save runs once Validate has passed. A failure of either leaves the
        // dialog open.
        if (!Validate() || !Save())
            return;
        TernErrorManager::Instance().ShowNotice(Translate(checkIn ? L"Check in successful." : L"Import successful."),
                                                L"");
        // The 1 is what DAMShowImportBinaryDialog compares with to report a finished import;
        // Cancel ends with 0.
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(1);
    }
}

// Return and Escape get here because the text editors do not consume them. They go through
// buttonClicked with the matching button, so a key and a click take the same path. Returning true
// stops the key from travelling on to the parent components.
bool OvImportBinaryDialog::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey) {
        buttonClicked(&mOkButton);
        return true;
    }
    if (key == juce::KeyPress::escapeKey) {
        buttonClicked(&mCancelButton);
        return true;
    }
    return false;
}

void OvImportBinaryDialog::focusGained(FocusChangeType)
{
    // The focus the dialog gets as it opens goes on to the asset name.
    if (!mNameFocused && mNameEditor.isShowing()) {
        // Set once the name field is on screen, so an earlier focus event does not use it up.
        // After that the dialog can regain the focus without pulling the cursor back to the name.
        mNameFocused = true;
        mNameEditor.grabKeyboardFocus();
    }
}

// Runs the dialog modally and returns when it has closed; true means that the save went through,
// false that the user left without one.
bool DAMShowImportBinaryDialog(int32_t binaryId, bool checkInMode)
{
    OvImportBinaryDialog dialog(binaryId, checkInMode);
    return RunModalDialog(dialog, OvImportBinaryDialog::Title(binaryId, checkInMode), false) == 1;
}

// Opens the check-in dialog for the user who holds the binary. DAMGetBinaryInfo gives the holder's
// user id, or 0 when nobody holds it. For a logged-in user 12, a holder of 0 or 15 ends with a
// message and false, and 12 leads on to the dialog. False can therefore mean a null item, a
// refusal or a cancelled dialog.
bool DAMCheckInBinary(TernItem* binary)
{
    if (!binary)
        return false;
    const int32_t holder = DAMGetBinaryInfo(binary);
    if (holder == 0) {
        DAMShowInfo(L"The file is not checked out.");
        return false;
    }
    if (holder != TernLoginData::Instance().GetUserId()) {
        DAMShowInfo(L"The file is checked out by another user.");
        return false;
    }
    return DAMShowImportBinaryDialog(binary->GetId(), true);
}

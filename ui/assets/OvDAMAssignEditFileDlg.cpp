/*
 * Assigns an edit file and a file type to one binary on the server. The edit file is either the
 * exchange file, by the toggle, or one picked in ChooseFile, whose full path stays in mChosenFile
 * while the field shows only its name. The save button runs Validate and then Save, which sends
 * the record through SCImportBinaries and passes the resulting changes to the update manager. A
 * failure in either keeps the dialog open.
 */
#include "OvDAMAssignEditFileDlg.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvMessageBoxes.h"
#include "OvPathConv.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "TernAssetsText.h"
#include "TernBinaryFileChooser.h"
#include "TernBinaryFileType.h"
#include "TernClientConfig.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>

#include <memory>

OvDAMAssignEditFileDlg::OvDAMAssignEditFileDlg(int32_t binaryId) : mBinaryId(binaryId)
{
    mSameFileToggle.setName("opcSameFile");
    mSameFileToggle.setButtonText(AssetText(L"Use exchange file"));
    mNameLabel.setName("lblName");
    mNameLabel.setText(AssetText(L"Edit file:"), juce::dontSendNotification);
    mFileNameEditor.setName("edFileName");
    mFileNameEditor.setMultiLine(false);
    // Lets Escape and Return typed in the field pass on to the Cancel and Save shortcuts set
    // below.
    mFileNameEditor.setEscapeAndReturnKeysConsumed(false);
    mBrowseButton.setName("btBuscar");
    mBrowseButton.setButtonText("...");
    mTypeLabel.setName("new label");
    mTypeLabel.setText(AssetText(L"File type:"), juce::dontSendNotification);
    mFileTypeCombo.setName("cmbFileType");
    mCancelButton.setName("btCancelar");
    mCancelButton.setButtonText(AssetText(L"Cancel"));
    mCancelButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    mSaveButton.setName("btGuardar");
    mSaveButton.setButtonText(AssetText(L"Save"));
    mSaveButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    for (juce::Label* label : {&mNameLabel, &mTypeLabel})
        label->setEditable(false, false, false);
    for (juce::Button* button : std::initializer_list<juce::Button*>{&mSameFileToggle, &mBrowseButton, &mCancelButton,
                                                                     &mSaveButton})
        button->addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mGroup, &mSameFileToggle, &mNameLabel, &mFileNameEditor, &mBrowseButton, &mTypeLabel, &mFileTypeCombo,
             &mCancelButton, &mSaveButton})
        addAndMakeVisible(c);
    for (const TernBinaryFileType& type : LoadBinaryFileTypes())
        mFileTypeCombo.AddItem(juce::String(type.name.c_str()), type.id);
    // Setting the size calls resized(), which places the children added above.
    setSize(532, 172);
}

OvDAMAssignEditFileDlg::~OvDAMAssignEditFileDlg() = default;

void OvDAMAssignEditFileDlg::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xFFFFFFFFu)); }

void OvDAMAssignEditFileDlg::resized()
{
    mGroup.setBounds(8, 8, 520, 128);
    mSameFileToggle.setBounds(24, 32, 150, 24);
    // Labels end where their field starts: overlapping it, a label would take the
    // field's clicks there.
    mNameLabel.setBounds(24, 64, 136, 24);
    mFileNameEditor.setBounds(160, 64, 312, 24);
    mBrowseButton.setBounds(480, 64, 39, 24);
    mTypeLabel.setBounds(24, 96, 136, 24);
    mFileTypeCombo.setBounds(160, 96, 150, 24);
    mCancelButton.setBounds(296, 144, 110, 24);
    mSaveButton.setBounds(416, 144, 110, 24);
}

void OvDAMAssignEditFileDlg::ChooseFile()
{
    TernClientConfig& config = TernClientConfig::Instance();
    const std::wstring chosen =
        TernBinaryFileChooser::Choose(Translate(L"Choose a file to open..."), config.GetLastDirForEditFile(), L"");
    // An empty path means nothing was chosen: the earlier file and the remembered folder stay.
    if (chosen.empty())
        return;
    config.SetLastDirForEditFile(TernBinaryFileChooser::FolderOf(chosen));
    mChosenFile = chosen;
    mFileNameEditor.setText(juce::String(TernBinaryFileChooser::NameOf(chosen).c_str()), false);
}

bool OvDAMAssignEditFileDlg::Validate()
{
    if (!mSameFileToggle.getToggleState()) {
        // An emptied field counts as no file even while mChosenFile still holds a path. The file
        // has to exist at this moment too, as it may have gone since it was chosen.
        if (mFileNameEditor.isEmpty() || !TernBinaryFileChooser::IsExistingFile(mChosenFile)) {
            AssetWarning(L"Select editable file");
            return false;
        }
    }
    // Needed in both modes, as Save sends the type either way.
    if (mFileTypeCombo.GetSelectedId() == 0) {
        AssetWarning(L"Select file type");
        return false;
    }
    return true;
}

// True only when the server call went through and gave back a binary with a positive id.
bool OvDAMAssignEditFileDlg::Save()
{
    SDInfoBinaries record;
    record.SetBinaryId(mBinaryId);
    record.SetFileTypeId(mFileTypeCombo.GetSelectedId());
    record.SetOpenedForBinary(false);
    if (mSameFileToggle.getToggleState()) {
        record.SetImportFiles(true, nullptr, nullptr, nullptr);
    } else {
        std::unique_ptr<OvFile> file;
        try {
            // An exception is only logged; file then stays null and the test below ends the save
            // before anything is sent.
            file = LxRepositorioLocal(TernUserRepositoryPath()).OpenFile(mChosenFile);
        } catch (const std::exception& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Assign edit file: " << Utf8ToWide(e.what());
        }
        if (!file)
            return false;
        // release() gives up the pointer, so the unique_ptr does not delete the file at the end of
        // this block.
        record.SetEditableFile(file.release());
    }
    SCImportBinaries command;
    command.AddBinary(record);
    command.SetGivenVersion(false);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return false;
    SDInfoBinaries result;
    // The order matters: GetBinary fills result, so its id is read last. No binary, or an id of 0,
    // gives false, yet the update group is still applied below.
    const bool saved = command.GetBinaryCount() > 0 && command.GetBinary(0, result) && result.GetBinaryId() > 0;
    // Both branches announce the changed binary to the item views.
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    return saved;
}

void OvDAMAssignEditFileDlg::buttonClicked(juce::Button* button)
{
    if (button == &mSameFileToggle) {
        // JUCE has already flipped the toggle when it reports the click, so this is the new state.
        // Switching on empties the field but leaves mChosenFile as it is.
        const bool on = mSameFileToggle.getToggleState();
        if (on)
            mFileNameEditor.clear();
        mFileNameEditor.setEnabled(!on);
        mBrowseButton.setEnabled(!on);
    } else if (button == &mBrowseButton) {
        ChooseFile();
    } else if (button == &mCancelButton) {
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(0);
    } else if (button == &mSaveButton) {
        // Save runs only on valid input. Saving and cancelling both end the dialog with 0, so its
        // result does not tell them apart.
        if (Validate() && Save())
            if (OvDialogManager* manager = GetDialogManager())
                manager->EndDialog(0);
    }
}

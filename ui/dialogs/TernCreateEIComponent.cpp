/*
 * Builds the create-EI form and keeps its three dependent inputs in step: the chosen type decides
 * which schemas are listed, and type and target page together decide the proposed name. The
 * constructor fills the type box from the server; after that, ComboBoxChanged drives both reloads.
 * SetTarget has to come before a name can be proposed, since a null document stops
 * UpdateDefaultName. Clicks and keys meet in buttonClicked, where OK passes through Validate and
 * Refusal before the dialog ends.
 */
#include "TernCreateEIComponent.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "SCMasterDataCommands.h"
#include "TernErrorManager.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "document/TernItemHelpers.h"

namespace {


juce::String Tr(const wchar_t* english) { return juce::String(Translate(english).c_str()); }

void SetUpLabel(juce::Label& label, const wchar_t* text)
{
    label.setText(Tr(text), juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false, false, false);
}

} // namespace

// JUCE offers a key that was not consumed to the parent component next, so returning false lets
// Return climb to the dialog's own keyPressed.
bool TernCreateEIComponent::ComboBoxNoReturnKey::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
        return false;
    return TernComboBox::keyPressed(key);
}

TernCreateEIComponent::TernCreateEIComponent()
{
    mTemplateToggle.setName("template check");
    SetUpLabel(mNameLabel, L"Name:");
    SetUpLabel(mSchemaLabel, L"XML schema:");
    SetUpLabel(mTypeLabel, L"Type:");
    SetUpLabel(mTemplateLabel, L"Is template:");
    mNameEditor.setMultiLine(false);
    mNameEditor.setEscapeAndReturnKeysConsumed(false); // they belong to the buttons
    for (ComboBoxNoReturnKey* combo : {&mSchemaCombo, &mTypeCombo}) {
        combo->SetSorted(true);
        combo->AddListener(this);
    }
    mOkButton.setButtonText(Tr(L"Ok"));
    mCancelButton.setButtonText(Tr(L"Cancel"));
    // The casts give the braced list one element type, which the loop needs because the buttons
    // are of different classes. The toggle's clicks arrive in buttonClicked too but match no
    // branch there; IsTemplate reads its state when asked.
    for (juce::Button* button : {static_cast<juce::Button*>(&mOkButton), static_cast<juce::Button*>(&mCancelButton),
                                 static_cast<juce::Button*>(&mTemplateToggle)})
        button->addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mNameEditor, &mNameLabel, &mSchemaLabel, &mSchemaCombo, &mTypeLabel, &mTypeCombo, &mTemplateToggle,
             &mTemplateLabel, &mOkButton, &mCancelButton})
        addAndMakeVisible(c);

    LoadTypes();
    mSchemaCombo.Clear(juce::sendNotificationAsync);
    // Covers a type box that already has a selection after filling; id 0 means that nothing is
    // chosen.
    if (mTypeCombo.GetSelectedId() != 0)
        LoadSchemas(mTypeCombo.GetSelectedId());
    // Comes last because setSize calls resized at once, which places the children added above.
    setSize(400, 200);
}

TernCreateEIComponent::~TernCreateEIComponent() = default;

void TernCreateEIComponent::resized()
{
    mNameLabel.setBounds(8, 16, 120, 24);
    mNameEditor.setBounds(144, 16, 180, 24);
    mTypeLabel.setBounds(8, 48, 120, 24);
    mTypeCombo.setBounds(144, 48, 180, 24);
    mSchemaLabel.setBounds(8, 80, 120, 24);
    mSchemaCombo.setBounds(144, 80, 180, 24);
    mTemplateLabel.setBounds(8, 112, 120, 24);
    mTemplateToggle.setBounds(144, 112, 180, 24);
    mOkButton.setBounds(144, 160, 72, 24);
    mCancelButton.setBounds(248, 160, 72, 24);
}

// The three fields are stored first because UpdateDefaultName reads them. A later call with
// another page replaces a name that is still the generated one, but not a typed one.
void TernCreateEIComponent::SetTarget(const host::UIDRef& document, int32_t pageId, const std::wstring& pageName)
{
    mTargetDocument = document;
    mTargetPageId = pageId;
    mTargetPageName = pageName;
    UpdateDefaultName();
}

std::wstring TernCreateEIComponent::GetName() const { return mNameEditor.getText().toWideCharPointer(); }
int32_t TernCreateEIComponent::GetTypeId() const { return mTypeCombo.GetSelectedId(); }
int32_t TernCreateEIComponent::GetSchemaId() const { return mSchemaCombo.GetSelectedId(); }
bool TernCreateEIComponent::IsTemplate() const { return mTemplateToggle.getToggleState(); }

// A failed call leaves the box empty, so GetTypeId stays 0 and OK is refused. The comparison is
// strict: with the limit at 100, type 100 is skipped and type 101 is offered.
void TernCreateEIComponent::LoadTypes()
{
    SCGetEITypes command;
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // reported by the call
    for (int i = 0; i < command.GetRecordCount(); ++i) {
        SDEIType type;
        if (command.GetRecord(i, type) && type.GetEiTypeId() > tern::eitype::kHighestInternal)
            mTypeCombo.AddItem(juce::String(type.GetName().c_str()), type.GetEiTypeId(), 0);
    }
}

// Appends to the schema box without emptying it, so callers clear the box first; otherwise the
// schemas of two types would mix.
void TernCreateEIComponent::LoadSchemas(int32_t typeId)
{
    SCGetSchemas command;
    command.SetSchemaId(typeId); // slot 0: the EI type whose schemas are asked
    command.SetSchemaUserId(TernLoginData::Instance().GetUserId());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // reported by the call
    bool hasDefault = false;
    for (int i = 0; i < command.GetRecordCount(); ++i) {
        SDSchema schema;
        if (!command.GetRecord(i, schema))
            continue;
        mSchemaCombo.AddItem(juce::String(schema.GetName().c_str()), schema.GetSchemaId(), 0);
        // The default is selected only if it was among the records. With records 7 and 9, a
        // default of 9 is selected, while a default of 5 leaves the choice to the user.
        hasDefault = hasDefault || schema.GetSchemaId() == command.GetResult1();
    }
    if (hasDefault)
        mSchemaCombo.SetSelectedId(command.GetResult1(), juce::sendNotificationAsync);
}

// Changes of the schema box are dropped here. Without that test, picking a schema, or the
// selection LoadSchemas makes, would clear the list again.
void TernCreateEIComponent::ComboBoxChanged(TernComboBox* combo)
{
    if (combo != &mTypeCombo)
        return;
    mSchemaCombo.Clear(juce::sendNotificationAsync);
    if (mTypeCombo.GetSelectedId() != 0)
        LoadSchemas(mTypeCombo.GetSelectedId());
    UpdateDefaultName();
}

// Overwrites the name only while it is empty or equal to the last proposal. If the last proposal
// was "Text_1_p3", that text is replaced on a type change, whereas "Logo" stays.
void TernCreateEIComponent::UpdateDefaultName()
{
    const std::wstring text = GetName();
    if ((!text.empty() && text != mLastGeneratedName) || mTargetDocument.IsNull())
        return; // a name the user typed stays
    const int32_t typeId = mTypeCombo.GetSelectedId();
    const std::wstring typeName = typeId != 0 ? mTypeCombo.GetText().toWideCharPointer() : std::wstring();
    // The proposal is remembered before it is shown, so that the next call recognises the editor's
    // text as generated. The false keeps setText from sending a change message.
    mLastGeneratedName = TernMakeEiName(mTargetDocument, typeName, typeId, mTargetPageId, mTargetPageName);
    mNameEditor.setText(juce::String(mLastGeneratedName.c_str()), false);
}

const wchar_t* TernCreateEIComponent::Refusal() const
{
    // Trimming serves this test only; GetName returns the text as typed, with any surrounding
    // spaces.
    if (mNameEditor.getText().trim().isEmpty())
        return L"The name can't be empty.";
    if (GetSchemaId() == 0)
        return L"You must select the schema.";
    if (GetTypeId() == 0)
        return L"You must select the type.";
    return nullptr;
}

bool TernCreateEIComponent::Validate()
{
    const wchar_t* refusal = Refusal();
    if (refusal)
        TernErrorManager::Instance().ShowWarning(Translate(L"Create EI"), Translate(refusal));
    return refusal == nullptr;
}

// Both keys go through buttonClicked, so they follow the same path as a click. Return counts as
// handled even when Validate refuses, and the dialog then stays open.
bool TernCreateEIComponent::keyPressed(const juce::KeyPress& key)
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

void TernCreateEIComponent::buttonClicked(juce::Button* button)
{
    OvDialogManager* manager = GetDialogManager();
    if (button == &mCancelButton) {
        if (manager)
            manager->EndDialog(0);
    } else if (button == &mOkButton) {
        // Validate stands first, so the warning appears even when no dialog manager is set.
        if (Validate() && manager)
            manager->EndDialog(1);
    }
}

#include "TernPathPropertyComponent.h"

#include "TernFilterOperators.h"

namespace {

juce::File PathFileOf(const juce::String& text)
{
    // A relative or empty text names no file rather than one under the working folder.
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

} // namespace

TernPathPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernPathPropertyComponent& row,
                                                                             bool filterMode)
    : mRow(row),
      mChooser(juce::String(), PathFileOf(juce::String(row.GetProperty().GetTextValue().c_str())), false, true, false,
               "*.*", juce::String(), juce::String())
{
    mChooser.setEnabled(row.GetProperty().IsEditable());
    mChooser.addListener(this);
    addAndMakeVisible(mChooser);
    if (filterMode)
        AddOperator(ternfilter::kPathBits, &mChooser, nullptr);
    mAccepted = GetPathText();
}

TernPathPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mChooser.removeListener(this); }

juce::String TernPathPropertyComponent::InternalWrapperComponent::GetPathText() const
{
    return mChooser.getCurrentFileText();
}

void TernPathPropertyComponent::InternalWrapperComponent::resized()
{
    mChooser.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernPathPropertyComponent::InternalWrapperComponent::filenameComponentChanged(juce::FilenameComponent*)
{
    mRow.GetProperty().SetTextValue(GetPathText().toWideCharPointer());
    mRow.NotifyListeners();
}

TernPathPropertyComponent::TernPathPropertyComponent(const TernProperty& property, bool filterMode)
    : TernPropertyComponent(property, 22)
{
    mWrapper = std::make_unique<InternalWrapperComponent>(*this, filterMode);
    SetEditorHolder(mWrapper.get());
}

TernPathPropertyComponent::~TernPathPropertyComponent() = default;

void TernPathPropertyComponent::StoreValue() { GetProperty().SetTextValue(mWrapper->GetPathText().toWideCharPointer()); }

bool TernPathPropertyComponent::IsModified() const { return mWrapper->GetPathText() != mWrapper->mAccepted; }

void TernPathPropertyComponent::AcceptValue() { mWrapper->mAccepted = mWrapper->GetPathText(); }

void TernPathPropertyComponent::RevertValue()
{
    // Listeners hear of the revert later, as of a user's change.
    mWrapper->mChooser.setCurrentFile(PathFileOf(mWrapper->mAccepted), false, juce::sendNotificationAsync);
    StoreValue();
    AcceptValue();
}

void TernPathPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    mWrapper->mChooser.setCurrentFile(PathFileOf(juce::String(text.c_str())), false, juce::dontSendNotification);
    AcceptValue();
    StoreValue();
}

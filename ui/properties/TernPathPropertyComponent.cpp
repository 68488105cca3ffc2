#include "TernPathPropertyComponent.h"

#include "TernFilterOperators.h"
#include "TernOperatorFilterComponent.h"

namespace {

juce::File FileOf(const juce::String& text)
{
    // A relative or empty text names no file rather than one under the working folder.
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

} // namespace

TernPathPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernPathPropertyComponent& row,
                                                                             bool filterMode)
    : mRow(row),
      mChooser(juce::String(), FileOf(juce::String(row.GetProperty().GetTextValue().c_str())), false, true, false,
               "*.*", juce::String(), juce::String())
{
    mChooser.setEnabled(row.GetProperty().IsEditable());
    mChooser.addListener(this);
    addAndMakeVisible(mChooser);
    if (filterMode) {
        mOperator = std::make_unique<TernOperatorFilterComponent>(ternfilter::kPathBits, &mChooser, nullptr);
        addAndMakeVisible(*mOperator);
    }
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
    if (mOperator)
        mOperator->LayOut();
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

int32_t TernPathPropertyComponent::GetFilterOperator() const
{
    return mWrapper->mOperator ? mWrapper->mOperator->GetOperator() : 0;
}

void TernPathPropertyComponent::SetFilterOperator(int32_t id)
{
    if (mWrapper->mOperator)
        mWrapper->mOperator->SetOperator(id, juce::sendNotificationAsync);
}

void TernPathPropertyComponent::StoreValue() { GetProperty().SetTextValue(mWrapper->GetPathText().toWideCharPointer()); }

bool TernPathPropertyComponent::IsModified() const { return mWrapper->GetPathText() != mWrapper->mAccepted; }

void TernPathPropertyComponent::AcceptValue() { mWrapper->mAccepted = mWrapper->GetPathText(); }

void TernPathPropertyComponent::RevertValue()
{
    // Listeners hear of the revert later, as of a user's change.
    mWrapper->mChooser.setCurrentFile(FileOf(mWrapper->mAccepted), false, juce::sendNotificationAsync);
    AcceptValue();
}

void TernPathPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    mWrapper->mChooser.setCurrentFile(FileOf(juce::String(text.c_str())), false, juce::dontSendNotification);
    AcceptValue();
    StoreValue();
}

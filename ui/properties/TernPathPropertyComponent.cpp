/*
 * Edits a path property through a folder chooser. A user's choice comes in through
 * filenameComponentChanged, which stores the text and tells the listeners, whereas SetValueText
 * changes the chooser silently and stores the text itself. Both read the text back from the
 * chooser, so the property holds what the row shows.
 */
#include "TernPathPropertyComponent.h"

#include "TernFilterOperators.h"

namespace {

juce::File PathFileOf(const juce::String& text)
{
    // A relative or empty text names no file rather than one under the working folder.
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

} // namespace

// The three flags make the chooser one for existing folders, picked by browsing and not typed. The
// listener is added after the initial path is in place.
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
}

TernPathPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mChooser.removeListener(this); }

juce::String TernPathPropertyComponent::InternalWrapperComponent::GetPathText() const
{
    return mChooser.getCurrentFileText();
}

void TernPathPropertyComponent::InternalWrapperComponent::resized()
{
    // The chooser first gets the whole area; in filter mode the operator's layout then narrows it,
    // so this order matters.
    mChooser.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernPathPropertyComponent::InternalWrapperComponent::filenameComponentChanged(juce::FilenameComponent*)
{
    // The value is stored before the listeners are told, so they find the new text in the
    // property.
    mRow.GetProperty().SetTextValue(GetPathText().toWideCharPointer());
    mRow.NotifyListeners();
}

TernPathPropertyComponent::TernPathPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernPathPropertyComponent::StoreValue()
{
    GetProperty().SetTextValue(GetWrapper().GetPathText().toWideCharPointer());
}

juce::String TernPathPropertyComponent::ShownValue() const { return GetWrapper().GetPathText(); }

void TernPathPropertyComponent::ShowValue(const juce::String& value)
{
    // Listeners hear of a revert later, as of a user's change.
    GetWrapper().mChooser.setCurrentFile(PathFileOf(value), false, juce::sendNotificationAsync);
}

void TernPathPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    // With no notification, filenameComponentChanged does not run, hence the explicit StoreValue
    // below. A relative text such as "docs" selects no file and is not stored as given.
    GetWrapper().mChooser.setCurrentFile(PathFileOf(juce::String(text.c_str())), false, juce::dontSendNotification);
    AcceptValue();
    StoreValue();
}

/*
 * Shows a text property in one editor and writes the edited text back. The row's constructor makes
 * the wrapper, which fills its editor from the property; Return or lost focus then runs Finish,
 * which stores the text and tells the listeners. SetValueText is the path for values set by code:
 * it stores and accepts the text without calling NotifyListeners itself.
 */
#include "TernTextPropertyComponent.h"

#include "TernFilterOperators.h"

namespace {

juce::String TextRowInitialText(const TernProperty& property)
{
    switch (property.GetType()) {
    case TernProperty::kText:
        return juce::String(property.GetTextValue().c_str());
    case TernProperty::kUtf8Text:
        // UTF-8 text travels in the property's date value, and its byte length is passed along, so
        // no terminator is needed.
        return juce::String::fromUTF8(property.GetDateValue().data(), static_cast<int>(property.GetDateValue().size()));
    default:
        return juce::String();
    }
}

} // namespace

TernTextPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernTextPropertyComponent& row,
                                                                             bool filterMode)
    : mRow(row)
{
    const TernProperty& property = row.GetProperty();
    mEditor.addListener(this);
    if (!property.IsSingleLine()) {
        mEditor.setMultiLine(true, true);
        mEditor.setReturnKeyStartsNewLine(true);
    }
    // Filling the editor without a notification keeps this from counting as an edit.
    mEditor.setText(TextRowInitialText(property), juce::dontSendNotification);
    mEditor.setEnabled(property.IsEditable());
    addAndMakeVisible(mEditor);
    if (filterMode)
        AddOperator(ternfilter::kTextBits, &mEditor, nullptr);
}

TernTextPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mEditor.removeListener(this); }

void TernTextPropertyComponent::InternalWrapperComponent::resized()
{
    mEditor.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernTextPropertyComponent::InternalWrapperComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // In a multi-line editor Return starts a new line, so only lost focus finishes the edit there.
    if (!editor.isMultiLine())
        Finish();
}

void TernTextPropertyComponent::InternalWrapperComponent::textEditorFocusLost(juce::TextEditor&) { Finish(); }

void TernTextPropertyComponent::InternalWrapperComponent::Finish()
{
    // The store comes first because listeners read the property, which must already hold the new
    // text.
    mRow.StoreValue();
    mRow.NotifyListeners();
}

TernTextPropertyComponent::TernTextPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernTextPropertyComponent::StoreValue()
{
    TernProperty& property = GetProperty();
    const juce::String text = GetWrapper().mEditor.getText();
    // A property of any other type keeps its value, whatever the editor shows.
    if (property.GetType() == TernProperty::kText)
        property.SetTextValue(text.toWideCharPointer());
    else if (property.GetType() == TernProperty::kUtf8Text)
        property.SetDateValue(text.toStdString());
}

juce::String TernTextPropertyComponent::ShownValue() const { return GetWrapper().mEditor.getText(); }

void TernTextPropertyComponent::ShowValue(const juce::String& value)
{
    GetWrapper().mEditor.setText(value, juce::dontSendNotification);
}

void TernTextPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    GetWrapper().mEditor.setText(juce::String(text.c_str()), juce::dontSendNotification);
    StoreValue();
    // Accepting after the change makes the new text the one RevertValue returns to, and IsModified
    // is false afterwards.
    AcceptValue();
}

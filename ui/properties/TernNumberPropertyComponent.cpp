/*
 * Edits an integer or decimal property in a text field, with a second field in filter mode. The
 * decimal flag of the row selects the input filter, the formatting and the property setters alike.
 * Return or loss of focus leads to Finish, which stores the field concerned. StoreValue instead
 * takes over all fields at once, without telling the listeners.
 */
#include "TernNumberPropertyComponent.h"

#include "JuceDecimalFilter.h"
#include "JuceIntegerFilter.h"
#include "TernFilterOperators.h"

#include <locale>
#include <sstream>

namespace {

void SetUpNumberEditor(juce::TextEditor& editor, bool decimal)
{
    // The editor owns its filter (the true argument), so each editor needs a new one.
    if (decimal)
        editor.setInputFilter(new JuceDecimalFilter(), true);
    else
        editor.setInputFilter(new JuceIntegerFilter(), true);
}

} // namespace

TernNumberPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernNumberPropertyComponent& row,
                                                                               bool filterMode)
    : mRow(row)
{
    SetUpNumberEditor(mEditor, row.mDecimal);
    mEditor.setText(row.ValueAsText(), juce::dontSendNotification);
    mEditor.setEnabled(row.GetProperty().IsEditable());
    mEditor.addListener(this);
    addAndMakeVisible(mEditor);
    if (filterMode) {
        mSecond = std::make_unique<juce::TextEditor>();
        SetUpNumberEditor(*mSecond, row.mDecimal);
        mSecond->addListener(this);
        addAndMakeVisible(*mSecond);
        AddOperator(ternfilter::kNumberBits, &mEditor, mSecond.get());
    }
}

TernNumberPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent()
{
    mEditor.removeListener(this);
    if (mSecond)
        mSecond->removeListener(this);
}

void TernNumberPropertyComponent::InternalWrapperComponent::resized()
{
    mEditor.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernNumberPropertyComponent::InternalWrapperComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    Finish(editor);
}

void TernNumberPropertyComponent::InternalWrapperComponent::textEditorFocusLost(juce::TextEditor& editor)
{
    Finish(editor);
}

void TernNumberPropertyComponent::InternalWrapperComponent::Finish(juce::TextEditor& editor)
{
    // Outside filter mode mSecond is null and never matches, so the text goes to the first value.
    // A change of the second value is stored without notifying the listeners.
    if (&editor == mSecond.get()) {
        mRow.StoreSecond(editor.getText());
        return;
    }
    mRow.StoreFirst(editor.getText());
    mRow.NotifyListeners();
}

TernNumberPropertyComponent::TernNumberPropertyComponent(const TernProperty& property, bool filterMode, bool decimal)
    : TernWrappedPropertyComponent(property, 22), mDecimal(decimal)
{
    // Called in the body, when mDecimal is already set, because the wrapper reads it to choose the
    // filter and format the value.
    MakeWrapper(filterMode);
}

juce::String TernNumberPropertyComponent::ValueAsText() const
{
    if (!mDecimal)
        return juce::String(GetProperty().GetIntValue());
    std::ostringstream out;
    // The classic locale keeps "." as the decimal point whatever the global locale is, which is
    // what getDoubleValue reads back.
    out.imbue(std::locale::classic());
    out << GetProperty().GetDoubleValue();
    return juce::String(out.str());
}

void TernNumberPropertyComponent::StoreFirst(const juce::String& text)
{
    // JUCE reads text without a number as 0, so an emptied field stores 0.
    if (mDecimal)
        GetProperty().SetDoubleValue(text.getDoubleValue());
    else
        GetProperty().SetIntValue(text.getIntValue());
}

void TernNumberPropertyComponent::StoreSecond(const juce::String& text)
{
    if (mDecimal)
        GetProperty().SetSecondDoubleValue(text.getDoubleValue());
    else
        GetProperty().SetSecondIntValue(text.getIntValue());
}

void TernNumberPropertyComponent::StoreValue()
{
    StoreFirst(GetWrapper().mEditor.getText());
    if (GetWrapper().mSecond)
        StoreSecond(GetWrapper().mSecond->getText());
}

// The raw text of the field, so typing that has not been stored yet counts too.
juce::String TernNumberPropertyComponent::ShownValue() const { return GetWrapper().mEditor.getText(); }

void TernNumberPropertyComponent::ShowValue(const juce::String& value)
{
    GetWrapper().mEditor.setText(value, juce::dontSendNotification);
}

void TernNumberPropertyComponent::SetValueText(const std::wstring& text, const std::wstring& text2)
{
    GetWrapper().mEditor.setText(juce::String(text.c_str()), juce::dontSendNotification);
    // At this point the second field still holds its old text, which StoreValue stores as well.
    // The second value therefore has to be stored again once its new text is set.
    StoreValue();
    if (GetWrapper().mSecond) {
        GetWrapper().mSecond->setText(juce::String(text2.c_str()), juce::dontSendNotification);
        StoreSecond(GetWrapper().mSecond->getText());
    }
    AcceptValue();
}

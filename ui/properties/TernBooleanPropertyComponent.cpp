/*
 * Shows a boolean property as a toggle and carries its value between the property, the toggle and
 * the text of a filter condition. A click writes the property and then tells the listeners. Values
 * that come from code set the toggle without a notification, so they do not return through
 * buttonClicked as if the user had clicked.
 */
#include "TernBooleanPropertyComponent.h"

#include "TernEditorText.h"
#include "TernFilterOperators.h"

TernBooleanPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernBooleanPropertyComponent& row,
                                                                                bool filterMode)
    : mRow(row)
{
    const TernProperty& property = row.GetProperty();
    mToggle.setToggleState(property.GetBoolValue(), juce::dontSendNotification);
    mToggle.setEnabled(property.IsEditable());
    // The rows are white whatever the host's scheme: the box and its tick are drawn dark.
    mToggle.setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    mToggle.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour(0xFF707070));
    mToggle.setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    mToggle.addListener(this);
    addAndMakeVisible(mToggle);
    if (filterMode)
        AddOperator(ternfilter::kBooleanBits, &mToggle, nullptr);
}

// The body runs before the members are destroyed, so the toggle still exists when the listener is
// taken off.
TernBooleanPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mToggle.removeListener(this); }

void TernBooleanPropertyComponent::InternalWrapperComponent::resized()
{
    mToggle.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernBooleanPropertyComponent::InternalWrapperComponent::buttonClicked(juce::Button*)
{
    // The property is written first, so that a listener reading it already finds the new state.
    mRow.GetProperty().SetBoolValue(mToggle.getToggleState());
    mRow.NotifyListeners();
}

TernBooleanPropertyComponent::TernBooleanPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernBooleanPropertyComponent::StoreValue() { GetProperty().SetBoolValue(GetWrapper().mToggle.getToggleState()); }

bool TernBooleanPropertyComponent::ShownValue() const { return GetWrapper().mToggle.getToggleState(); }

void TernBooleanPropertyComponent::ShowValue(const bool& value)
{
    GetWrapper().mToggle.setToggleState(value, juce::dontSendNotification);
}

void TernBooleanPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    bool value = false;
    // An empty text skips the parsing and leaves `value` false, which clears the toggle. A text
    // that ReadWholeBool refuses changes neither the toggle nor the property, but AcceptValue
    // still runs.
    if (text.empty() || terneditor::ReadWholeBool(text, value)) {
        GetWrapper().mToggle.setToggleState(value, juce::dontSendNotification);
        GetProperty().SetBoolValue(value);
    }
    AcceptValue();
}

/*
 * Edits a date property through a date widget, converting between the property's text and
 * juce::Time. ShowText carries a text into the widget and GetDateText brings it out in ISO form;
 * time 0 stands for no date both ways. DateChanged writes the new text to the property before it
 * tells the listeners.
 */
#include "TernDatePropertyComponent.h"

#include "OvDateUtils.h"
#include "OvUTF8Conv.h"
#include "TernFilterOperators.h"

TernDatePropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernDatePropertyComponent& row,
                                                                             bool filterMode)
    : mRow(row)
{
    const TernProperty& property = row.GetProperty();
    mDate.setColour(juce::Label::outlineColourId, juce::Colours::white);
    mDate.setWantsKeyboardFocus(true);
    // The widget is filled before the listener is added, so the first value cannot come back
    // through DateChanged as an edit.
    ShowText(property.GetDateValue());
    mDate.setEnabled(property.IsEditable());
    mDate.AddListener(this);
    addAndMakeVisible(mDate);
    if (filterMode)
        AddOperator(ternfilter::kDateBits, &mDate, nullptr);
}

TernDatePropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mDate.RemoveListener(this); }

void TernDatePropertyComponent::InternalWrapperComponent::ShowText(const std::string& text)
{
    const time_t date = text.empty() ? 0 : ParseDate(text, true);
    // time_t counts seconds here and juce::Time milliseconds: 86400 becomes 86400000. The cast
    // comes before the multiplication so that it is done in 64 bits.
    mDate.SetDate(juce::Time(static_cast<juce::int64>(date) * 1000));
}

std::string TernDatePropertyComponent::InternalWrapperComponent::GetDateText() const
{
    const juce::Time date = mDate.GetDate();
    if (date.toMilliseconds() == 0)
        return std::string(); // no date: no text (never the date of time 0)
    // JUCE counts months from 0, so January arrives as 0 and is passed on as 1.
    return FormatDateISO(date.getYear(), date.getMonth() + 1, date.getDayOfMonth());
}

void TernDatePropertyComponent::InternalWrapperComponent::resized()
{
    mDate.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernDatePropertyComponent::InternalWrapperComponent::DateChanged(OvJuceDateComponent*)
{
    mRow.GetProperty().SetDateValue(GetDateText());
    mRow.NotifyListeners();
}

TernDatePropertyComponent::TernDatePropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernDatePropertyComponent::StoreValue() { GetProperty().SetDateValue(GetWrapper().GetDateText()); }

std::string TernDatePropertyComponent::ShownValue() const { return GetWrapper().GetDateText(); }

void TernDatePropertyComponent::ShowValue(const std::string& value) { GetWrapper().ShowText(value); }

void TernDatePropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    // The property receives the text read back from the widget and not the one passed in, so it
    // ends up in the form GetDateText produces.
    GetWrapper().ShowText(WideToUtf8(text));
    StoreValue(); // an empty text empties the date text too
    AcceptValue();
}

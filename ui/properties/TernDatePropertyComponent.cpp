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
    ShowText(property.GetDateValue());
    mDate.setEnabled(property.IsEditable());
    mDate.AddListener(this);
    addAndMakeVisible(mDate);
    if (filterMode)
        AddOperator(ternfilter::kDateBits, &mDate, nullptr);
    mAccepted = GetDateText();
}

TernDatePropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mDate.RemoveListener(this); }

void TernDatePropertyComponent::InternalWrapperComponent::ShowText(const std::string& text)
{
    const time_t date = text.empty() ? 0 : ParseDate(text, true);
    mDate.SetDate(juce::Time(static_cast<juce::int64>(date) * 1000));
}

std::string TernDatePropertyComponent::InternalWrapperComponent::GetDateText() const
{
    const juce::Time date = mDate.GetDate();
    if (date.toMilliseconds() == 0)
        return std::string(); // no date: no text (never the date of time 0)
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
    : TernPropertyComponent(property, 22)
{
    mWrapper = std::make_unique<InternalWrapperComponent>(*this, filterMode);
    SetEditorHolder(mWrapper.get());
}

TernDatePropertyComponent::~TernDatePropertyComponent() = default;

void TernDatePropertyComponent::StoreValue() { GetProperty().SetDateValue(mWrapper->GetDateText()); }

bool TernDatePropertyComponent::IsModified() const { return mWrapper->GetDateText() != mWrapper->mAccepted; }

void TernDatePropertyComponent::AcceptValue() { mWrapper->mAccepted = mWrapper->GetDateText(); }

void TernDatePropertyComponent::RevertValue()
{
    mWrapper->ShowText(mWrapper->mAccepted);
    StoreValue();
    AcceptValue();
}

void TernDatePropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    mWrapper->ShowText(WideToUtf8(text));
    StoreValue(); // an empty text empties the date text too
    AcceptValue();
}

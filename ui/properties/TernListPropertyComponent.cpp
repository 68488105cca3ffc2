/*
 * Shows one integer property as a combo box and writes the chosen entry back. The wrapper fills
 * the combo once, on construction, and from then on translates between property values and combo
 * item ids in SelectValue and GetChoiceValue. A choice by the user goes from the combo through
 * comboBoxChanged into the property and on to the listeners. Values set by code take the silent
 * path through SelectValue.
 */
#include "TernListPropertyComponent.h"

#include "TernEditorText.h"
#include "TernFilterOperators.h"
#include "TernGlobalData.h"
#include "TernPropertyLookAndFeel.h"

TernListPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernListPropertyComponent& row,
                                                                             bool filterMode)
    : mRow(row)
{
    const TernProperty& property = row.GetProperty();
    mCombo.setEditableText(false);
    mCombo.setLookAndFeel(&TernPropertyLookAndFeel::Get());
    mOwnChoices = !property.GetChoices().empty();
    if (mOwnChoices) {
        for (const TernPropertyChoice& choice : property.GetChoices()) {
            // Choice id 0 becomes item 3 and id -1 becomes item 2, so both can be selected. JUCE
            // reserves item id 0 for "nothing selected", so a choice that lands on it (id -3) is
            // left out.
            const int itemId = choice.id + kOwnChoiceOffset;
            if (!choice.text.empty() && itemId != 0)
                mCombo.addItem(juce::String(choice.text.c_str()), itemId);
        }
    } else {
        for (const auto& [id, entry] : TernGlobalData::Instance().GetDefAuxDataList(property.GetChoiceListId()))
            if (!entry.text.empty() && id != 0)
                mCombo.addItem(juce::String(entry.text.c_str()), id);
    }
    SelectValue(property.GetIntValue());
    mCombo.setEnabled(property.IsEditable());
    mCombo.addListener(this);
    addAndMakeVisible(mCombo);
    if (filterMode)
        AddOperator(ternfilter::kChoiceBits, &mCombo, nullptr);
}

TernListPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent()
{
    mCombo.removeListener(this);
    mCombo.setLookAndFeel(nullptr);
}

int32_t TernListPropertyComponent::InternalWrapperComponent::GetChoiceValue() const
{
    const int id = mCombo.getSelectedId();
    // Tested before the offset is taken off; otherwise an empty selection would read as -3 with
    // own choices.
    if (id == 0)
        return 0;
    return mOwnChoices ? id - kOwnChoiceOffset : id;
}

void TernListPropertyComponent::InternalWrapperComponent::SelectValue(int32_t value)
{
    const int itemId = mOwnChoices ? value + kOwnChoiceOffset : value;
    // setSelectedId of an id without an item leaves nothing selected.
    mCombo.setSelectedId(itemId, juce::dontSendNotification);
}

void TernListPropertyComponent::InternalWrapperComponent::resized()
{
    mCombo.setBounds(getLocalBounds());
    LayOutOperator();
}

void TernListPropertyComponent::InternalWrapperComponent::comboBoxChanged(juce::ComboBox*)
{
    // Stored before the listeners run, so that they read the new value from the property.
    mRow.GetProperty().SetIntValue(GetChoiceValue());
    mRow.NotifyListeners();
}

TernListPropertyComponent::TernListPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernListPropertyComponent::StoreValue() { GetProperty().SetIntValue(GetWrapper().GetChoiceValue()); }

int32_t TernListPropertyComponent::ShownValue() const { return GetWrapper().GetChoiceValue(); }

void TernListPropertyComponent::ShowValue(const int32_t& value) { GetWrapper().SelectValue(value); }

void TernListPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    // Empty text clears the selection and so stores 0; text that is no whole integer leaves the
    // selection as it was. The value is stored from the combo, so a number without an item also
    // becomes 0.
    int32_t value = 0;
    if (text.empty())
        GetWrapper().mCombo.setSelectedId(0, juce::dontSendNotification);
    else if (terneditor::ReadWholeInt(text, value))
        GetWrapper().SelectValue(value);
    StoreValue();
    AcceptValue();
}

// The row of choice properties (type 7): a combo of the property's own choices (item id
// = choice id + 3) or, without own ones, of the server value list of its choice-list id
// (item id = entry id). The value is the chosen id, 0 with nothing chosen. A choice made
// by the user is stored and told to the listeners.
#pragma once

#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernListPropertyComponent : public TernWrappedPropertyComponent<TernListPropertyComponent, int32_t> {
public:
    // Item ids of own choices are the choice ids plus this.
    static constexpr int kOwnChoiceOffset = 3;

    class InternalWrapperComponent : public TernEditorHolder, public juce::ComboBox::Listener {
    public:
        InternalWrapperComponent(TernListPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::ComboBox& GetCombo() { return mCombo; }
        // The chosen value: the item id, less 3 with own choices; 0 with nothing chosen.
        int32_t GetChoiceValue() const;
        // Selects the item of `value` without a notification; none when it has no item.
        void SelectValue(int32_t value);
        void resized() override;

        // The widgets' notifications.
        void comboBoxChanged(juce::ComboBox* combo) override;

    private:
        friend class TernListPropertyComponent;
        TernListPropertyComponent& mRow;
        juce::ComboBox mCombo;
        bool mOwnChoices = false;
    };

    TernListPropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    int32_t ShownValue() const override;
    void ShowValue(const int32_t& value) override;
};

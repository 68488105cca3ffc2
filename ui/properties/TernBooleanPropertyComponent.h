// The row of boolean properties (type 5): a toggle without text. A click stores the
// state and tells the listeners. Value texts are "1" and "0"; any other text leaves the
// toggle as it is.
#pragma once

#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernBooleanPropertyComponent : public TernWrappedPropertyComponent<TernBooleanPropertyComponent, bool> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public juce::Button::Listener {
    public:
        InternalWrapperComponent(TernBooleanPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::ToggleButton& GetToggle() { return mToggle; }
        void resized() override;

        // The widgets' notifications.
        void buttonClicked(juce::Button* button) override;

    private:
        friend class TernBooleanPropertyComponent;
        TernBooleanPropertyComponent& mRow;
        juce::ToggleButton mToggle;
    };

    TernBooleanPropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    bool ShownValue() const override;
    void ShowValue(const bool& value) override;
};

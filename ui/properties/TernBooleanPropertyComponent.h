// The row of boolean properties (type 5): a toggle without text. A click stores the
// state and tells the listeners. Value texts are "1" and "0"; any other text leaves the
// toggle as it is.
#pragma once

#include "TernPropertyComponent.h"

class TernOperatorFilterComponent;

class TernBooleanPropertyComponent : public TernPropertyComponent {
public:
    class InternalWrapperComponent : public juce::Component, private juce::Button::Listener {
    public:
        InternalWrapperComponent(TernBooleanPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::ToggleButton& GetToggle() { return mToggle; }
        void resized() override;

    private:
        friend class TernBooleanPropertyComponent;
        void buttonClicked(juce::Button* button) override;

        TernBooleanPropertyComponent& mRow;
        juce::ToggleButton mToggle;
        std::unique_ptr<TernOperatorFilterComponent> mOperator;
        bool mAccepted = false;
    };

    TernBooleanPropertyComponent(const TernProperty& property, bool filterMode);
    ~TernBooleanPropertyComponent() override;

    int32_t GetFilterOperator() const override;
    void SetFilterOperator(int32_t id) override;
    void StoreValue() override;
    bool IsModified() const override;
    void AcceptValue() override;
    void RevertValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

    InternalWrapperComponent& GetWrapper() { return *mWrapper; }

private:
    std::unique_ptr<InternalWrapperComponent> mWrapper;
};

// The row of date properties (type 4): a date field. The property's date text is
// "%04d-%02d-%02d" of the field's local date, and empty while the field holds no date.
// A date picked by the user is stored and told to the listeners. An empty value text
// empties both the field and the property's date text.
#pragma once

#include "OvJuceDateComponent.h"
#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernDatePropertyComponent : public TernWrappedPropertyComponent<TernDatePropertyComponent, std::string> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public OvJuceDateComponent::Listener {
    public:
        InternalWrapperComponent(TernDatePropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        OvJuceDateComponent& GetDateField() { return mDate; }
        // "%04d-%02d-%02d" of the field's local date; empty without a date.
        std::string GetDateText() const;
        void resized() override;

        // The widgets' notifications.
        void DateChanged(OvJuceDateComponent* component) override;
        // The field shows the date the text names (none for an empty or unreadable one).
        void ShowText(const std::string& text);

    private:
        friend class TernDatePropertyComponent;
        TernDatePropertyComponent& mRow;
        OvJuceDateComponent mDate;
    };

    TernDatePropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    std::string ShownValue() const override;
    void ShowValue(const std::string& value) override;
};

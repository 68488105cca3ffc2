// The row of path properties (type 6): a folder chooser showing the property's text.
// A folder chosen by the user is stored and told to the listeners; a revert tells them
// too, later, as a user's change would.
#pragma once

#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernPathPropertyComponent : public TernWrappedPropertyComponent<TernPathPropertyComponent, juce::String> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public juce::FilenameComponentListener {
    public:
        InternalWrapperComponent(TernPathPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::FilenameComponent& GetChooser() { return mChooser; }
        // The chooser's current file as text.
        juce::String GetPathText() const;
        void resized() override;

        // The widgets' notifications.
        void filenameComponentChanged(juce::FilenameComponent* component) override;

    private:
        friend class TernPathPropertyComponent;
        TernPathPropertyComponent& mRow;
        juce::FilenameComponent mChooser;
    };

    TernPathPropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    juce::String ShownValue() const override;
    void ShowValue(const juce::String& value) override;
};

// The common row of integer (type 2) and decimal (type 3) properties: a text editor
// with the type's input filter; in filter mode a second one for the upper bound of
// "Between", shown only for that operator. Return or focus lost in the first editor
// stores its number (JUCE's leading-number reading) and tells the listeners, changed or
// not; the second only stores the second value. Modified compares the first editor's
// text with the accepted text, so "2.5" and "2.50" differ.
#pragma once

#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernNumberPropertyComponent : public TernWrappedPropertyComponent<TernNumberPropertyComponent, juce::String> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public juce::TextEditor::Listener {
    public:
        InternalWrapperComponent(TernNumberPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::TextEditor& GetEditor() { return mEditor; }
        // Null outside filter mode.
        juce::TextEditor* GetSecondEditor() const { return mSecond.get(); }
        void resized() override;

        // The widgets' notifications.
        void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
        void textEditorFocusLost(juce::TextEditor& editor) override;
        void Finish(juce::TextEditor& editor);

    private:
        friend class TernNumberPropertyComponent;
        TernNumberPropertyComponent& mRow;
        juce::TextEditor mEditor;
        std::unique_ptr<juce::TextEditor> mSecond;
    };

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

    bool IsDecimal() const { return mDecimal; }

protected:
    TernNumberPropertyComponent(const TernProperty& property, bool filterMode, bool decimal);

private:
    juce::String ShownValue() const override;
    void ShowValue(const juce::String& value) override;
    // The first (second) value of the property from an editor's text.
    void StoreFirst(const juce::String& text);
    void StoreSecond(const juce::String& text);
    // The property's value as the editor starts with it.
    juce::String ValueAsText() const;

    bool mDecimal;
};

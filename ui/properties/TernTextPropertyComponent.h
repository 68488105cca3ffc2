// The row of text properties (type codes 1 and 9, and of codes without an editor of their
// own): one text editor, multi-line with word wrap for a property that is not
// single-line. Type 9 values are UTF-8 in the property and wide text in the editor.
// Return in a single-line editor, and focus lost, store the text and tell the listeners,
// changed or not. In filter mode an operator combo for text stands in front.
#pragma once

#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernTextPropertyComponent : public TernWrappedPropertyComponent<TernTextPropertyComponent, juce::String> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public juce::TextEditor::Listener {
    public:
        InternalWrapperComponent(TernTextPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::TextEditor& GetEditor() { return mEditor; }
        void resized() override;

        // The widgets' notifications.
        void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
        void textEditorFocusLost(juce::TextEditor& editor) override;
        void Finish();

    private:
        friend class TernTextPropertyComponent;
        TernTextPropertyComponent& mRow;
        juce::TextEditor mEditor;
    };

    TernTextPropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    juce::String ShownValue() const override;
    void ShowValue(const juce::String& value) override;
};

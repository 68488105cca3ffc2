// The dialog that writes the text of a free-text node: "Content of :" and the node name,
// a multi-line editor (Return starts a new line), a separator and "Ok" / "Cancel". "Ok"
// with an empty editor warns "The node content can't empty." and stays open; otherwise
// it ends the dialog with 1; "Cancel" ends it with 0. 440 x 330 pixels.
#pragma once

#include "OvJuceDialogComponent.h"
#include "OvStaticLineComponent.h"
#include "TernBoxLayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TernNodeContentDialog : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    static constexpr int kWidth = 440, kHeight = 330;

    explicit TernNodeContentDialog(const std::wstring& nodeName);
    ~TernNodeContentDialog() override;

    void SetText(const std::wstring& text);
    std::wstring GetText() const;

    juce::TextEditor& GetEditor() { return mEditor; }
    juce::Button& GetOkButton() { return mOk; }
    juce::Button& GetCancelButton() { return mCancel; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Label mLabel;
    juce::TextEditor mEditor;
    OvStaticLineComponent mSeparator{"slSeparator", {0, 0}, 4};
    juce::TextButton mOk, mCancel;
    std::unique_ptr<TernBoxLayoutManager> mLayout;
};

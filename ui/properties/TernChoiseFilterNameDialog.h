// The modal dialog that asks the name under which the filter panel stores its rows:
// "Filter Name:" and an editor holding the proposed name, "Apply" (Return) and
// "Cancel" (Escape). Apply with an empty name shows a warning and keeps the dialog
// open; otherwise it ends with 1. Cancel ends it with 0. 340 x 100, white.
#pragma once

#include "OvJuceDialogComponent.h"
#include "OvStaticLineComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TernBoxLayoutManager;

class TernChoiseFilterNameDialog : public OvJuceDialogComponent, private juce::Button::Listener {
public:
    explicit TernChoiseFilterNameDialog(const std::wstring& proposedName);
    ~TernChoiseFilterNameDialog() override;

    std::wstring GetFilterName() const;
    juce::TextEditor& GetNameEditor() { return mName; }
    juce::TextButton& GetApplyButton() { return mApply; }
    juce::TextButton& GetCancelButton() { return mCancel; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;

    juce::Label mLabel;
    juce::TextEditor mName;
    OvStaticLineComponent mSeparator;
    juce::TextButton mApply;
    juce::TextButton mCancel;
    std::unique_ptr<TernBoxLayoutManager> mLayout;
};

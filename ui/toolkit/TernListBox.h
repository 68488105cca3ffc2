// A list box that tells focus listeners (not owned, each added at most once, called
// from the last added to the first) when it gains or loses the keyboard focus, and
// repaints its selected rows whenever the focus enters, leaves or moves inside it, as
// their background colour depends on it (OvSimpleListBoxModel). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernListBox;

class TernListBoxFocusListener {
public:
    virtual ~TernListBoxFocusListener() = default;
    virtual void ListBoxFocusGained(juce::Component::FocusChangeType cause, TernListBox* listBox) = 0;
    virtual void ListBoxFocusLost(juce::Component::FocusChangeType cause, TernListBox* listBox) = 0;
};

class TernListBox : public juce::ListBox {
public:
    explicit TernListBox(const juce::String& componentName = {}, juce::ListBoxModel* model = nullptr);

    // A null listener or one already added is ignored.
    void AddFocusListener(TernListBoxFocusListener* listener);
    void RemoveFocusListener(TernListBoxFocusListener* listener);

    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void RepaintSelectedRows();

    juce::Array<TernListBoxFocusListener*> mFocusListeners;
};

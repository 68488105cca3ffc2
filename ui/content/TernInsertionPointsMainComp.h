// The insertion-point navigator at the bottom of the content palette: a label naming the
// EI of the insertion point just before the text caret ("EI none" without one) and two
// arrows that ask the listeners for the previous (left) or the next (right) insertion
// point. Both arrows start disabled; neither the arrows nor the component take the
// keyboard focus. The palette does the work (TernInsertionPointNavigator). Message
// thread only.
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class TernInsertionPointsMainComp : public juce::Component, public juce::Button::Listener {
public:
    class TernInsertionPointsMainCompListener {
    public:
        virtual ~TernInsertionPointsMainCompListener() = default;
        virtual void NextInsertionPoint() = 0;
        virtual void PreviousInsertionPoint() = 0;
    };

    TernInsertionPointsMainComp();
    ~TernInsertionPointsMainComp() override;

    // Adds a listener once; null is ignored. Listeners are not owned.
    void AddListener(TernInsertionPointsMainCompListener* listener);
    void RemoveListener(TernInsertionPointsMainCompListener* listener);
    // Shows `text`, or the translated "EI none" when it is empty.
    void SetLabelText(const std::wstring& text);
    void EnableNext(bool on) { mRight.setEnabled(on); }
    void EnablePrevious(bool on) { mLeft.setEnabled(on); }

    // Left arrow (10, 15, 16, 16), right arrow (35, 15, 16, 16), label (60, 15, W - 65, 20).
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // The parts, for the palette's tests.
    const juce::Label& GetLabel() const { return mLabel; }
    juce::Button& GetLeftArrow() { return mLeft; }
    juce::Button& GetRightArrow() { return mRight; }

private:
    juce::Label mLabel;
    juce::ImageButton mLeft;
    juce::ImageButton mRight;
    juce::Array<TernInsertionPointsMainCompListener*> mListeners;
};

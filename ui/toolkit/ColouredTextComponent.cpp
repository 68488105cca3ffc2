/*
 * Draws the cell and passes its mouse events on. The setters store a value and ask for a repaint;
 * SetText and ShowFrame skip it when nothing changes. The mouse overrides all go through Tell,
 * which allows a listener to remove itself or delete the cell during the call.
 */
#include "ColouredTextComponent.h"

ColouredTextComponent::ColouredTextComponent(const juce::String& name, const juce::String& text)
    : juce::Component(name), mText(text), mFont(juce::Font().boldened())
{
    // The in-class default of mTextColour is already set here, so the frame starts as black at
    // alpha 0.4.
    mFrameColour = mTextColour.withAlpha(0.4f);
}

void ColouredTextComponent::SetText(const juce::String& text)
{
    if (text == mText) return;
    mText = text;
    repaint();
}

void ColouredTextComponent::SetTextColour(juce::Colour colour)
{
    mTextColour = colour;
    mFrameColour = colour.withAlpha(0.4f);
    repaint();
}

void ColouredTextComponent::SetBackgroundColour(juce::Colour colour)
{
    mBackgroundColour = colour;
    repaint();
}

void ColouredTextComponent::ShowFrame(bool shown)
{
    if (shown == mFrameShown) return;
    mFrameShown = shown;
    repaint();
}

void ColouredTextComponent::AddListener(ColouredTextComponentListener* listener)
{
    // Null is turned away here because Tell dereferences the entries without a check.
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void ColouredTextComponent::RemoveListener(ColouredTextComponentListener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

void ColouredTextComponent::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
    g.setColour(mTextColour);
    g.setFont(mFont);
    // The 3-pixel margin keeps the text off the frame; text too wide for the one line is squeezed
    // or shortened.
    g.drawFittedText(mText, getLocalBounds().reduced(3), juce::Justification::centred, 1);
    if (mFrameShown) {
        g.setColour(mFrameColour);
        g.drawRect(getLocalBounds(), 1);
    }
}

// A cell 20 pixels high gets a font height of 14.
void ColouredTextComponent::resized() { mFont.setHeight(getHeight() * 0.7f); }

// A callback may change mListeners or delete the cell, so the loop checks both after each call.
// Going backwards, a listener added during the call is not reached in this pass. If the call at
// index 2 of three listeners empties the list, i becomes 0 and the loop ends.
template <class Call>
void ColouredTextComponent::Tell(Call call)
{
    juce::Component::SafePointer<ColouredTextComponent> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        call(*mListeners.getUnchecked(i));
        // The cell is gone: mListeners is a member and must not be touched any more.
        if (alive == nullptr) return;
        i = juce::jmin(i, mListeners.size());
    }
}

void ColouredTextComponent::mouseEnter(const juce::MouseEvent& e)
{
    Tell([&](ColouredTextComponentListener& l) { l.CellMouseEnter(this, e); });
}

void ColouredTextComponent::mouseExit(const juce::MouseEvent& e)
{
    Tell([&](ColouredTextComponentListener& l) { l.CellMouseExit(this, e); });
}

void ColouredTextComponent::mouseDown(const juce::MouseEvent& e)
{
    Tell([&](ColouredTextComponentListener& l) { l.CellMouseDown(this, e); });
}

void ColouredTextComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // JUCE's default would pass the wheel to the parent component; here only the listeners get it.
    Tell([&](ColouredTextComponentListener& l) { l.CellMouseWheelMove(this, e, wheel); });
}

void ColouredTextComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    Tell([&](ColouredTextComponentListener& l) { l.CellMouseDoubleClick(this, e); });
}

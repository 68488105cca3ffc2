/*
 * Puts two buttons under a JUCE colour selector and turns a click on either into a call to the
 * listeners. The component does not close itself or keep the result; that is left to whoever
 * listens.
 */
#include "TernColourSelector.h"

#include "OvTranslate.h"

namespace {

juce::String Caption(const wchar_t* english) { return juce::String(Translate(english).c_str()); }

} // namespace

TernColourSelector::TernColourSelector()
    : mSelector(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                    juce::ColourSelector::showColourspace,
                4, 7),
      mOk(Caption(L"Ok")),
      mCancel(Caption(L"Cancel"))
{
    mSelector.setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    mOk.setName("btOk");
    mCancel.setName("btCancel");
    mOk.addListener(this);
    mCancel.addListener(this);
    addAndMakeVisible(mSelector);
    addAndMakeVisible(mOk);
    addAndMakeVisible(mCancel);
}

TernColourSelector::~TernColourSelector() = default;

void TernColourSelector::SetCurrentColour(juce::Colour colour, juce::NotificationType notification)
{
    mSelector.setCurrentColour(colour, notification);
}

void TernColourSelector::AddListener(Listener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void TernColourSelector::RemoveListener(Listener* listener) { mListeners.removeFirstMatchingValue(listener); }

void TernColourSelector::resized()
{
    const int w = getWidth(), h = getHeight();
    // The bottom 36 pixels hold the buttons: a gap of 6, 24 of button and 6 below. The buttons are
    // 20 apart and 20 from the right edge.
    mSelector.setBounds(0, 0, w, h - 36);
    mOk.setBounds(w - 240, h - 30, 100, 24);
    mCancel.setBounds(w - 120, h - 30, 100, 24);
}

void TernColourSelector::buttonClicked(juce::Button* button)
{
    if (button != &mOk && button != &mCancel) return;
    // Read once before the walk, so every listener told gets the same colour even if one changes
    // the picker.
    const uint32_t argb = mSelector.getCurrentColour().withAlpha(static_cast<juce::uint8>(0xFF)).getARGB();
    juce::Component::SafePointer<TernColourSelector> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        if (button == &mOk)
            mListeners.getUnchecked(i)->ColourSelected(argb);
        else
            mListeners.getUnchecked(i)->SelectionCancelled();
        // This must come before mListeners is touched again, as the array goes with the selector.
        if (alive == nullptr) return;
        // Listeners may remove themselves while being told. If three shrink to one during the
        // first call, i drops from 2 to 1 and the next step reads index 0.
        i = juce::jmin(i, mListeners.size());
    }
}

/*
 * Builds a colour picker above two buttons and turns a click into the result of the running
 * dialog. The chosen colour is not part of that result: it stays in the picker, so GetColour has
 * to be read while this component still exists.
 */
#include "OvColourSelectorDialog.h"

#include "OvTranslate.h"

OvColourSelectorDialog::OvColourSelectorDialog(juce::Colour initial)
{
    const juce::String ok(Translate(L"Ok").c_str()), cancel(Translate(L"Cancel").c_str());
    mOk.setName(ok);
    mOk.setButtonText(ok);
    mCancel.setName(cancel);
    mCancel.setButtonText(cancel);
    mOk.addListener(this);
    mCancel.addListener(this);
    addAndMakeVisible(mOk);
    addAndMakeVisible(mCancel);
    // This already calls resized, before the picker exists; the null check there covers that, and
    // the constructor calls resized again at its end.
    setSize(300, 400);
    mSelector = std::make_unique<juce::ColourSelector>(
        juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
            juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
        4, 7);
    mSelector->setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    mSelector->setCurrentColour(initial, juce::sendNotification);
    addAndMakeVisible(*mSelector);
    resized();
}

OvColourSelectorDialog::~OvColourSelectorDialog() = default;

juce::Colour OvColourSelectorDialog::GetColour() const { return mSelector->getCurrentColour(); }

void OvColourSelectorDialog::resized()
{
    if (mSelector == nullptr) return;
    const int w = getWidth(), h = getHeight();
    // At 300 x 400 the picker takes the top 356 pixels. Ok spans x 40 to 150 and Cancel 170 to
    // 280, both from y 366 to 390.
    mSelector->setBounds(0, 0, w, h - 44);
    mOk.setBounds(w - 260, h - 34, 110, 24);
    mCancel.setBounds(w - 130, h - 34, 110, 24);
}

void OvColourSelectorDialog::buttonClicked(juce::Button* button)
{
    OvDialogManager* manager = GetDialogManager();
    if (manager == nullptr) return;
    if (button == &mOk)
        manager->EndDialog(kAccepted);
    else if (button == &mCancel)
        manager->EndDialog(kCancelled);
}

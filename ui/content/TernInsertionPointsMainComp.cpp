/*
 * Feeds the two arrows and the label of the navigator and passes arrow clicks on to the registered
 * listeners. The component finds no insertion points itself: a click only calls the listeners, and
 * the label text and the enabled state of the arrows are set from outside through its public
 * methods. The constructor leaves both arrows disabled, so no click arrives until one is enabled.
 */
#include "TernInsertionPointsMainComp.h"

#include "OvEmbeddedIcons.h"
#include "OvTranslate.h"

namespace {

void SetArrowImages(juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                    const juce::Image& down)
{
    const juce::Colour none = juce::Colours::transparentBlack;
    // The button keeps its own size and scales the images to fit; the transparent overlays leave
    // the images untinted. The last 0.0f is the alpha threshold for hits, so see-through pixels of
    // the arrow take clicks too.
    button.setImages(false, true, true, normal, 1.0f, none, over, 1.0f, none, down, 1.0f, none, 0.0f);
    button.setEnabled(false);
    // Two settings, because a button can take the focus by tabbing or by a click; either would
    // pull it away from where the user is typing.
    button.setWantsKeyboardFocus(false);
    button.setMouseClickGrabsKeyboardFocus(false);
}

} // namespace

TernInsertionPointsMainComp::TernInsertionPointsMainComp()
    : mLabel("type", juce::String()), mLeft("greenArrowLeftButton"), mRight("greenArrowRightButton")
{
    setWantsKeyboardFocus(false);
    mLabel.setJustificationType(juce::Justification::centredLeft);
    mLabel.setBorderSize(juce::BorderSize<int>(0));
    mLabel.setEditable(false);
    mLabel.setColour(juce::Label::textColourId, juce::Colour(0xff202020));
    mLeft.setTooltip(juce::String(Translate(L"Previous insertion point").c_str()));
    mRight.setTooltip(juce::String(Translate(L"Next insertion point").c_str()));
    SetArrowImages(mLeft, GetGreenArrowLeftIcon(), GetGreenArrowLeftOverIcon(), GetGreenArrowLeftDownIcon());
    SetArrowImages(mRight, GetGreenArrowRightIcon(), GetGreenArrowRightOverIcon(), GetGreenArrowRightDownIcon());
    for (juce::ImageButton* b : {&mLeft, &mRight}) {
        b->addListener(this);
        addAndMakeVisible(b);
    }
    addAndMakeVisible(mLabel);
}

TernInsertionPointsMainComp::~TernInsertionPointsMainComp() = default;

// The green arrows and the label are dark: they stand on a light band.
void TernInsertionPointsMainComp::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xffe8ebee)); }

void TernInsertionPointsMainComp::AddListener(TernInsertionPointsMainCompListener* listener)
{
    if (listener)
        mListeners.addIfNotAlreadyThere(listener);
}

void TernInsertionPointsMainComp::RemoveListener(TernInsertionPointsMainCompListener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

void TernInsertionPointsMainComp::SetLabelText(const std::wstring& text)
{
    const std::wstring shown = text.empty() ? Translate(L"EI none") : text;
    mLabel.setText(juce::String(shown.c_str()), juce::dontSendNotification);
}

void TernInsertionPointsMainComp::resized()
{
    mLeft.setBounds(10, 15, 16, 16);
    mRight.setBounds(35, 15, 16, 16);
    // 60 pixels on the left plus 5 kept free on the right: at width 200 the label is 135 wide and
    // ends at 195.
    mLabel.setBounds(60, 15, getWidth() - 65, 20);
}

void TernInsertionPointsMainComp::buttonClicked(juce::Button* button)
{
    // A copy: a listener may go away in its handler.
    const juce::Array<TernInsertionPointsMainCompListener*> listeners = mListeners;
    for (TernInsertionPointsMainCompListener* l : listeners) {
        if (button == &mRight)
            l->NextInsertionPoint();
        else if (button == &mLeft)
            l->PreviousInsertionPoint();
    }
}

/*
 * Fits one borrowed content component to the panel and hands it back on release.
 */
#include "OvJuceDialogMainPanel.h"

OvJuceDialogMainPanel::OvJuceDialogMainPanel(juce::Component* content) : mContent(content)
{
    setOpaque(true);
    if (mContent) addAndMakeVisible(mContent);
}

OvJuceDialogMainPanel::~OvJuceDialogMainPanel() { deleteAllChildren(); }

juce::Component* OvJuceDialogMainPanel::ReleaseContent()
{
    juce::Component* content = mContent;
    // Content that has since moved to another parent is not in this panel, so only the pointer is
    // dropped.
    if (content && getIndexOfChildComponent(content) >= 0) removeChildComponent(content);
    mContent = nullptr;
    return content;
}

void OvJuceDialogMainPanel::resized()
{
    if (mContent) mContent->setSize(getWidth(), getHeight());
}

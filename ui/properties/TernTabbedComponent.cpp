/*
 * Forwards JUCE's callback for a changed current tab to the registered listeners through
 * ternlisteners::TellWhileAlive. Listeners get the new index only, as the tab name is dropped.
 */
#include "TernTabbedComponent.h"

#include "TernListenerLists.h"

TernTabbedComponent::TernTabbedComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {}

TernTabbedComponent::~TernTabbedComponent() = default;

void TernTabbedComponent::AddListener(Listener* listener)
{
    if (listener)
        mListeners.addIfNotAlreadyThere(listener);
}

// Removing a listener that is not in the list changes nothing.
void TernTabbedComponent::RemoveListener(Listener* listener) { mListeners.removeFirstMatchingValue(listener); }

void TernTabbedComponent::currentTabChanged(int newCurrentTabIndex, const juce::String&)
{
    ternlisteners::TellWhileAlive(
        *this, mListeners, [newCurrentTabIndex](Listener& listener) { listener.TabChanged(newCurrentTabIndex); });
}

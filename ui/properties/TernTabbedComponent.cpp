#include "TernTabbedComponent.h"

TernTabbedComponent::TernTabbedComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {}

TernTabbedComponent::~TernTabbedComponent() = default;

void TernTabbedComponent::AddListener(Listener* listener)
{
    if (listener)
        mListeners.addIfNotAlreadyThere(listener);
}

void TernTabbedComponent::RemoveListener(Listener* listener) { mListeners.removeFirstMatchingValue(listener); }

void TernTabbedComponent::currentTabChanged(int newCurrentTabIndex, const juce::String&)
{
    const juce::Component::SafePointer<juce::Component> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        mListeners.getUnchecked(i)->TabChanged(newCurrentTabIndex);
        if (!alive)
            return;
        i = juce::jmin(i, mListeners.size());
    }
}

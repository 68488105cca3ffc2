// Tabs at the top that tell their listeners (not owned, each at most once, last added
// first) the new index on every change of the current tab.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernTabbedComponent : public juce::TabbedComponent {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void TabChanged(int newIndex) = 0;
    };

    TernTabbedComponent();
    ~TernTabbedComponent() override;

    // A null listener or one already added is ignored.
    void AddListener(Listener* listener);
    // Removes the first occurrence.
    void RemoveListener(Listener* listener);

    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    juce::Array<Listener*> mListeners;
};

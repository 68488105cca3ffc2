// The listener lists of TernDesk's components: adding once, removing, and telling the
// listeners of a component that a listener may delete. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace ternlisteners {

// Adds `listener` to `list` unless it is null or listed already.
template <class Listener>
void AddOnce(std::vector<Listener*>& list, Listener* listener)
{
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

// Removes `listener` from `list`; nothing when it is not listed.
template <class Listener>
void Remove(std::vector<Listener*>& list, Listener* listener)
{
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

// Calls `call` with each listener of `list`, the last added first, while `owner` lives:
// a listener may delete the owner (the rest are not told) or add or remove listeners.
template <class Listener, class Call>
void TellWhileAlive(juce::Component& owner, juce::Array<Listener*>& list, Call call)
{
    const juce::Component::SafePointer<juce::Component> alive(&owner);
    for (int i = list.size(); --i >= 0;) {
        call(*list.getUnchecked(i));
        if (!alive)
            return;
        i = juce::jmin(i, list.size());
    }
}

} // namespace ternlisteners

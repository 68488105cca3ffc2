// Keyboard navigation over the rows of a combo box's popup: arrow steps that wrap
// around, and type-ahead search. Times are millisecond counters (juce::Time::
// getMillisecondCounter in the window, given by the caller so that tests set them).
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class TernComboNavigation {
public:
    // Keys more than this apart start a new search.
    static constexpr juce::uint32 kSearchPause = 1000;

    // `texts`: the rows' texts in order; `startTime`: when the window was made.
    TernComboNavigation(std::vector<juce::String> texts, juce::uint32 startTime);

    // The row an arrow step of `step` (-1 up, +1 down) highlights from `current`,
    // wrapping around; from none (-1) Down gives the second row and Up the last. -1 for
    // no rows.
    int Step(int current, int step) const;

    // Adds `character` (0: none) to the search, restarted when more than kSearchPause ms
    // passed since the last key, and gives the first row whose text starts with the
    // search ignoring case, -1 when none does. The key's time becomes the last key time.
    int Type(juce::juce_wchar character, juce::uint32 now);

    const juce::String& SearchText() const { return mSearch; }

private:
    std::vector<juce::String> mTexts;
    juce::uint32 mLastKeyTime;
    juce::String mSearch;
};

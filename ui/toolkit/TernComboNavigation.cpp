/*
 * Steps through row indices with wrap-around and matches typed prefixes, keeping only the last
 * key's time and the search text between keys.
 */
#include "TernComboNavigation.h"

TernComboNavigation::TernComboNavigation(std::vector<juce::String> texts, juce::uint32 startTime)
    : mTexts(std::move(texts)), mLastKeyTime(startTime)
{
}

int TernComboNavigation::Step(int current, int step) const
{
    const int count = static_cast<int>(mTexts.size());
    if (count == 0) return -1;
    const int from = current >= 0 && current < count ? current : 0;
    // The second remainder lifts a negative result: from row 0 of 5, -1 becomes 4.
    return ((from + step) % count + count) % count;
}

int TernComboNavigation::Type(juce::juce_wchar character, juce::uint32 now)
{
    // The counter wraps after about 49 days; a difference still reads right across it.
    if (now - mLastKeyTime > kSearchPause) mSearch.clear();
    mLastKeyTime = now;
    // Text that matched nothing stays in the search until a pause, so x then a looks for xa.
    if (character != 0) mSearch += juce::String::charToString(character);
    for (size_t i = 0; i < mTexts.size(); ++i)
        if (mTexts[i].startsWithIgnoreCase(mSearch)) return static_cast<int>(i);
    return -1;
}

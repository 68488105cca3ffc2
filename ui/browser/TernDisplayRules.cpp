#include "TernDisplayRules.h"

#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace terndisplay {

int CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareTexts(const juce::String& a, const juce::String& b) { return a.compareNatural(b, false); }

int CompareTexts(const std::wstring& a, const std::wstring& b)
{
    return CompareTexts(juce::String(a.c_str()), juce::String(b.c_str()));
}

time_t ServerTime(const std::string& text)
{
    if (text.empty())
        return 0;
    // Bounded: a list of distinct dates larger than this starts the memo again.
    static std::unordered_map<std::string, time_t> times;
    if (times.size() > 200000)
        times.clear();
    auto [it, added] = times.try_emplace(text, 0);
    if (added)
        it->second = ParseServerDateTime(text);
    return it->second;
}

int CompareServerDates(const std::string& a, const std::string& b)
{
    return CompareNumbers(ServerTime(a), ServerTime(b));
}

juce::String DateText(const std::string& text, const wchar_t* format)
{
    if (text.empty())
        return {};
    return juce::String(FormatServerDateTime(text, format).c_str());
}

juce::String DayText(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3)
        return {};
    return juce::String(FormatDateDMY(ParseDateToTm(text)).c_str());
}

int CompareDays(const std::string& a, const std::string& b)
{
    return CompareNumbers(ParseDate(a, true), ParseDate(b, true));
}

juce::String Number(int64_t value) { return juce::String(value); }

juce::String Word(bool value, const wchar_t* yes, const wchar_t* no)
{
    return juce::String(Translate(value ? yes : no).c_str());
}

juce::Colour StageBackground(int32_t rgb) { return juce::Colour(0xFF000000u | (static_cast<uint32_t>(rgb) & 0xFFFFFFu)); }

juce::Colour StageTextColour(int32_t rgb)
{
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const double darkness = 1.0 - (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    return darkness < 0.5 ? juce::Colour(0xFF000000u) : juce::Colour(0xFFFFFFFFu);
}

juce::String ColumnTitles::Get(int index)
{
    if (mTitles.empty())
        for (const wchar_t* key : mKeys)
            mTitles.emplace_back(Translate(key).c_str());
    return index >= 0 && index < Count() ? mTitles[static_cast<size_t>(index)] : juce::String();
}

} // namespace terndisplay

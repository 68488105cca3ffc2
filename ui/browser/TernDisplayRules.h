// The rules every kind display shares: comparisons of numbers, texts and server dates,
// the texts of dates, booleans and ids, the text colour of a stage-coloured cell and the
// column titles translated once. Main (message) thread only.
#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace terndisplay {

// The order of two numbers: negative, 0 or positive (their sign, so that no difference
// overflows).
int CompareNumbers(int64_t a, int64_t b);
// Natural order ignoring case: digit runs compare by value ("Page 9" before "Page 10").
int CompareTexts(const juce::String& a, const juce::String& b);
int CompareTexts(const std::wstring& a, const std::wstring& b);
// The order of two server date-time texts ("%d-%d-%d %d:%d:%lf") by the times they give;
// an empty or unreadable text counts as time 0.
int CompareServerDates(const std::string& a, const std::string& b);
// The time of a server date-time text; 0 for an empty or unreadable text.
time_t ServerTime(const std::string& text);
// The same for the date `slot` (0 to 7) of the item whose cache key is `itemKey`, read
// once and kept while the item's text stays the same: a sort reads each item's date
// once, not at every comparison.
time_t ItemServerTime(int64_t itemKey, int slot, const std::string& text);
// The order of two items' dates in one slot by those times.
int CompareItemDates(int64_t keyA, const std::string& a, int64_t keyB, const std::string& b, int slot);

// The date shown with the strftime `format`; empty for an empty text.
juce::String DateText(const std::string& text, const wchar_t* format);
// "%d-%d-%d" (year, month, day) shown as "dd-mm-yyyy"; empty when it cannot be read.
juce::String DayText(const std::string& text);
// The local midnight a "%d-%d-%d" date gives (0 when unreadable), and the order of two
// such dates by it.
time_t DayNumber(const std::string& text);
int CompareDays(const std::string& a, const std::string& b);
juce::String Number(int64_t value);
// The translation of one of two words.
juce::String Word(bool value, const wchar_t* yes, const wchar_t* no);

// The opaque background of a stage colour 0xRRGGBB, and the text colour on it: black
// when 1 - (0.299 R + 0.587 G + 0.114 B) / 255 < 0.5, else white. 0 is a stage without a
// colour (servers send it so): white, with black text.
juce::Colour StageBackground(int32_t rgb);
juce::Colour StageTextColour(int32_t rgb);

// A display's column titles: English keys translated the first time one is asked, then
// kept for the life of the plug-in.
class ColumnTitles {
public:
    explicit ColumnTitles(std::vector<const wchar_t*> keys) : mKeys(std::move(keys)) {}
    int Count() const { return static_cast<int>(mKeys.size()); }
    // Empty for an index outside the columns.
    juce::String Get(int index);

private:
    std::vector<const wchar_t*> mKeys;
    std::vector<juce::String> mTitles;
};

} // namespace terndisplay

/*
 * Turns server values into what list cells show and into the order that sorts use. Dates are
 * compared as times: CompareServerDates parses both texts at every call, while CompareItemDates
 * goes through ItemServerTime and its memo. That memo is one static table used without a lock,
 * hence the single thread. The two colour functions share StageRgb, so background and text agree
 * on what counts as no colour.
 */
#include "TernDisplayRules.h"

#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace terndisplay {

int CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareTexts(const juce::String& a, const juce::String& b) { return a.compareNatural(b, false); }

int CompareTexts(const std::wstring& a, const std::wstring& b)
{
    return CompareTexts(juce::String(a.c_str()), juce::String(b.c_str()));
}

time_t ServerTime(const std::string& text) { return text.empty() ? 0 : ParseServerDateTime(text); }

namespace {

// Item dates already read: an open-addressing table keyed by item key and slot, each
// entry holding a copy of the text it was read from, so that a changed text is read
// again. Flat and fixed-size per entry, so that a lookup in a sort touches one slot and
// compares a few bytes; texts too long for an entry are read every time.
class DateMemo {
public:
    time_t Get(int64_t key, const std::string& text)
    {
        if (text.size() > kMaxText)
            return ServerTime(text);
        // Growing at half full keeps free slots in the table, and a free slot is what ends the
        // probe loop below for a new key. It also makes the first table, since 0 * 2 >= 0.
        if (mUsed * 2 >= mSlots.size())
            Grow();
        const size_t mask = mSlots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = mSlots[i];
            if (!slot.used) {
                slot.key = key;
                slot.used = true;
                Fill(slot, text);
                ++mUsed;
                return slot.time;
            }
            if (slot.key == key) {
                // A changed text is parsed again in place, so one item and slot never take two
                // entries.
                if (slot.length != text.size() || std::memcmp(slot.text, text.data(), text.size()) != 0)
                    Fill(slot, text);
                return slot.time;
            }
        }
    }

private:
    static constexpr size_t kMaxText = 30;
    struct Slot {
        int64_t key = 0;
        time_t time = 0;
        char text[kMaxText] = {};
        uint8_t length = 0;
        bool used = false;
    };
    static constexpr size_t kMaxEntries = 1u << 20; // then the memo starts again

    static void Fill(Slot& slot, const std::string& text)
    {
        std::memcpy(slot.text, text.data(), text.size());
        slot.length = static_cast<uint8_t>(text.size());
        slot.time = ServerTime(text);
    }
    static uint64_t Hash(int64_t key)
    {
        // The multiplication carries differences between keys into the high bits; the shift folds
        // them back into the low bits, which are the ones the mask keeps.
        uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(mSlots);
        // This count is reached at 2097152 slots; the table then falls back to 1024 empty ones
        // instead of doubling, which bounds its memory. Dropped dates are read again when next
        // asked for.
        const bool restart = mUsed >= kMaxEntries;
        // Sizes must stay powers of two, because size - 1 serves as the probe mask.
        mSlots.assign(old.empty() || restart ? 1024 : old.size() * 2, Slot());
        mUsed = 0;
        if (restart)
            return;
        const size_t mask = mSlots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.used)
                continue;
            size_t i = Hash(slot.key) & mask;
            while (mSlots[i].used)
                i = (i + 1) & mask;
            mSlots[i] = slot;
            ++mUsed;
        }
    }

    std::vector<Slot> mSlots;
    size_t mUsed = 0;
};

} // namespace

time_t ItemServerTime(int64_t itemKey, int slot, const std::string& text)
{
    if (text.empty())
        return 0;
    static DateMemo memo;
    // Eight numbers per item keep its dates apart: item 5 slot 2 gives 42, item 6 slot 2 gives 50.
    // A slot above 7 would run into the next item's numbers.
    return memo.Get(itemKey * 8 + slot, text);
}

int CompareItemDates(int64_t keyA, const std::string& a, int64_t keyB, const std::string& b, int slot)
{
    return CompareNumbers(ItemServerTime(keyA, slot, a), ItemServerTime(keyB, slot, b));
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

time_t DayNumber(const std::string& text) { return ParseDate(text, true); }

int CompareDays(const std::string& a, const std::string& b) { return CompareNumbers(DayNumber(a), DayNumber(b)); }

juce::String Number(int64_t value) { return juce::String(value); }

juce::String Word(bool value, const wchar_t* yes, const wchar_t* no)
{
    return juce::String(Translate(value ? yes : no).c_str());
}

namespace {
constexpr int32_t kNoStageColour = 0, kWhite = 0xFFFFFF;
// The top byte is ignored in the test, so 0xFF000000 also counts as no colour.
int32_t StageRgb(int32_t rgb) { return (rgb & 0xFFFFFF) == kNoStageColour ? kWhite : rgb; }
} // namespace

juce::Colour StageBackground(int32_t rgb)
{
    return juce::Colour(0xFF000000u | (static_cast<uint32_t>(StageRgb(rgb)) & 0xFFFFFFu));
}

juce::Colour StageTextColour(int32_t rgb)
{
    rgb = StageRgb(rgb);
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Pure red gives 1 - 0.299 = 0.701 and so white text; pure yellow gives 1 - 0.886 = 0.114 and
    // so black.
    const double darkness = 1.0 - (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    return darkness < 0.5 ? juce::Colour(0xFF000000u) : juce::Colour(0xFFFFFFFFu);
}

juce::String ColumnTitles::Get(int index)
{
    // Filled at the first call only, so the titles stay in the language in force at that moment.
    if (mTitles.empty())
        for (const wchar_t* key : mKeys)
            mTitles.emplace_back(Translate(key).c_str());
    return index >= 0 && index < Count() ? mTitles[static_cast<size_t>(index)] : juce::String();
}

} // namespace terndisplay

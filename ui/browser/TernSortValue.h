// An item's value in one column, read once for a sort: a number (ids, numbers, flags, days,
// dates as their times) or a text in natural order, ordered as the column's own comparison
// orders the items. Message thread only (texts are JUCE strings).
#pragma once
#include "TernDisplayRules.h"

#include <cstdint>
#include <utility>

struct TernSortValue {
    bool isText = false;
    int64_t number = 0;
    juce::String text;

    static TernSortValue Number(int64_t value)
    {
        TernSortValue v;
        v.number = value;
        return v;
    }
    static TernSortValue Text(juce::String value)
    {
        TernSortValue v;
        v.isText = true;
        v.text = std::move(value);
        return v;
    }
};

// Negative, 0 or positive; the values of one column are all numbers or all texts.
inline int CompareSortValues(const TernSortValue& a, const TernSortValue& b)
{
    return a.isText ? terndisplay::CompareTexts(a.text, b.text) : terndisplay::CompareNumbers(a.number, b.number);
}

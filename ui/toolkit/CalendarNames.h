// What a calendar shows besides dates: the first day of the week, the colours of each
// weekday and the names of days and months, shown as stored (not translated).
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

struct CalendarNames {
    struct DayColours {
        juce::Colour text;
        juce::Colour background;
    };

    int32_t firstDayOfWeek = 0; // 0 Sunday
    std::array<DayColours, 7> dayColours;
    std::array<juce::String, 7> dayNames;    // from Sunday
    std::array<juce::String, 12> monthNames; // from January
};

// The settings of every calendar of the plug-in: weeks from Sunday, black on
// transparent white, English names.
extern const CalendarNames kCalendarNames;

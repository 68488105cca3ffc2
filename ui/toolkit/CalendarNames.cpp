/*
 * Fills the one shared settings object in a static initializer, so the static initializers of
 * other source files must not count on it being filled yet.
 */
#include "CalendarNames.h"

namespace {

CalendarNames MakeCalendarNames()
{
    CalendarNames names;
    names.firstDayOfWeek = 0;
    // All seven weekdays get the same pair, text first and background second.
    names.dayColours.fill({juce::Colour(0xFF000000), juce::Colour(0x00FFFFFF)});
    names.dayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    names.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    return names;
}

} // namespace

const CalendarNames kCalendarNames = MakeCalendarNames();

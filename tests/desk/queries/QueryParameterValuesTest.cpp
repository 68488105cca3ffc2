// The parameter editors' values and display texts, with and without their widgets, and
// the remembered values text.
#include "OvDateUtils.h"
#include "ScopedGroupingLocale.h"
#include "ScopedTZ.h"
#include "TernQueryColourSwatch.h"
#include "TernQueryNumbers.h"
#include "TernQueryParameter.h"
#include "TernQueryValuesText.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cfloat>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace queryparametervaluestest {

// Starts JUCE's GUI and message manager; it is the first local of a test so that it outlives the
// widgets made after it.
struct Juce {
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST(QueryParameterValues, ValuesAndDisplaysOfEachEditor)
{
    Juce env;
    using Make = std::function<std::unique_ptr<TernQueryParameter>()>;
    const Make integer = [] { return std::make_unique<TernQueryParameterInteger>(L"n", false, 0, 2147483647.0, 1); };
    const Make real = [] { return std::make_unique<TernQueryParameterDouble>(L"d", false, 0, DBL_MAX, 0.5); };
    const Make boolean = [] { return std::make_unique<TernQueryParameterBool>(L"b", false); };
    const Make colour = [] { return std::make_unique<TernQueryParameterColour>(L"c", false); };
    const Make text = [] { return std::make_unique<TernQueryParameterString>(L"s", false); };
    // For the number editors the value depends on whether a widget was made. SetValue alone keeps
    // the text (1.3, abc), while a widget rewrites it: 1.3 with step 0.5 goes to the nearest step,
    // 1.50, and 42 becomes 42.000000. Colours are decimal 0xRRGGBB, so 16711680 shows as FF0000.
    const struct {
        const char* what;
        Make make;
        const wchar_t* set; // null: SetValue not called
        bool widget;
        const wchar_t* value;
        const wchar_t* display;
    } cases[] = {
        {"integer untouched widget", integer, L"42", true, L"42.000000", L"42.000000"},
        {"integer fresh widget", integer, nullptr, true, L"0.000000", L"0.000000"},
        {"integer no widget", integer, nullptr, false, L"", L""},
        {"integer text kept", integer, L"abc", false, L"abc", L"abc"},
        {"double snaps to its step", real, L"1.3", true, L"1.50", L"1.50"},
        {"double no widget", real, L"1.3", false, L"1.3", L"1.3"},
        {"bool 7", boolean, L"7", false, L"1", L"yes"},
        {"bool empty", boolean, L"", false, L"0", L"no"},
        {"bool widget", boolean, L" 3 ", true, L"1", L"yes"},
        {"colour red", colour, L"16711680", true, L"16711680", L"FF0000"},
        {"colour empty", colour, L"", true, L"0", L"000000"},
        {"colour no widget", colour, L"255", false, L"255", L"0000FF"},
        {"string", text, L"a,b", true, L"a,b", L"a,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parameter = c.make();
        // Null is not the same as an empty text: with L"" SetValue does run, and bool and colour
        // then fall back to 0.
        if (c.set)
            parameter->SetValue(c.set);
        std::unique_ptr<juce::Component> widget;
        // Making the editor can change the value, for instance from empty to 0.000000, so it has
        // to happen before the value is read.
        if (c.widget)
            widget = parameter->CreateEditor();
        EXPECT_EQ(parameter->GetValue(), c.value);
        EXPECT_EQ(parameter->GetDisplayValue(), c.display);
        // The copy gets no widget of its own and must still answer with the value the original's
        // widget settled on.
        auto copy = parameter->Clone();
        EXPECT_EQ(copy->GetValue(), c.value);
        EXPECT_EQ(copy->GetDisplayValue(), c.display);
        EXPECT_EQ(copy->GetType(), parameter->GetType());
        widget.reset(); // before its editor
    }
}

TEST(QueryParameterValues, ChoiceBlankZeroAndNonNumbers)
{
    Juce env;
    TernQueryParameterChoice choice(L"Stage", true);
    choice.AddChoice(3, L"three");
    choice.AddChoice(0, L"zero");
    // Adding id 3 again gives it a new name: Three is what shows below.
    choice.AddChoice(3, L"Three");
    EXPECT_EQ(choice.GetValue(), L"0");
    {
        // Selected id 0 sits under item 2147483647: nothing shows.
        auto widget = choice.CreateEditor();
        auto& combo = dynamic_cast<TernComboBox&>(*widget);
        EXPECT_EQ(combo.GetSelectedId(), 0);
        // The synchronous notification updates the parameter before the next line reads it.
        combo.SetSelectedId(TernQueryParameterChoice::kBlankId, juce::sendNotificationSync);
        EXPECT_EQ(choice.GetValue(), L"-2147483648");
        EXPECT_EQ(choice.GetDisplayValue(), L"");
        // JUCE keeps item id 0 for no selection, so choice 0 has its own item id, which is turned
        // back into value 0.
        combo.SetSelectedId(TernQueryParameterChoice::kZeroItemId, juce::sendNotificationSync);
        EXPECT_EQ(choice.GetValue(), L"0");
        EXPECT_EQ(choice.GetDisplayValue(), L"zero");
        combo.SetSelectedId(3, juce::sendNotificationSync);
        EXPECT_EQ(choice.GetDisplayValue(), L"Three");
    }
    // A text that is no number does not replace the 3 chosen above.
    choice.SetValue(L"abc");
    EXPECT_EQ(choice.GetValue(), L"3");
    choice.SetValue(L" -2147483648 ");
    // The id is parsed with the spaces ignored, while GetValue further down still returns the text
    // with them.
    EXPECT_EQ(choice.GetSelectedId(), TernQueryParameterChoice::kBlankId);
    auto widget = choice.CreateEditor(); // the blank entry: no selection made, no handler run
    EXPECT_EQ(dynamic_cast<TernComboBox&>(*widget).GetSelectedId(), 0);
    EXPECT_EQ(choice.GetValue(), L" -2147483648 ");
    EXPECT_TRUE(choice.Clone()->GetFlag());
}

TEST(QueryParameterValues, ColourSwatchTakesThePickedColour)
{
    Juce env;
    TernQueryParameterColour colour(L"Colour", false);
    colour.SetValue(L"255");
    auto widget = colour.CreateEditor();
    auto& swatch = dynamic_cast<TernQueryParameterColour::ColourPropertyComponent&>(*widget);
    EXPECT_EQ(swatch.GetColour(), juce::Colour(0, 0, 255));
    // The picked colour is ARGB; the alpha FF is dropped and 0x00FF00 is stored as decimal 65280.
    swatch.ColourSelected(0xFF00FF00u);
    EXPECT_EQ(colour.GetValue(), L"65280");
    EXPECT_EQ(colour.GetDisplayValue(), L"00FF00");
    EXPECT_EQ(swatch.GetColour(), juce::Colour(0, 255, 0));
    // Cancelling after a pick does not bring back the earlier 255.
    swatch.SelectionCancelled();
    EXPECT_EQ(colour.GetValue(), L"65280");
    EXPECT_EQ(swatch.GetCallOut(), nullptr);
}

TEST(QueryParameterValues, DatesAreLocalMidnight)
{
    Juce env;
    terntest::ScopedTZ tz("Europe/Madrid");
    // 2026-03-29 12:00 UTC, the day summer time starts: midnight was still winter time.
    TernQueryParameterDate date(L"Creation date", false);
    date.SetValue(L"1774785600");
    EXPECT_EQ(date.GetDisplayValue(), L"29/03/2026");
    {
        auto widget = date.CreateEditor();
        // Making the editor moves the value back to local midnight. 12:00 UTC is 14:00 in Madrid,
        // but the clock skipped an hour that night, so midnight lies 13 hours back: 1774785600 -
        // 46800 = 1774738800.
        EXPECT_EQ(date.GetValue(), L"1774738800"); // 2026-03-28 23:00 UTC
        EXPECT_EQ(date.GetDisplayValue(), L"29/03/2026");
    }
    TernQueryParameterDate empty(L"Creation date", false);
    EXPECT_EQ(empty.GetValue(), L"");
    // Without a value the editor starts on today, which gives the parameter a value although
    // nobody chose one.
    auto widget = empty.CreateEditor();
    const std::wstring today = FormatTime(static_cast<time_t>(UtcSecondsNow()), L"%d/%m/%Y");
    EXPECT_EQ(empty.GetDisplayValue(), today);
    const std::string narrow(today.begin(), today.end());
    EXPECT_EQ(empty.GetValue(), querynumbers::IntText(static_cast<int64_t>(ParseDate(narrow, false))));
}

TEST(QueryParameterValues, NumbersIgnoreTheProcessLocale)
{
    Juce env;
    // Set before the numbers are written, so that a formatter using the global locale would put
    // separators into 12345 and fail the comparisons.
    const terntest::ScopedGroupingLocale grouping;
    TernQueryParameterDouble real(L"d", false, 0, DBL_MAX, 0.5);
    real.SetValue(L"2.5");
    auto widget = real.CreateEditor();
    EXPECT_EQ(real.GetValue(), L"2.50");
    TernQueryParameterInteger integer(L"n", false, 0, 2147483647.0, 1);
    integer.SetValue(L"12345");
    auto second = integer.CreateEditor();
    EXPECT_EQ(integer.GetValue(), L"12345.000000");
    int32_t number = 0;
    EXPECT_TRUE(querynumbers::ReadInt(L" 12345 ", number));
    EXPECT_EQ(querynumbers::IntText(number), L"12345");
}

TEST(QueryParameterValues, ValuesTextRoundTrip)
{
    // Covers values holding the separator, the escape sign or both side by side, and empty values
    // at the start, middle and end.
    const std::vector<std::vector<std::wstring>> lists = {
        {L"a,b", L"", L"x\\y"}, {L"a", L"", L"c"}, {L"\\,", L",\\"}, {L"one"}, {L"", L""},
    };
    for (const auto& values : lists)
        EXPECT_EQ(queryvalues::Split(queryvalues::Join(values)), values) << juce::String(queryvalues::Join(values).c_str());
    EXPECT_EQ(queryvalues::Join({L"a,b", L"", L"x\\y"}), L"a\\,b,,x\\\\y");
    // Texts remembered before escaping read as they did, empty places kept.
    EXPECT_EQ(queryvalues::Split(L"a,,c"), (std::vector<std::wstring>{L"a", L"", L"c"}));
    // This backslash precedes neither a comma nor another backslash, so it is kept as an ordinary
    // character.
    EXPECT_EQ(queryvalues::Split(L"x\\y,5"), (std::vector<std::wstring>{L"x\\y", L"5"}));
    // An empty text means no values, not one empty value.
    EXPECT_TRUE(queryvalues::Split(L"").empty());
}

} // namespace queryparametervaluestest

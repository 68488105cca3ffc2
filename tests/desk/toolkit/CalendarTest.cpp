// The calendar's grid, its navigation across months and years, the typed year, day
// picks, and the date field around it (its popup stood in for by the test).
#include "CalendarComponent.h"
#include "OvJuceDateComponent.h"
#include "ScopedTZ.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace calendar_test {

// Dates are local: the tests run on a zone with daylight saving.
using terntest::ScopedTZ;

class ToolkitCalendar : public ::testing::Test {
protected:
    ScopedTZ tz{"Europe/Madrid"};
    juce::ScopedJuceInitialiser_GUI juce;
};

juce::Time Day(int year, int month, int day, int hour = 12)
{
    return juce::Time(year, month - 1, day, hour, 0, 0, 0, true);
}

std::string Ymd(juce::Time t)
{
    return t.formatted("%Y-%m-%d").toStdString();
}

std::string Shown(CalendarComponent& c)
{
    return (c.GetYearCell().GetText() + " " + c.GetMonthCell().GetText()).toStdString();
}

juce::MouseEvent EventOn(juce::Component& c)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now,
                            1, false);
}

juce::MouseWheelDetails Wheel(float deltaX, float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    return w;
}

void Press(CalendarComponent& c, ColouredTextComponent& cell)
{
    c.CellMouseDown(&cell, EventOn(cell));
}

// The first day cell showing `day` of the displayed month.
ColouredTextComponent& CellOf(CalendarComponent& c, int day)
{
    for (int i = 0; i < 42; ++i) {
        ColouredTextComponent& cell = c.GetDayCell(i);
        if (cell.GetDate().getMonth() == c.GetDisplayedMonth().getMonth() && cell.GetDate().getDayOfMonth() == day)
            return cell;
    }
    return c.GetDayCell(0);
}

// Records the calendar's slots as "name:slot" words; may veto.
struct Recorder : CalendarComponentListener {
    Recorder(char n, std::string& l) : name(n), log(l) {}
    void Add(const std::string& what) { log += std::string(1, name) + ":" + what + " "; }
    void DayClicked(CalendarComponent*, ColouredTextComponent*, const juce::MouseEvent&) override { Add("clicked"); }
    void DateSelected(CalendarComponent* c) override { Add("selected" + Ymd(c->GetSelectedDate())); }
    bool MonthChanging(CalendarComponent*, juce::Time d) override
    {
        Add("monthChanging" + Ymd(d));
        return !vetoMonth;
    }
    void MonthChanged(CalendarComponent*) override { Add("monthChanged"); }
    bool YearChanging(CalendarComponent*, juce::Time d) override
    {
        Add("yearChanging" + Ymd(d));
        return !vetoYear;
    }
    void YearChanged(CalendarComponent*) override { Add("yearChanged"); }
    char name;
    std::string& log;
    bool vetoMonth = false, vetoYear = false;
};

TEST_F(ToolkitCalendar, GridStartsOnTheSundayOnOrBeforeTheFirst)
{
    CalendarComponent c;
    c.setSize(200, 150);
    const struct {
        int year, month;
        const char* first; // the first cell
        const char* last;  // the 42nd
    } cases[] = {
        {2024, 9, "2024-09-01", "2024-10-12"}, // the 1st is a Sunday
        {2024, 3, "2024-02-25", "2024-04-06"}, // a Friday
        {2026, 2, "2026-02-01", "2026-03-14"}, // a Sunday, 28 days: two weeks of March
        {2024, 12, "2024-12-01", "2025-01-11"},
        {2025, 3, "2025-02-23", "2025-04-05"}, // daylight saving starts on 30 March
        {1600, 1, "1599-12-26", "1600-02-05"},
    };
    for (const auto& m : cases) {
        c.SetDate(Day(m.year, m.month, 10), false);
        const std::string what = std::to_string(m.year) + "-" + std::to_string(m.month);
        EXPECT_EQ(Ymd(c.GetDayCell(0).GetDate()), m.first) << what;
        EXPECT_EQ(Ymd(c.GetDayCell(41).GetDate()), m.last) << what;
        for (int i = 0; i < 42; ++i) {
            ColouredTextComponent& cell = c.GetDayCell(i);
            const juce::Time d = cell.GetDate();
            ASSERT_EQ(d.getHours(), 12) << what << " " << i;
            ASSERT_EQ(d.getDayOfWeek(), i % 7) << what << " " << i;
            ASSERT_EQ(cell.GetText(), juce::String(d.getDayOfMonth())) << what << " " << i;
            const bool inMonth = d.getMonth() == m.month - 1;
            // Black text on transparent white; outside the month at alpha x 0.2.
            ASSERT_EQ(cell.GetTextColour(), juce::Colour(0xFF000000).withMultipliedAlpha(inMonth ? 1.0f : 0.2f))
                << what << " " << i;
            ASSERT_EQ(cell.GetBackgroundColour().getAlpha(), 0) << what << " " << i;
            ASSERT_EQ(cell.IsFrameShown(), inMonth && d.getDayOfMonth() == 10) << what << " " << i;
        }
        EXPECT_EQ(c.GetSelectedCell(), &CellOf(c, 10)) << what;
    }
    EXPECT_EQ(c.GetDayCell(1).GetTextColour().getAlpha(), 0x33);
    EXPECT_EQ(Shown(c), "1600 January");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.GetWeekdayCell(i).GetText(), kCalendarNames.dayNames[size_t(i)]);
    EXPECT_EQ(c.GetWeekdayCell(0).GetText(), "Sun");
}

TEST_F(ToolkitCalendar, MonthButtonsAndWheelCrossYears)
{
    CalendarComponent c;
    c.SetDate(Day(2024, 12, 15), false);
    std::string log;
    Recorder r('a', log);
    c.AddListener(&r);
    using B = CalendarComponent::NavButton;

    c.buttonClicked(&c.GetButton(B::kNextMonth));
    EXPECT_EQ(Shown(c), "2025 January");
    EXPECT_EQ(Ymd(c.GetDisplayedMonth()), "2025-01-01");
    EXPECT_EQ(log, "a:yearChanging2025-12-01 a:monthChanging2024-01-01 a:yearChanged a:monthChanged ");
    c.buttonClicked(&c.GetButton(B::kPreviousMonth));
    EXPECT_EQ(Shown(c), "2024 December");
    EXPECT_EQ(Ymd(c.GetSelectedDate()), "2024-12-15"); // navigation selects nothing
    ASSERT_NE(c.GetSelectedCell(), nullptr);

    // The wheel over the month: positive is forward, across the year too.
    const struct {
        float dx, dy;
        const char* shown;
    } wheel[] = {{0, 1, "2025 January"}, {0, -1, "2024 December"}, {1, 0, "2025 January"},
                 {-1, 0, "2024 December"}, {0, -1, "2024 November"}};
    for (const auto& w : wheel) {
        c.CellMouseWheelMove(&c.GetMonthCell(), EventOn(c.GetMonthCell()), Wheel(w.dx, w.dy));
        EXPECT_EQ(Shown(c), w.shown) << w.dx << "," << w.dy;
    }

    // A listener refusing the year keeps December; one refusing the month too.
    c.SetDate(Day(2024, 12, 15), false);
    for (bool year : {true, false}) {
        r.vetoYear = year;
        r.vetoMonth = !year;
        c.buttonClicked(&c.GetButton(B::kNextMonth));
        EXPECT_EQ(Shown(c), "2024 December") << year;
    }
    r.vetoYear = r.vetoMonth = false;

    // SetMonth keeps the year, wrapping its argument.
    c.SetMonth(12);
    EXPECT_EQ(Shown(c), "2024 January");
    c.SetMonth(-1);
    EXPECT_EQ(Shown(c), "2024 December");
}

// The month's menu lists the month names as items 1 ... 12; a choice shows that month of
// the displayed year, the listeners asked once; a veto or a dismissed menu (0) keeps the
// month, and navigation selects nothing.
TEST_F(ToolkitCalendar, MonthMenuShowsTheChosenMonthOfTheYear)
{
    CalendarComponent c;
    c.SetDate(Day(2024, 12, 15), false);
    std::vector<std::string> items;
    const juce::PopupMenu menu = c.MonthMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items.front(), "1 January");
    EXPECT_EQ(items[5], "6 June");
    EXPECT_EQ(items.back(), "12 December");

    std::string log;
    Recorder r('a', log);
    c.AddListener(&r);
    const struct {
        int item;
        bool veto;
        const char* shown;
        const char* log;
    } choices[] = {
        {3, false, "2024 March", "a:monthChanging2024-03-01 a:monthChanged "},
        {7, true, "2024 March", "a:monthChanging2024-07-01 "},
        {0, false, "2024 March", ""},
        {13, false, "2024 March", ""},
    };
    for (const auto& choice : choices) {
        log.clear();
        r.vetoMonth = choice.veto;
        c.MonthMenuChosen(choice.item);
        EXPECT_EQ(Shown(c), choice.shown) << choice.item;
        EXPECT_EQ(log, choice.log) << choice.item;
    }
    EXPECT_EQ(Ymd(c.GetSelectedDate()), "2024-12-15");
}

TEST_F(ToolkitCalendar, YearButtonsWrapTypedYearsOutOfRangeAreRefused)
{
    CalendarComponent c;
    c.SetDate(Day(1600, 3, 5), false);
    using B = CalendarComponent::NavButton;
    c.buttonClicked(&c.GetButton(B::kPreviousYear));
    EXPECT_EQ(Shown(c), "3000 March");
    c.buttonClicked(&c.GetButton(B::kNextYear));
    EXPECT_EQ(Shown(c), "1600 March");
    c.CellMouseWheelMove(&c.GetYearCell(), EventOn(c.GetYearCell()), Wheel(0, -1));
    EXPECT_EQ(Shown(c), "3000 March");
    c.SetYear(2024);

    // A double click on the year opens its editor; Return takes a year in range only.
    juce::TextEditor& editor = c.GetYearEditor();
    const struct {
        const char* typed;
        const char* shown;
    } typed[] = {{"99", "2024 March"},   {"4000", "2024 March"}, {"", "2024 March"},
                 {"0", "2024 March"},    {"1599", "2024 March"}, {"42949692960", "2024 March"},
                 {"1600", "1600 March"}, {"3000", "3000 March"}, {"02024", "2024 March"},
                 {"1999", "1999 March"}};
    for (const auto& t : typed) {
        const juce::String before = c.GetYearCell().GetText();
        c.CellMouseDoubleClick(&c.GetYearCell(), EventOn(c.GetYearCell()));
        EXPECT_TRUE(editor.isVisible()) << t.typed;
        EXPECT_EQ(editor.getText(), before) << t.typed;
        editor.setText(t.typed, false);
        c.textEditorReturnKeyPressed(editor);
        EXPECT_FALSE(editor.isVisible()) << t.typed;
        EXPECT_EQ(Shown(c), t.shown) << t.typed;
    }
    c.CellMouseDoubleClick(&c.GetYearCell(), EventOn(c.GetYearCell()));
    editor.setText("2000", false);
    c.textEditorEscapeKeyPressed(editor);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(Shown(c), "1999 March");
}

TEST_F(ToolkitCalendar, PickingDays)
{
    CalendarComponent c;
    c.SetDate(Day(2024, 3, 5), false);
    std::string log;
    Recorder a('a', log), b('b', log);
    c.AddListener(&a);
    c.AddListener(&b);
    c.AddListener(&a);

    // The selected day again selects nothing.
    Press(c, CellOf(c, 5));
    EXPECT_EQ(log, "b:clicked a:clicked ");
    EXPECT_EQ(Ymd(c.GetSelectedDate()), "2024-03-05");

    // Another day of the month moves the frame.
    log.clear();
    ColouredTextComponent& fifth = CellOf(c, 5);
    Press(c, CellOf(c, 20));
    EXPECT_EQ(log, "b:selected2024-03-20 a:selected2024-03-20 b:clicked a:clicked ");
    EXPECT_FALSE(fifth.IsFrameShown());
    EXPECT_TRUE(CellOf(c, 20).IsFrameShown());
    EXPECT_EQ(c.GetSelectedCell(), &CellOf(c, 20));

    // A day of the next month shown at the end selects it and shows its month.
    log.clear();
    Press(c, c.GetDayCell(41));
    EXPECT_EQ(Ymd(c.GetSelectedDate()), "2024-04-06");
    EXPECT_EQ(Shown(c), "2024 April");
    EXPECT_EQ(log, "b:monthChanging2024-04-01 a:monthChanging2024-04-01 b:monthChanged a:monthChanged "
                   "b:selected2024-04-06 a:selected2024-04-06 b:clicked a:clicked ");
    EXPECT_TRUE(CellOf(c, 6).IsFrameShown());

    // The mouse over a day frames it; leaving unframes it unless it is the selected day.
    ColouredTextComponent& tenth = CellOf(c, 10);
    c.CellMouseEnter(&tenth, EventOn(tenth));
    EXPECT_TRUE(tenth.IsFrameShown());
    c.CellMouseExit(&tenth, EventOn(tenth));
    EXPECT_FALSE(tenth.IsFrameShown());
    c.CellMouseExit(&CellOf(c, 6), EventOn(CellOf(c, 6)));
    EXPECT_TRUE(CellOf(c, 6).IsFrameShown());
}

// A date field whose popup the test opens and closes itself.
class TestDateField : public OvJuceDateComponent {
public:
    int popups = 0;

protected:
    void ShowPopup() override { ++popups; }
};

struct DateRecorder : OvJuceDateComponent::Listener {
    DateRecorder(char n, std::string& l) : name(n), log(l) {}
    void DateChanged(OvJuceDateComponent* f) override { log += name + Ymd(f->GetDate()) + " "; }
    char name;
    std::string& log;
};

TEST_F(ToolkitCalendar, DateFieldTextAndPopup)
{
    TestDateField field;
    EXPECT_LT(std::abs((field.GetDate() - juce::Time::getCurrentTime()).inSeconds()), 60.0); // starts now
    field.SetDate(juce::Time(0));
    EXPECT_EQ(field.getText(), "");
    EXPECT_EQ(field.GetDate().toMilliseconds(), 0);
    field.SetDate(Day(2024, 3, 5, 0));
    EXPECT_EQ(field.getText(), "05/03/2024");

    std::string log;
    DateRecorder a('a', log), b('b', log);
    field.AddListener(&a);
    field.AddListener(&b);
    field.AddListener(&a);
    CalendarComponent& calendar = field.GetCalendar();

    // Opened, the calendar shows the field's month; only a month change: nobody told.
    field.mouseDown(EventOn(field));
    EXPECT_EQ(field.popups, 1);
    EXPECT_EQ(Shown(calendar), "2024 March");
    EXPECT_EQ(Ymd(calendar.GetSelectedDate()), "2024-03-05");
    calendar.buttonClicked(&calendar.GetButton(CalendarComponent::NavButton::kNextMonth));
    field.PopupCallback(0);
    EXPECT_EQ(log, "");
    EXPECT_EQ(field.getText(), "05/03/2024");

    // The selected day again: the field keeps its date.
    field.mouseDown(EventOn(field));
    Press(calendar, CellOf(calendar, 5));
    EXPECT_EQ(field.getText(), "05/03/2024");
    field.PopupCallback(0);
    EXPECT_EQ(log, "");

    // A day of the previous month: the field takes it; closing tells the listeners.
    field.mouseDown(EventOn(field));
    Press(calendar, calendar.GetDayCell(0));
    EXPECT_EQ(field.getText(), "25/02/2024");
    EXPECT_EQ(Shown(calendar), "2024 February");
    field.PopupCallback(0);
    EXPECT_EQ(log, "b2024-02-25 a2024-02-25 ");

    // A disabled field opens nothing.
    field.setEnabled(false);
    field.mouseDown(EventOn(field));
    EXPECT_EQ(field.popups, 3);

    // A field without a date opens on the month of time 0.
    field.setEnabled(true);
    field.SetDate(juce::Time(0));
    field.mouseDown(EventOn(field));
    EXPECT_EQ(Shown(calendar), "1970 January");
}

TEST_F(ToolkitCalendar, ListenerDeletingTheFieldEndsTheWalk)
{
    auto field = std::make_unique<TestDateField>();
    std::string log;
    DateRecorder a('a', log);
    struct Deleter : OvJuceDateComponent::Listener {
        std::unique_ptr<TestDateField>* field = nullptr;
        void DateChanged(OvJuceDateComponent*) override { field->reset(); }
    } deleter;
    deleter.field = &field;
    field->AddListener(&a);
    field->AddListener(&deleter);
    field->SetDate(Day(2024, 3, 5));
    field->mouseDown(EventOn(*field));
    juce::ReferenceCountedObjectPtr<CalendarComponent> calendar(&field->GetCalendar());
    Press(*calendar, CellOf(*calendar, 6));
    field->PopupCallback(0);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(log, "");
    // A calendar outliving its field (a popup still open) no longer calls it.
    Press(*calendar, CellOf(*calendar, 7));
    EXPECT_EQ(Ymd(calendar->GetSelectedDate()), "2024-03-07");
}

} // namespace calendar_test

// A month calendar for a popup menu (ideal size 200 x 150): a row with the year and
// the month and their previous/next buttons, the weekday names, a grid of 6 weeks from
// the first day of the week on or before the 1st, and a row with a today button and the
// description of the day under the mouse. Days outside the displayed month are faded
// (colours at alpha x 0.2); the selected date's cell is framed.
//
// Navigation: the month buttons and the wheel over the month step one month, across
// years (December 2024 -> January 2025); a press on the month picks one from a menu;
// the year buttons and the wheel over the year step one year, wrapping 3000 <-> 1600;
// a double click on the year opens an editor whose Return takes a year of 1600 ... 3000
// and refuses any other, the year staying. A press on a day selects it (a day of
// another month also shows that month); on the selected day it selects nothing.
//
// Dates are juce::Time at 12:00 local time. Listeners (not owned, each at most once)
// are told from the last added to the first; a "Changing" answer false vetoes the
// change. Message thread only.
#pragma once

#include "CalendarNames.h"
#include "ColouredTextComponent.h"
#include "StaticGradientComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class CalendarComponent;

class CalendarComponentListener {
public:
    virtual ~CalendarComponentListener() = default;
    virtual void DayMouseEnter(CalendarComponent*, ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void DayMouseExit(CalendarComponent*, ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void DayClicked(CalendarComponent*, ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void DateSelected(CalendarComponent*) {}
    // `newDate`: the 1st of the month about to be shown (in the displayed year).
    virtual bool MonthChanging(CalendarComponent*, juce::Time /*newDate*/) { return true; }
    virtual void MonthChanged(CalendarComponent*) {}
    // `newDate`: the 1st of the displayed month in the year about to be shown.
    virtual bool YearChanging(CalendarComponent*, juce::Time /*newDate*/) { return true; }
    virtual void YearChanged(CalendarComponent*) {}
};

class CalendarComponent : public juce::PopupMenu::CustomComponent,
                          public juce::Button::Listener,
                          public ColouredTextComponentListener,
                          public juce::TextEditor::Listener {
public:
    static constexpr int kFirstYear = 1600;
    static constexpr int kLastYear = 3000;

    enum class NavButton { kPreviousYear, kNextYear, kPreviousMonth, kNextMonth, kToday };

    // Shows today's month with today selected. `names` must outlive the calendar.
    explicit CalendarComponent(const CalendarNames& names = kCalendarNames);
    ~CalendarComponent() override;

    // Shows the date's month (asking YearChanging and MonthChanging for what changes)
    // and selects the date's day; with `notify` tells DateSelected.
    void SetDate(juce::Time date, bool notify);
    // Shows month 0 ... 11 of the displayed year (12 or more is 0, a negative one 11).
    void SetMonth(int month);
    // Shows the displayed month in `year` (above 3000 is 1600, below 1600 is 3000).
    void SetYear(int year);
    // Shows the month `months` away from the displayed one, across years.
    void StepMonth(int months);
    // What Return in the year editor does with its text: hides the editor and shows
    // that year when it lies in 1600 ... 3000.
    void EnterYear(const juce::String& text);
    // Refills the year, the month, the weekday names and the grid.
    void Refresh();
    // The menu a press on the month opens: the month names, item ids 1 ... 12.
    juce::PopupMenu MonthMenu() const;
    // What the menu's answer does: item 1 ... 12 is SetMonth(item - 1); any other (0:
    // dismissed) nothing.
    void MonthMenuChosen(int itemId);

    juce::Time GetSelectedDate() const { return mSelectedDate; }
    // The 1st of the displayed month at 12:00.
    juce::Time GetDisplayedMonth() const { return mDisplayedMonth; }

    void AddListener(CalendarComponentListener* listener);
    void RemoveListener(CalendarComponentListener* listener);

    void SetBackgroundColour(juce::Colour colour);
    void SetHeaderShown(bool shown);
    void SetHeaderColour(juce::Colour colour);

    // Children, for the owner's look and for tests.
    ColouredTextComponent& GetDayCell(int index) { return *mDays[static_cast<size_t>(index)]; } // 0 ... 41
    ColouredTextComponent& GetWeekdayCell(int index) { return *mWeekdays[static_cast<size_t>(index)]; }
    ColouredTextComponent* GetSelectedCell() const { return mSelectedCell; }
    ColouredTextComponent& GetYearCell() { return mYear; }
    ColouredTextComponent& GetMonthCell() { return mMonth; }
    ColouredTextComponent& GetDescriptionCell() { return mDescription; }
    juce::TextEditor& GetYearEditor() { return mYearEditor; }
    juce::Button& GetButton(NavButton which);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void CellMouseEnter(ColouredTextComponent* cell, const juce::MouseEvent& e) override;
    void CellMouseExit(ColouredTextComponent* cell, const juce::MouseEvent& e) override;
    void CellMouseDown(ColouredTextComponent* cell, const juce::MouseEvent& e) override;
    void CellMouseWheelMove(ColouredTextComponent* cell, const juce::MouseEvent& e,
                            const juce::MouseWheelDetails& wheel) override;
    void CellMouseDoubleClick(ColouredTextComponent* cell, const juce::MouseEvent& e) override;

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    // Shows the month of `date`, asking and telling the listeners; false when vetoed or
    // when a listener deleted the calendar. Does not refill the grid.
    bool ShowMonthOf(juce::Time date);
    // Tells every listener; false when one deleted the calendar.
    template <class Call>
    bool Tell(Call call);
    // Asks every listener until one answers false; false then.
    template <class Ask>
    bool AskAll(Ask ask);
    bool IsDayCell(const ColouredTextComponent* cell) const;
    void ShowMonthMenu();

    const CalendarNames& mNames;
    juce::Array<CalendarComponentListener*> mListeners;

    juce::DrawableButton mPreviousYear, mNextYear, mPreviousMonth, mNextMonth, mToday;
    ColouredTextComponent mYear, mMonth, mDescription;
    juce::TextEditor mYearEditor;
    std::array<std::unique_ptr<ColouredTextComponent>, 7> mWeekdays;
    std::array<std::unique_ptr<ColouredTextComponent>, 42> mDays;
    std::array<StaticGradientComponent, 3> mSeparators;

    juce::Time mDisplayedMonth;
    juce::Time mSelectedDate;
    ColouredTextComponent* mSelectedCell = nullptr;

    juce::Colour mBackgroundColour{0xFFFFFFFF};
    bool mHeaderShown = false;
    juce::Colour mHeaderColour{0xFFD3D3D3};
    int mSideMargin = 0;
    int mTopMargin = 0;
};

/*
 * Runs a month calendar around two pieces of state, the displayed month and the selected date,
 * which can change separately. Button, wheel, menu and typed changes go through SetMonth, SetYear,
 * StepMonth or SetDate. These ask the listeners through AskAll, store the new state, report it
 * through Tell and finally refill the 42 cells in Refresh. A listener may delete the calendar
 * during a call, so after a false answer from Tell or AskAll the code returns without touching a
 * member.
 */
#include "CalendarComponent.h"

namespace {

// Months count from 0. A month outside 0 to 11 carries into the neighbouring year, which StepMonth
// relies on. Noon keeps a one-hour clock change from moving the time into another day.
juce::Time MonthStart(int year, int month)
{
    return juce::Time(year, month, 1, 12, 0, 0, 0, true);
}

// The day may be zero or negative: Refresh counts back from the 1st this way, so day 0 of March is
// the last day of February.
juce::Time Noon(int year, int month, int day)
{
    return juce::Time(year, month, day, 12, 0, 0, 0, true);
}

// Compares calendar fields, so the time of day does not matter.
bool SameDay(juce::Time a, juce::Time b)
{
    return a.getYear() == b.getYear() && a.getMonth() == b.getMonth() && a.getDayOfMonth() == b.getDayOfMonth();
}

// Jumps to the opposite end and does not carry the excess: 3005 gives 1600, not 1605.
int WrapYear(int year)
{
    if (year > CalendarComponent::kLastYear) return CalendarComponent::kFirstYear;
    if (year < CalendarComponent::kFirstYear) return CalendarComponent::kLastYear;
    return year;
}

enum class Icon { kMinus, kPlus, kRing };

// A button picture in a 100 x 100 space: a translucent white disc under a black disc
// with a minus, a plus or a ring cut out.
std::unique_ptr<juce::Drawable> MakeIcon(Icon icon, float alpha)
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    auto disc = std::make_unique<juce::DrawablePath>();
    juce::Path back;
    // Reaches 10 units beyond the black disc on each side, which leaves a pale rim.
    back.addEllipse(-10.0f, -10.0f, 120.0f, 120.0f);
    disc->setPath(back);
    disc->setFill(juce::Colours::white.withAlpha(0.6f));
    auto shape = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    // With even-odd filling, a shape inside the disc becomes a hole in it.
    p.setUsingNonZeroWinding(false);
    p.addEllipse(0.0f, 0.0f, 100.0f, 100.0f);
    if (icon == Icon::kRing) {
        p.addEllipse(25.0f, 25.0f, 50.0f, 50.0f);
    } else {
        p.addRectangle(22.0f, 43.0f, 56.0f, 14.0f);
        if (icon == Icon::kPlus) {
            // The upright is two pieces, above and below the bar at 43 to 57. One full-height
            // piece would overlap the bar, and even-odd filling would paint the crossing black
            // again.
            p.addRectangle(43.0f, 22.0f, 14.0f, 21.0f);
            p.addRectangle(43.0f, 57.0f, 14.0f, 21.0f);
        }
    }
    shape->setPath(p);
    shape->setFill(juce::Colours::black.withAlpha(alpha));
    // Added first, the white disc lies underneath. The composite takes ownership of both released
    // shapes and deletes them with itself.
    composite->addAndMakeVisible(disc.release());
    composite->addAndMakeVisible(shape.release());
    return composite;
}

// The button keeps its own copies of the drawables, so the local pictures may go at the end of
// this method.
void SetIcons(juce::DrawableButton& button, Icon icon)
{
    const auto normal = MakeIcon(icon, 0.35f), over = MakeIcon(icon, 0.8f);
    button.setImages(normal.get(), over.get());
}

} // namespace

// The false passed to the base class keeps a click inside the calendar from choosing the menu item
// and closing the popup.
CalendarComponent::CalendarComponent(const CalendarNames& names)
    : juce::PopupMenu::CustomComponent(false),
      mNames(names),
      mPreviousYear("tabs", juce::DrawableButton::ImageFitted),
      mNextYear("tabs", juce::DrawableButton::ImageFitted),
      mPreviousMonth("tabs", juce::DrawableButton::ImageFitted),
      mNextMonth("tabs", juce::DrawableButton::ImageFitted),
      mToday("tabs", juce::DrawableButton::ImageFitted),
      mYear("Year"),
      mMonth("Month"),
      mDescription("Description")
{
    SetIcons(mPreviousYear, Icon::kMinus);
    SetIcons(mNextYear, Icon::kPlus);
    SetIcons(mPreviousMonth, Icon::kMinus);
    SetIcons(mNextMonth, Icon::kPlus);
    SetIcons(mToday, Icon::kRing);
    mDescription.SetTextColour(juce::Colour(0xFF808080));
    // The 0 sets no length limit; EnterYear deals with texts that are too long.
    mYearEditor.setInputRestrictions(0, "0123456789");
    mYearEditor.addListener(this);

    addAndMakeVisible(mPreviousYear);
    addAndMakeVisible(mYear);
    // Added hidden: the editor shows only after a double click on the year.
    addChildComponent(mYearEditor);
    addAndMakeVisible(mNextYear);
    addAndMakeVisible(mPreviousMonth);
    addAndMakeVisible(mMonth);
    addAndMakeVisible(mNextMonth);
    addAndMakeVisible(mToday);
    addAndMakeVisible(mDescription);
    for (auto& cell : mWeekdays) {
        cell = std::make_unique<ColouredTextComponent>("DayOfWeek");
        addAndMakeVisible(*cell);
    }
    // The day cells report their mouse events here; the weekday cells above get no listener and
    // stay passive.
    for (auto& cell : mDays) {
        cell = std::make_unique<ColouredTextComponent>("DayOfMonth");
        cell->AddListener(this);
        addAndMakeVisible(*cell);
    }
    for (auto& line : mSeparators) addAndMakeVisible(line);
    for (juce::Button* b : {&mPreviousYear, &mNextYear, &mPreviousMonth, &mNextMonth, &mToday}) b->addListener(this);
    mYear.AddListener(this);
    mMonth.AddListener(this);

    // The state is set directly, as no listener can be registered yet. Refresh comes last because
    // it writes into the cells created above.
    const juce::Time now = juce::Time::getCurrentTime();
    mSelectedDate = Noon(now.getYear(), now.getMonth(), now.getDayOfMonth());
    mDisplayedMonth = MonthStart(now.getYear(), now.getMonth());
    Refresh();
}

CalendarComponent::~CalendarComponent() = default;

void CalendarComponent::AddListener(CalendarComponentListener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void CalendarComponent::RemoveListener(CalendarComponentListener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

// Runs backwards and clamps the index after each call, since a listener may remove itself or
// others. With three listeners, if the one at index 2 removes two, the size is 1, the index is
// clamped to 1 and the loop goes on at 0.
template <class Call>
bool CalendarComponent::Tell(Call call)
{
    juce::Component::SafePointer<juce::Component> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        call(*mListeners.getUnchecked(i));
        if (alive == nullptr) return false;
        i = juce::jmin(i, mListeners.size());
    }
    return true;
}

// Loops as Tell does, but the first refusal ends it, so listeners added earlier are then not
// asked. A false result covers both a veto and a deleted calendar; callers treat them alike and
// return.
template <class Ask>
bool CalendarComponent::AskAll(Ask ask)
{
    juce::Component::SafePointer<juce::Component> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        const bool agreed = ask(*mListeners.getUnchecked(i));
        if (alive == nullptr || !agreed) return false;
        i = juce::jmin(i, mListeners.size());
    }
    return true;
}

void CalendarComponent::SetBackgroundColour(juce::Colour colour)
{
    mBackgroundColour = colour;
    repaint();
}

void CalendarComponent::SetHeaderShown(bool shown)
{
    mHeaderShown = shown;
    repaint();
}

void CalendarComponent::SetHeaderColour(juce::Colour colour)
{
    mHeaderColour = colour;
    repaint();
}

juce::Button& CalendarComponent::GetButton(NavButton which)
{
    switch (which) {
    case NavButton::kPreviousYear: return mPreviousYear;
    case NavButton::kNextYear: return mNextYear;
    case NavButton::kPreviousMonth: return mPreviousMonth;
    case NavButton::kNextMonth: return mNextMonth;
    case NavButton::kToday: break;
    }
    return mToday;
}

// Both questions are put before anything is stored, so a veto on either leaves the display as it
// was.
bool CalendarComponent::ShowMonthOf(juce::Time date)
{
    const int year = date.getYear(), month = date.getMonth();
    const int shownYear = mDisplayedMonth.getYear(), shownMonth = mDisplayedMonth.getMonth();
    if (year == shownYear && month == shownMonth) return true;
    // Each question changes one part only. Going from March 2024 to May 2025, YearChanging gets
    // March 2025 and MonthChanging gets May 2024.
    if (year != shownYear &&
        !AskAll([&](CalendarComponentListener& l) { return l.YearChanging(this, MonthStart(year, shownMonth)); }))
        return false;
    if (month != shownMonth &&
        !AskAll([&](CalendarComponentListener& l) { return l.MonthChanging(this, MonthStart(shownYear, month)); }))
        return false;
    // Stored before the listeners are told, so that GetDisplayedMonth gives them the new month.
    mDisplayedMonth = MonthStart(year, month);
    if (year != shownYear && !Tell([&](CalendarComponentListener& l) { l.YearChanged(this); })) return false;
    if (month != shownMonth && !Tell([&](CalendarComponentListener& l) { l.MonthChanged(this); })) return false;
    return true;
}

// A veto on the month or year also leaves the selection unchanged. DateSelected is told before the
// grid is refilled, so a listener still finds the old cells at that point.
void CalendarComponent::SetDate(juce::Time date, bool notify)
{
    if (!ShowMonthOf(date)) return;
    const int year = date.getYear() == 0 ? 1000 : date.getYear();
    mSelectedDate = Noon(year, date.getMonth(), date.getDayOfMonth());
    if (notify && !Tell([&](CalendarComponentListener& l) { l.DateSelected(this); })) return;
    Refresh();
}

// The year stays: 12 becomes January of the same year, unlike StepMonth, which carries over.
// MonthChanging is asked even for the month already shown, but nothing further follows then.
void CalendarComponent::SetMonth(int month)
{
    if (month >= 12) month = 0;
    if (month < 0) month = 11;
    const int year = mDisplayedMonth.getYear();
    if (!AskAll([&](CalendarComponentListener& l) { return l.MonthChanging(this, MonthStart(year, month)); }))
        return;
    if (month == mDisplayedMonth.getMonth()) return;
    mDisplayedMonth = MonthStart(year, month);
    if (!Tell([&](CalendarComponentListener& l) { l.MonthChanged(this); })) return;
    Refresh();
}

// Wraps first, so the listeners are asked about the year that would really be shown.
void CalendarComponent::SetYear(int year)
{
    year = WrapYear(year);
    const int month = mDisplayedMonth.getMonth();
    if (!AskAll([&](CalendarComponentListener& l) { return l.YearChanging(this, MonthStart(year, month)); }))
        return;
    if (year == mDisplayedMonth.getYear()) return;
    mDisplayedMonth = MonthStart(year, month);
    if (!Tell([&](CalendarComponentListener& l) { l.YearChanged(this); })) return;
    Refresh();
}

void CalendarComponent::StepMonth(int months)
{
    // Normalised by the time conversion: month 12 is January of the next year.
    const juce::Time target = MonthStart(mDisplayedMonth.getYear(), mDisplayedMonth.getMonth() + months);
    // Wrapping comes after the carry: one month past December 3000 is January 3001, which becomes
    // January 1600. One call asks about both month and year where both change.
    if (ShowMonthOf(MonthStart(WrapYear(target.getYear()), target.getMonth()))) Refresh();
}

void CalendarComponent::EnterYear(const juce::String& text)
{
    mYearEditor.setVisible(false);
    // At most four digits, so that a long text cannot overflow into the range.
    const juce::String digits = text.trim().trimCharactersAtStart("0");
    // Leading zeros are gone by now, so 02024 counts as 2024. 12345 has five digits and becomes 0,
    // which the range check refuses, as it does an empty text.
    const int year = digits.length() <= 4 ? digits.getIntValue() : 0;
    if (year >= kFirstYear && year <= kLastYear) SetYear(year);
}

// Rebuilds what is shown from the two stored dates and tells no listener.
void CalendarComponent::Refresh()
{
    const int year = mDisplayedMonth.getYear(), month = mDisplayedMonth.getMonth();
    mYear.SetText(juce::String(year));
    mMonth.SetText(mNames.monthNames[static_cast<size_t>(month)]);
    for (size_t i = 0; i < mWeekdays.size(); ++i) {
        // Turns a column into a weekday index from 0 for Sunday. With a first day of 1, column 0
        // is day 1 and column 6 is 7 % 7 = 0.
        const auto day = static_cast<size_t>((mNames.firstDayOfWeek + static_cast<int>(i)) % 7);
        mWeekdays[i]->SetText(mNames.dayNames[day]);
        mWeekdays[i]->SetTextColour(mNames.dayColours[day].text);
        mWeekdays[i]->SetBackgroundColour(mNames.dayColours[day].background);
    }
    // The number of cells before the 1st. For a 1st on Wednesday (3) and weeks starting on Monday
    // (1) it is 2; adding 7 keeps a Sunday from going negative: 0 - 1 + 7 = 6. At most 6 + 31 = 37
    // of the 42 cells are needed.
    const int lead = (MonthStart(year, month).getDayOfWeek() - mNames.firstDayOfWeek + 7) % 7;
    mSelectedCell = nullptr;
    for (size_t i = 0; i < mDays.size(); ++i) {
        ColouredTextComponent& cell = *mDays[i];
        // With a lead of 2, cell 0 asks for day -1, cell 1 for day 0 and cell 2 for the 1st.
        const juce::Time date = Noon(year, month, 1 - lead + static_cast<int>(i));
        const auto& colours = mNames.dayColours[static_cast<size_t>(date.getDayOfWeek())];
        const bool inMonth = date.getMonth() == month;
        const float fade = inMonth ? 1.0f : 0.2f;
        cell.SetText(juce::String(date.getDayOfMonth()));
        cell.SetTextColour(colours.text.withMultipliedAlpha(fade));
        cell.SetBackgroundColour(colours.background.withMultipliedAlpha(fade));
        cell.SetDate(date);
        // Descriptions are wiped on each refill, so an owner that sets them has to set them again
        // afterwards.
        cell.SetDescription({});
        const bool selected = SameDay(date, mSelectedDate);
        cell.ShowFrame(selected);
        // Stays null when the selected date is not in the grid. A selected day of a neighbouring
        // month is still framed if one of the faded cells shows it.
        if (selected) mSelectedCell = &cell;
    }
}

void CalendarComponent::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = 200;
    idealHeight = 150;
}

void CalendarComponent::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
    if (mHeaderShown) {
        const int t = mTopMargin;
        // The header covers the top margin and one row, with the same row height as in resized,
        // which also stores the margin used here.
        juce::LookAndFeel_V2::drawGlassLozenge(g, 0.0f, 0.0f, static_cast<float>(getWidth()),
                                               static_cast<float>(t + (getHeight() - 2 * t) / 9), mHeaderColour,
                                               0.0f, 0.0f, true, true, true, true);
    }
}

// Nine equal rows: navigation, weekdays, six weeks and the footer. At 200 x 150, m is 13, t is 3,
// b is (150 - 6) / 9 = 16 and a is (200 - 26) / 7 = 24; the 6 pixels left over stay at the right
// of the grid.
void CalendarComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int m = static_cast<int>(static_cast<float>(W) * 0.067f);
    const int t = static_cast<int>(static_cast<float>(H) * 0.022f);
    mSideMargin = m;
    mTopMargin = t;
    const int b = (H - 2 * t) / 9, a = (W - 2 * m) / 7;

    mPreviousYear.setBounds(m, t, b, b);
    mYear.setBounds(m + b, t, 2 * b, b);
    // Four button widths, so the open editor covers the year and both its buttons.
    mYearEditor.setBounds(m, t, 4 * b, b);
    mYearEditor.setFont(mYear.GetFont());
    mNextYear.setBounds(m + 3 * b, t, b, b);
    mPreviousMonth.setBounds(m + 5 * b, t, b, b);
    // Takes what is left between the two month buttons: at width 200 that is 200 - 112 - 26 = 62,
    // from 109 to 171, where the next button starts.
    mMonth.setBounds(m + 6 * b, t, W - 7 * b - 2 * m, b);
    mNextMonth.setBounds(W - b - m, t, b, b);

    // The lines reach half a side margin beyond the cells on both sides.
    const int lineX = m / 2, lineW = W - m;
    mSeparators[0].setBounds(lineX, t + b, lineW, 1);
    mSeparators[1].setBounds(lineX, t + 2 * b - 2, lineW, 1);
    mSeparators[2].setBounds(lineX, t + 8 * b + 1, lineW, 1);

    for (int i = 0; i < 7; ++i) mWeekdays[static_cast<size_t>(i)]->setBounds(m + i * a, t + b, a, b);
    for (int r = 0; r < 6; ++r)
        for (int i = 0; i < 7; ++i)
            mDays[static_cast<size_t>(r * 7 + i)]->setBounds(m + i * a, t + 2 * b + r * b, a, b);

    mToday.setBounds(m, t + 8 * b, b, b);
    mDescription.setBounds(m + b, t + 8 * b, W - 2 * m - b, b);
}

// The year may step out of range here, as SetYear wraps it: 1600 - 1 becomes 3000.
void CalendarComponent::buttonClicked(juce::Button* button)
{
    if (button == &mPreviousMonth)
        StepMonth(-1);
    else if (button == &mNextMonth)
        StepMonth(1);
    else if (button == &mPreviousYear)
        SetYear(mDisplayedMonth.getYear() - 1);
    else if (button == &mNextYear)
        SetYear(mDisplayedMonth.getYear() + 1);
    else if (button == &mToday)
        SetDate(juce::Time::getCurrentTime(), true);
}

// The year and month cells report to the same listener methods, so the day handlers use this to
// leave them out.
bool CalendarComponent::IsDayCell(const ColouredTextComponent* cell) const
{
    for (const auto& day : mDays)
        if (day.get() == cell) return true;
    return false;
}

void CalendarComponent::CellMouseEnter(ColouredTextComponent* cell, const juce::MouseEvent& e)
{
    if (!IsDayCell(cell)) return;
    cell->ShowFrame(true);
    mDescription.SetText(cell->GetDescription());
    // Comes last because a listener may delete the calendar; nothing is touched after it.
    Tell([&](CalendarComponentListener& l) { l.DayMouseEnter(this, cell, e); });
}

void CalendarComponent::CellMouseExit(ColouredTextComponent* cell, const juce::MouseEvent& e)
{
    if (!IsDayCell(cell)) return;
    // The selected day keeps its frame when the mouse leaves.
    if (!SameDay(cell->GetDate(), mSelectedDate)) cell->ShowFrame(false);
    mDescription.SetText({});
    Tell([&](CalendarComponentListener& l) { l.DayMouseExit(this, cell, e); });
}

void CalendarComponent::CellMouseDown(ColouredTextComponent* cell, const juce::MouseEvent& e)
{
    if (cell == &mMonth) {
        ShowMonthMenu();
        return;
    }
    if (!IsDayCell(cell)) return;
    const juce::Time date = cell->GetDate();
    if (date.getYear() != mDisplayedMonth.getYear() || date.getMonth() != mDisplayedMonth.getMonth()) {
        // SetDate returns nothing, so this pointer is the only way to learn whether a listener
        // deleted the calendar meanwhile.
        juce::Component::SafePointer<juce::Component> alive(this);
        SetDate(date, true);
        if (alive == nullptr) return;
    } else if (!SameDay(date, mSelectedDate)) {
        // Within the displayed month only the frames are swapped. A Refresh would wipe the cell
        // descriptions.
        if (mSelectedCell != nullptr) mSelectedCell->ShowFrame(false);
        cell->ShowFrame(true);
        mSelectedCell = cell;
        mSelectedDate = date;
        if (!Tell([&](CalendarComponentListener& l) { l.DateSelected(this); })) return;
    }
    // Sent for a press on the already selected day too, where DateSelected is not.
    Tell([&](CalendarComponentListener& l) { l.DayClicked(this, cell, e); });
}

void CalendarComponent::CellMouseWheelMove(ColouredTextComponent* cell, const juce::MouseEvent&,
                                           const juce::MouseWheelDetails& wheel)
{
    // A positive movement on either axis steps forward; anything else, zero included, steps back.
    const int step = wheel.deltaX > 0 || wheel.deltaY > 0 ? 1 : -1;
    if (cell == &mMonth)
        StepMonth(step);
    else if (cell == &mYear)
        SetYear(mDisplayedMonth.getYear() + step);
}

void CalendarComponent::CellMouseDoubleClick(ColouredTextComponent* cell, const juce::MouseEvent&)
{
    if (cell != &mYear) return;
    // The false keeps the editor from reporting this text as a change.
    mYearEditor.setText(juce::String(mDisplayedMonth.getYear()), false);
    mYearEditor.setVisible(true);
    // Return, Escape and the loss of focus, which close the editor, depend on it having the focus
    // first.
    mYearEditor.grabKeyboardFocus();
}

void CalendarComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &mYearEditor) EnterYear(editor.getText());
}

void CalendarComponent::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &mYearEditor) mYearEditor.setVisible(false);
}

// Leaving the editor without Return discards the typed text.
void CalendarComponent::textEditorFocusLost(juce::TextEditor& editor)
{
    if (&editor == &mYearEditor) mYearEditor.setVisible(false);
}

juce::PopupMenu CalendarComponent::MonthMenu() const
{
    juce::PopupMenu menu;
    // Item ids start at 1 because the menu answers 0 when it is dismissed.
    for (int i = 0; i < 12; ++i) menu.addItem(i + 1, mNames.monthNames[static_cast<size_t>(i)]);
    return menu;
}

void CalendarComponent::MonthMenuChosen(int itemId)
{
    if (itemId >= 1 && itemId <= 12) SetMonth(itemId - 1);
}

void CalendarComponent::ShowMonthMenu()
{
    // The menu answers later, when the calendar may already be gone; the safe pointer is then null
    // and the answer is dropped.
    juce::Component::SafePointer<CalendarComponent> self(this);
    MonthMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&mMonth), [self](int chosen) {
        if (self != nullptr) self->MonthMenuChosen(chosen);
    });
}

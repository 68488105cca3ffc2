#include "OvJuceDateComponent.h"

#include <utility>

namespace {

constexpr int kCalendarItem = 1;

} // namespace

OvJuceDateComponent::OvJuceDateComponent() : mCalendar(new CalendarComponent(kCalendarNames))
{
    setColour(juce::Label::backgroundColourId, juce::Colours::white);
    setColour(juce::Label::textColourId, juce::Colours::black);
    setColour(juce::Label::outlineColourId, juce::Colours::black);
    mCalendar->AddListener(this);
    mCalendar->SetHeaderShown(true);
    mCalendar->SetHeaderColour(juce::Colour(0xFF9ACD32));
    mCalendar->SetBackgroundColour(juce::Colour(0xFFFFFACD));
    mCalendar->setSize(200, 150);
    juce::PopupMenu::Item item;
    item.itemID = kCalendarItem;
    item.text = "Calendar"; // read by screen readers only
    item.customComponent = mCalendar;
    mPopup.addItem(std::move(item));
    SetDate(juce::Time::getCurrentTime());
}

OvJuceDateComponent::~OvJuceDateComponent()
{
    // A popup still open keeps the calendar alive: it must no longer call this field.
    mCalendar->RemoveListener(this);
}

void OvJuceDateComponent::SetDate(juce::Time date)
{
    mDate = date;
    setText(date.toMilliseconds() == 0 ? juce::String() : date.formatted("%d/%m/%Y"), juce::dontSendNotification);
}

void OvJuceDateComponent::AddListener(Listener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void OvJuceDateComponent::RemoveListener(Listener* listener) { mListeners.removeFirstMatchingValue(listener); }

void OvJuceDateComponent::mouseDown(const juce::MouseEvent&)
{
    if (!isEnabled()) return;
    mDateWhenOpened = mDate;
    mSelectedByPress = false;
    mCalendar->SetDate(mDate, false);
    ShowPopup();
}

void OvJuceDateComponent::ShowPopup()
{
    juce::Component::SafePointer<OvJuceDateComponent> self(this);
    mPopup.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int result) {
        if (self != nullptr) self->PopupCallback(result);
    });
}

void OvJuceDateComponent::PopupCallback(int)
{
    if (mDate == mDateWhenOpened) return;
    juce::Component::SafePointer<OvJuceDateComponent> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        mListeners.getUnchecked(i)->DateChanged(this);
        if (alive == nullptr) return;
        i = juce::jmin(i, mListeners.size());
    }
}

void OvJuceDateComponent::DateSelected(CalendarComponent* calendar)
{
    mSelectedByPress = true;
    SetDate(calendar->GetSelectedDate());
    // Closes the popup; a calendar shown nowhere has no menu item to trigger.
    if (calendar->getParentComponent() != nullptr) calendar->triggerMenuItem();
}

void OvJuceDateComponent::DayClicked(CalendarComponent* calendar, ColouredTextComponent*, const juce::MouseEvent&)
{
    // A press on the day already selected selects nothing in the calendar: the field takes
    // that day all the same and the popup closes, as for any other day.
    const bool selected = std::exchange(mSelectedByPress, false);
    if (selected) return;
    const juce::Time day = calendar->GetSelectedDate();
    const bool sameDay = day.getYear() == mDate.getYear() && day.getMonth() == mDate.getMonth() &&
                         day.getDayOfMonth() == mDate.getDayOfMonth();
    if (!sameDay || mDate.toMilliseconds() == 0) SetDate(day); // the field's own time of day stays
    if (calendar->getParentComponent() != nullptr) calendar->triggerMenuItem();
}

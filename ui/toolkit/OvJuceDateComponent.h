// A date field: a label (black on white, outlined black) showing its date as "dd/mm/yyyy"
// in local time, or nothing when it holds none (time 0). A press on the enabled field drops
// down a calendar on the field's month in a popup menu; picking a day (the one already
// selected too) sets the field's date and closes the popup. When the popup closes, however it closes, with another
// date than it opened with, the listeners (not owned, each at most once) are told, from
// the last added to the first, until one deletes the field. A field starts on the
// current time. Message thread only.
#pragma once

#include "CalendarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OvJuceDateComponent : public juce::Label, public CalendarComponentListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void DateChanged(OvJuceDateComponent* component) = 0;
    };

    OvJuceDateComponent();
    ~OvJuceDateComponent() override;

    // Shows `date` (none for time 0); the label sends no change notification.
    void SetDate(juce::Time date);
    juce::Time GetDate() const { return mDate; }

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    CalendarComponent& GetCalendar() { return *mCalendar; }

    void mouseDown(const juce::MouseEvent& e) override;
    // The popup's completion: tells the listeners when the date is not the one it opened with.
    void PopupCallback(int result);

    void DateSelected(CalendarComponent* calendar) override;
    void DayClicked(CalendarComponent* calendar, ColouredTextComponent* cell, const juce::MouseEvent& e) override;

protected:
    // Shows the popup menu holding the calendar, attached to the field, asynchronously,
    // ending in PopupCallback.
    virtual void ShowPopup();

private:
    juce::Time mDate;
    juce::Time mDateWhenOpened;
    juce::Array<Listener*> mListeners;
    juce::ReferenceCountedObjectPtr<CalendarComponent> mCalendar;
    juce::PopupMenu mPopup;
    bool mSelectedByPress = false; // the press being handled selected a day already
};

// The tracker factory: which tracker class tracks a drag of which tool in which widget
// class (the layout view is kLayoutWidgetBoss). Tracker registers fill it: every class
// with ITrackerRegister is made once by Fill and its Register called. Main thread only.
#pragma once

#include "core/ObjectModel.h"

#include <vector>

namespace host {

constexpr ClassID kLayoutWidgetBoss{0x1D003};
constexpr InterfaceID IID_ITRACKERREGISTER{0x0131};

class TrackerFactory;

class ITrackerRegister : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITRACKERREGISTER;
    virtual void Register(TrackerFactory* factory) = 0;
};

class TrackerFactory {
public:
    // A pair already installed for the widget class is replaced.
    void InstallTracker(ClassID widgetClass, ClassID toolClass, ClassID trackerClass);
    void RemoveTracker(ClassID widgetClass, ClassID toolClass);
    // Empties the factory and asks every tracker register (in class registration order).
    void Fill();
    void Clear() { mEntries.clear(); }
    // Drops the pairs whose tracker class is no longer registered.
    void DropUnregistered();
    // The tracker class for the pair; invalid when none.
    ClassID TrackerClass(ClassID widgetClass, ClassID toolClass) const;
    // A new tracker object for the pair; null when none is installed or its class is gone.
    [[nodiscard]] ObjRef<HostObject> NewTracker(ClassID widgetClass, ClassID toolClass) const;
    int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }

private:
    struct Entry {
        ClassID widget, tool, tracker;
    };
    std::vector<Entry> mEntries;
};

TrackerFactory& GetTrackerFactory();

} // namespace host

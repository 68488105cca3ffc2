// The tracker registers of the overlay tools: which tracker follows a drag of which tool
// in the layout view (widget class 0x1D003).
#pragma once
#include "ui/TrackerFactory.h"

// Implementation 0x18624F: (sketch tool, sketch tracker), (text tool, text tracker),
// (annotation select tool, annotation select tracker).
class AnnotTrackerRegister : public host::CPMUnknown<host::ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(host::TrackerFactory* factory) override;
};

// Implementation 0x186278: (region tool, region tracker), (autotag select tool, autotag
// select tracker).
class TernAutotagTrackerRegister : public host::CPMUnknown<host::ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(host::TrackerFactory* factory) override;
};

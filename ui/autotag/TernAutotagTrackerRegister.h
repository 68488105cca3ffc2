// The tracker register of the autotag tools: which tracker follows a drag of which tool
// in the layout view (widget class 0x1D003).
#pragma once
#include "ui/TrackerFactory.h"

// Implementation 0x186278: (region tool, region tracker), (autotag select tool, autotag
// select tracker).
class TernAutotagTrackerRegister : public host::CPMUnknown<host::ITrackerRegister> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(host::TrackerFactory* factory) override;
};

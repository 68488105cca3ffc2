// The tracker register of the annotation tools: which tracker follows a drag of which tool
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

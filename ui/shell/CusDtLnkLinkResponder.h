// TernDesk's responder to link signals (main thread only; no exception leaves it): after
// a link update (35868), each updated link whose frame carries a data tag (item record
// tag index not 0) has that tag's node marked modified through TernCore's tag utilities.
// Other link signals, links without object or frame, and untagged frames are ignored.
#pragma once
#include "app/Signals.h"

class CusDtLnkLinkResponder : public host::CPMUnknown<host::IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(host::SignalMgr* signal) override;
};

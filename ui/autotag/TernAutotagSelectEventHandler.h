// The key handler of the autotag select tool (implementation 0x18627C): Backspace and
// Delete delete the front document's selected regions, and are consumed.
#pragma once
#include "ui/EventHandler.h"

class TernAutotagSelectEventHandler : public host::CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool KeyDown(const host::HostEvent& e) override;
};

// The key handler of the annotation select tool (implementation 0x18625F): Backspace
// deletes the front document's selected annotations when the user may change every one
// of them, and is consumed in every case; other keys (Delete among them) go on.
#pragma once
#include "ui/EventHandler.h"

class OvAnnotSelectEventHandler : public host::CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool KeyDown(const host::HostEvent& e) override;
};

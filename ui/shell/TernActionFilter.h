// TernDesk's action filter: routes host action 0x1814 to TernDesk's action component
// class; every other action is left as it is.
#pragma once
#include "ui/ActionFilter.h"

class TernActionFilter : public host::CPMUnknown<host::IActionFilter> {
public:
    explicit TernActionFilter(host::HostObject* boss) : host::CPMUnknown<host::IActionFilter>(boss) {}

    void FilterAction(host::ClassID* componentClass, host::ActionID action, host::PMString* text,
                      std::wstring* menuPath) override;
};

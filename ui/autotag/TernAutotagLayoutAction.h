// The host layout action of autotagging: when a layout view stops showing a spread, the
// selection of that spread's autotag layer is cleared. Registered as implementation
// 0x186281 on a class of its own.
#pragma once

#include "core/ObjectModel.h"
#include "ui/LayoutAction.h"

class TernAutotagLayoutAction : public host::CPMUnknown<host::ILayoutAction> {
public:
    explicit TernAutotagLayoutAction(host::HostObject* boss) : CPMUnknown(boss) {}
    // Nothing for a spread without an autotag layer.
    void DoAction(const host::UIDRef& spread) override;
};

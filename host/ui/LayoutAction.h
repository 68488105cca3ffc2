// Layout actions: plug-in classes with ILayoutAction. When a layout view stops showing a
// spread as its current one, the host runs every layout action class (in registration
// order) with that spread.
#pragma once

#include "core/ObjectModel.h"

namespace host {

constexpr InterfaceID IID_ILAYOUTACTION{0x7B53};

class ILayoutAction : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILAYOUTACTION;
    virtual void DoAction(const UIDRef& spread) = 0;
};

// Runs the layout actions with `spread`.
void RunLayoutActions(const UIDRef& spread);

} // namespace host

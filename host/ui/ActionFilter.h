// Action filters: plug-in objects that may change an action's registration while the
// host builds its action table (for example, route a host action to their own component).
// The host finds them as the plug-in classes that carry IID_IACTIONFILTER, and runs them
// in registration order, each on what the previous one left.
#pragma once

#include "core/ObjectModel.h"
#include "ui/PMString.h"

#include <string>

namespace host {

constexpr InterfaceID IID_IACTIONFILTER{0x7C01};

class IActionFilter : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IACTIONFILTER;
    // `componentClass`, `text` and `menuPath` of `action` may be changed in place.
    virtual void FilterAction(ClassID* componentClass, ActionID action, PMString* text, std::wstring* menuPath) = 0;
};

} // namespace host

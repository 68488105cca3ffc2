// The event handler of a widget: what receives keys when it has the key focus. Key and
// mouse operations come with the tools' event handlers; here it is the interface views
// are found by.
#pragma once

#include "core/ObjectModel.h"

namespace host {

constexpr InterfaceID IID_IEVENTHANDLER{0x0108};

class IEventHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IEVENTHANDLER;
};

} // namespace host

// The service provider of TernDesk's draw-event handler (implementation 0x186210): the
// host's draw-event service, 5634. The handler (LxDrawEvtHandler) is on the same class.
#pragma once
#include "TernServiceProvider.h"

class LxDrawEHSrvc : public TernServiceProvider {
public:
    explicit LxDrawEHSrvc(host::HostObject* boss);
};

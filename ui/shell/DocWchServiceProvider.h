// The service provider of TernDesk's document responder: the document signals it
// receives (DocWchResponder): 3594 to 3610, then 515, 90369 and the host's quit signal;
// the first is the default.
#pragma once
#include "TernServiceProvider.h"

class DocWchServiceProvider : public TernServiceProvider {
public:
    explicit DocWchServiceProvider(host::HostObject* boss);
};

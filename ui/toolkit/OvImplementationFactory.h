// The implementations TernDesk registers with the host: TernDesk's own list of the
// shared registration (TernImplementationRegistration.h).
#pragma once
#include "TernImplementationRegistration.h"

struct OvDeskImplementations {
    // Head of TernDesk's list (the newest node first); defined in OvImplementationFactory.cpp.
    static TernImplementationNode*& Head();
};

template <class T, class I>
using OvRegisteredImplementation = TernImplementationRegistration<OvDeskImplementations, T, I>;

// Registers class `Class` as the implementation `id` of interface `Interface`.
#define OV_REGISTER_IMPLEMENTATION(Class, Interface, id)                                          \
    TERN_REGISTER_IMPLEMENTATION_IN(OvDeskImplementations, Class, Interface, id)

// The implementations TernCore registers with the host: TernCore's own list of the
// shared registration (TernImplementationRegistration.h).
#pragma once
#include "TernImplementationRegistration.h"

struct TernCoreImplementations {
    // Head of TernCore's list (the newest node first); defined in OvModelPlugin.cpp.
    static TernImplementationNode*& Head();
};

template <class T, class I>
using TernRegisteredImplementation = TernImplementationRegistration<TernCoreImplementations, T, I>;

// Registers class `Class` as the implementation `id` of interface `Interface`.
#define TERN_REGISTER_IMPLEMENTATION(Class, Interface, id)                                       \
    TERN_REGISTER_IMPLEMENTATION_IN(TernCoreImplementations, Class, Interface, id)

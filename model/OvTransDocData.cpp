/*
 * Registers the transient document values under their implementation ID.
 */
#include "OvTransDocData.h"

#include "TernImplementationFactory.h"

namespace {
TernRegisteredImplementation<OvTransDocData, IOvTransDocData> gOvTransDocData(tern::kOvTransDocDataImpl);
} // namespace

/*
 * Registers the transient page flags under their implementation ID.
 */
#include "OvTransPageData.h"

#include "TernImplementationFactory.h"

namespace {
TernRegisteredImplementation<OvTransPageData, IOvTransPageData> gOvTransPageData(tern::kOvTransPageDataImpl);
} // namespace

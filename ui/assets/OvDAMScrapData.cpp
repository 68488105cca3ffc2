/*
 * Registers the DAM data-exchange handler and its scrap data under their implementation ids.
 */
#include "OvDAMDEHandler.h"
#include "OvDAMScrapData.h"

#include "OvImplementationFactory.h"

OV_REGISTER_IMPLEMENTATION(OvDAMDEHandler, host::IDataExchangeHandler, tern::kOvDAMDEHandlerImpl);
OV_REGISTER_IMPLEMENTATION(OvDAMScrapData, IOvDAMScrapData, tern::kOvDAMScrapDataImpl);

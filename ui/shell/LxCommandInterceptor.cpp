/*
 * Registers the pass-through command interceptor with the host under its implementation ID.
 */
#include "LxCommandInterceptor.h"

#include "OvImplementationFactory.h"
#include "TernIDs.h"

OV_REGISTER_IMPLEMENTATION(LxCommandInterceptor, host::ICommandInterceptor, tern::kLxCommandInterceptorImpl);

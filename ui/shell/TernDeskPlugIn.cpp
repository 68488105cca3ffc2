// The library's one entry point.
#include "OvPlugin.h"

namespace {
OvPlugin gPlugIn;
}

extern "C" __attribute__((visibility("default"))) host::IPlugIn* GetPlugIn() { return &gPlugIn; }

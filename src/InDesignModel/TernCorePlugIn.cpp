// The library's one entry point.
#include "OvModelPlugin.h"

namespace {
OvModelPlugin gPlugIn;
}

extern "C" __attribute__((visibility("default"))) host::IPlugIn* GetPlugIn() { return &gPlugIn; }

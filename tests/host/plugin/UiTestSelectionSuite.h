// The UI test plug-in's selection suite, one type for the plug-in and the tests that query
// it: "items:<count>" or "text:<start>-<end>".
#pragma once

#include "core/HostObject.h"

#include <string>

class IUiTestSelectionSuite : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID{0xA0110};
    virtual std::string Describe() const = 0;
};

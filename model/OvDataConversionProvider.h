// Conversion of TernCore's data stored in format 5.1: the page records of that format,
// and the data of two implementations no longer registered, are removed; everything
// else is kept as stored.
#pragma once
#include "core/ConversionProvider.h"

class OvDataConversionProvider : public host::CConversionProvider {
public:
    explicit OvDataConversionProvider(host::HostObject* boss);
    int32_t CountConversions() const override { return 1; }
    void GetConversion(int32_t index, host::FormatVersion& from, host::FormatVersion& to) const override;
    host::ConversionStatus ShouldConvertImplementation(host::ImplementationID impl, host::ClassID cls,
                                                       int32_t conversion) const override;
};

// The format in which TernCore stores its data in documents.
constexpr host::FormatVersion kTernCoreFormatVersion{5, 2};

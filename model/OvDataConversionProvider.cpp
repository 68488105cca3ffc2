/*
 * Describes the single step from stored format 5.1 to 5.2 and decides, for one implementation at a
 * time, whether its stored data is removed or left to the base class's answer. The object in the
 * unnamed namespace registers the provider under its implementation ID.
 */
#include "OvDataConversionProvider.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"

OvDataConversionProvider::OvDataConversionProvider(host::HostObject* boss)
    : CConversionProvider(boss, host::PluginID(tern::kTernCorePrefix))
{
}

void OvDataConversionProvider::GetConversion(int32_t index, host::FormatVersion& from, host::FormatVersion& to) const
{
    // Index 0 is the one conversion that CountConversions announces; any other index leaves both
    // versions as the caller passed them.
    if (index != 0) return;
    from = {5, 1};
    // This must stay equal to kTernCoreFormatVersion in the header.
    to = {5, 2};
}

host::ConversionStatus OvDataConversionProvider::ShouldConvertImplementation(host::ImplementationID impl,
                                                                             host::ClassID cls,
                                                                             int32_t conversion) const
{
    // Two implementations of the UI plug-in's former format, and the page record.
    if (impl == host::ImplementationID(tern::kTernDeskPrefix + 0x05) ||
        impl == host::ImplementationID(tern::kTernDeskPrefix + 0x06) || impl == tern::kOvPageDataPersistImpl)
        return host::ConversionStatus::kRemove;
    return CConversionProvider::ShouldConvertImplementation(impl, cls, conversion);
}

namespace {
TernRegisteredImplementation<OvDataConversionProvider, host::IConversionProvider>
    gOvDataConversionProvider(tern::kOvDataConversionProviderImpl);
} // namespace

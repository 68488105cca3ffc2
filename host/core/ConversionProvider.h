// Conversion providers: how a plug-in's data stored in an older format of that plug-in
// is converted when a document is opened.
#pragma once

#include "core/HostObject.h"
#include "core/ObjectModel.h"

#include <cstdint>

namespace host {

// What happens to one implementation's stored data during a conversion.
enum class ConversionStatus : int32_t {
    kNoChange = 0, // kept as stored
    kConvert = 1,  // kept; the implementation reads the old form itself
    kRemove = 2,   // dropped: the object opens without it
};

// A plug-in class carrying this interface converts the data of the plug-in it names.
// When a document records an older format of that plug-in than the one loaded, every
// conversion whose range lies within (stored, loaded] is asked about each stored
// implementation of that plug-in.
class IConversionProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICONVERSIONPROVIDER;
    // The plug-in whose data this provider converts.
    virtual PluginID GetConvertedPluginID() const = 0;
    virtual int32_t CountConversions() const = 0;
    // Conversion `index` goes from format `from` to format `to`; other indexes leave both.
    virtual void GetConversion(int32_t index, FormatVersion& from, FormatVersion& to) const = 0;
    virtual ConversionStatus ShouldConvertImplementation(ImplementationID impl, ClassID cls,
                                                         int32_t conversion) const = 0;
};

// Base of conversion providers: no conversions; every implementation kept as stored.
class CConversionProvider : public CPMUnknown<IConversionProvider> {
public:
    CConversionProvider(HostObject* boss, PluginID plugin) : CPMUnknown(boss), mPlugin(plugin) {}
    PluginID GetConvertedPluginID() const override { return mPlugin; }
    int32_t CountConversions() const override { return 0; }
    void GetConversion(int32_t, FormatVersion&, FormatVersion&) const override {}
    ConversionStatus ShouldConvertImplementation(ImplementationID, ClassID, int32_t) const override
    {
        return ConversionStatus::kNoChange;
    }

private:
    PluginID mPlugin;
};

} // namespace host

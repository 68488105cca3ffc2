// A document's store of command data for lazy notifications (TernIDCommandData), by
// index. Entries stay until the document closes. Main thread only.
#pragma once

#include "TernIDCommandData.h"
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <memory>

class ITernIDCommandsDataManager : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNIDCOMMANDSDATAMANAGER;

    // Stores `data` under the next index (1 for the first) and returns the index.
    virtual int32_t Add(std::unique_ptr<TernIDCommandData> data) = 0;
    // The entry at `index`; null when none.
    virtual TernIDCommandData* Get(int32_t index) const = 0;
};

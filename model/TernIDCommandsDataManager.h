// The command data store on the document.
#pragma once

#include "ITernIDCommandsDataManager.h"

#include <map>

// Owns the entries by index. Get lends a pointer the caller must not delete, or gives null for an
// unknown index; no method removes an entry.
class TernIDCommandsDataManager : public host::CPMUnknown<ITernIDCommandsDataManager> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t Add(std::unique_ptr<TernIDCommandData> data) override;
    TernIDCommandData* Get(int32_t index) const override;

private:
    std::map<int32_t, std::unique_ptr<TernIDCommandData>> mEntries;
    int32_t mLastIndex = 0;
};

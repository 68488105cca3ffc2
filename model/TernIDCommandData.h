// Data of a TernCore command kept in a document's command data store for its lazy
// notifications: the notification carries only the store's index, so every copy the
// host delivers refers to the same entry.
#pragma once

#include <cstdint>

class TernIDCommandData {
public:
    // 0 when stored; 1 on the first delivery, then 2 for a delivery after an undo and 3
    // after a redo.
    int32_t state = 0;

    virtual ~TernIDCommandData() = default;
};

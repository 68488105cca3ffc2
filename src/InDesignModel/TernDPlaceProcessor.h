// TernCore's process-wide processor of pending placements. Holds, for now, the EI of
// the current layout selection as the model utilities last set it. Main thread only.
#pragma once

#include <cstdint>

class TernDPlaceProcessor {
public:
    // The one processor, made on first use.
    static TernDPlaceProcessor& Instance();

    // The EI shared by the selected boxes: > 0, 0 for none, -1 for boxes of several EIs.
    void SetSelectedEiId(int32_t eiId) { mSelectedEiId = eiId; }
    int32_t GetSelectedEiId() const { return mSelectedEiId; }

    virtual ~TernDPlaceProcessor() = default;

private:
    TernDPlaceProcessor() = default;
    int32_t mSelectedEiId = 0;
};

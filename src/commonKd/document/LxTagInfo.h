// The tag information of a text selection. Empty name, false flags and zeros until set.
#pragma once
#include <cstdint>
#include <string>

struct LxTagInfo {
    std::wstring name;
    bool hasTag = false;
    bool hasMultipleTags = false;
    int32_t index = 0;
    int32_t objectType = 0;
    int32_t objectId = 0;

    // A text dump for the log, one "Label: value" line per field (flags as 0 or 1), ending
    // with an empty line. The labels are matched by log readers as they are.
    std::wstring Dump() const;
};

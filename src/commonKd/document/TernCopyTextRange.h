// Copying a text range from one story into another.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

// Replaces [targetStart, targetStart + targetLength) of the target story with
// [start, start + length) of the source story in one host command; a target length of 0
// inserts. Neither range may reach a story's end-of-story character and `length` must be
// above 0: otherwise 1 and nothing changed. 0 on success, else the host's error code.
[[nodiscard]] int32_t TernCopyTextRange(const host::UIDRef& sourceStory, int32_t start, int32_t length,
                                        const host::UIDRef& targetStory, int32_t targetStart, int32_t targetLength);

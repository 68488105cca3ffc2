// The location of the file placed in a graphic frame.
#pragma once

#include "document/KdPageItem.h"

#include <string>

// The "file:" URI of the file linked from the frame's placed graphic (image, PDF, EPS);
// empty for the null item, a frame without such content, content without a file or
// content whose link is embedded.
std::wstring TernGetPlacedFileUri(const KdPageItem& item);

// Colour swatches of a document found or made for an RGB colour. `doc` is any object of the
// document's database. Failures give UID 0; nothing is reported.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <string>

// The first colour swatch, in the swatch list's order, whose colour text (TernSwatchToHex)
// equals `hex` exactly ("#RRGGBB", same case); 0 when none. Swatches without a colour
// ("None") match nothing.
host::UID TernFindSwatchByHex(const host::UIDRef& doc, const std::wstring& hex);

// The swatch named `name`, made as an RGB colour of the components (0 to 1) when no swatch
// has that name; 0 when it cannot be made.
host::UID TernCreateSwatch(const std::wstring& name, double r, double g, double b, const host::UIDRef& doc);

// A swatch of the colour `hex`: "Orvane <hex>" (then "Orvane <hex> (1)", "(2)"...) when a
// swatch of that name has the colour, else any swatch of the colour, else a new swatch under
// the first free one of those names. A text other than "#" and six hexadecimal digits
// stands for white. 0 on failure.
host::UID TernGetSwatchForHex(const host::UIDRef& doc, const std::wstring& hex);

// TernGetSwatchForHex of 0xRRGGBB.
host::UID TernGetSwatchForRGB(const host::UIDRef& doc, int32_t rgb);

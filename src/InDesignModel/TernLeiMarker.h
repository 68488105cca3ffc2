// The library-EI marker in text: "<@OvLEI@>", the EI's decimal id and one closing
// character.
#pragma once

#include <cstdint>
#include <string>

struct TernLeiMarker {
    int32_t found = 0; // 1 when the text starts with the marker
    std::wstring text; // left empty
    int32_t value = 0; // the EI id
};

// When `text` starts with the marker: sets `out.found` to 1 and `out.value` to the
// characters between the marker and the text's last character, read strictly as a decimal
// integer in the "C" locale; throws std::bad_cast (found already 1) when they are not one,
// also when they are empty. Otherwise `out` is left as it is.
void SplitLeiMarker(const std::wstring& text, TernLeiMarker& out);

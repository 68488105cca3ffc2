// Host attribute classes that the character and paragraph keyword attributes read from a
// complete style and add to an attribute list, with the kind of value each carries.
#pragma once

#include "core/HostIds.h"

namespace ovattr {

// Character attributes.
constexpr host::ClassID kFontUID{0x1B2B};       // UID of the document's font family
constexpr host::ClassID kFontStyle{0x1B02};     // face name ("Bold Italic")
constexpr host::ClassID kPointSize{0x1B03};     // real, points
constexpr host::ClassID kLeading{0x1B1B};       // real, points; -1 is auto
constexpr host::ClassID kAutoLeading{0x1B1A};   // real: the auto amount (size times it)
constexpr host::ClassID kHorizontalScale{0x1B06}; // real, 1 is 100 %; -9999 auto
constexpr host::ClassID kVerticalScale{0x1B15};   // as the horizontal scale
constexpr host::ClassID kTracking{0x1B0B};        // real, 1/1000 em; -9999 auto
constexpr host::ClassID kBaselineShift{0x1B10};   // real, points
constexpr host::ClassID kKerningValue{0x1B13};    // real; -9999 or 100000000 auto
constexpr host::ClassID kKerningMethod{0x1B07};   // class ID of the method
constexpr host::ClassID kTextColor{0x1B01};       // UID of the fill swatch

// Kerning methods.
constexpr host::ClassID kOpticalKerning{0x13803};
constexpr host::ClassID kMetricsKerning{0x3E64};

// Paragraph attributes.
constexpr host::ClassID kAlignment{0x1B7E};      // enumeration 0 to 6; 7 default
constexpr host::ClassID kGridAlignment{0x4266};  // boolean: all lines to the grid
constexpr host::ClassID kGridFirstLine{0x4265};  // boolean: first line only to the grid
constexpr host::ClassID kBalanceLines{0x1B73};   // enumeration; 0 off
constexpr host::ClassID kDropCapChars{0x1B0D};   // 16-bit integer
constexpr host::ClassID kDropCapLines{0x1B0E};   // 16-bit integer
constexpr host::ClassID kFirstLineIndent{0x1B18}; // real, points
constexpr host::ClassID kLeftIndent{0x1B16};
constexpr host::ClassID kLastLineIndent{0x1B65};
constexpr host::ClassID kRightIndent{0x1B17};
constexpr host::ClassID kSpaceAfter{0x1B27};
constexpr host::ClassID kSpaceBefore{0x1B26};
// The paragraph border: its flag and its colour swatch (classes of the host's own range).
constexpr host::ClassID kParaBorderOn{0x7A60};    // boolean
constexpr host::ClassID kParaBorderColor{0x7A61}; // UID of the swatch

} // namespace ovattr

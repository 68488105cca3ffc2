// Short names of the host attribute classes that the character and paragraph keyword
// attributes read from a complete style and add to an attribute list. The numbers are the
// host's own (model/TextAttrClasses.h); this file only names them for the attributes.
#pragma once

#include "model/TextAttrClasses.h"

namespace ovattr {

// Character attributes.
inline constexpr host::ClassID kFontUID = host::kTextAttrFontUIDBoss;
inline constexpr host::ClassID kFontStyle = host::kTextAttrFontStyleBoss;
inline constexpr host::ClassID kPointSize = host::kTextAttrPointSizeBoss;
inline constexpr host::ClassID kLeading = host::kTextAttrLeadingBoss;
inline constexpr host::ClassID kAutoLeading = host::kTextAttrAutoLeadingBoss;
inline constexpr host::ClassID kHorizontalScale = host::kTextAttrHorzScaleBoss;
inline constexpr host::ClassID kVerticalScale = host::kTextAttrVertScaleBoss;
inline constexpr host::ClassID kTracking = host::kTextAttrTrackingBoss;
inline constexpr host::ClassID kBaselineShift = host::kTextAttrBaselineShiftBoss;
inline constexpr host::ClassID kKerningValue = host::kTextAttrKernValueBoss;
inline constexpr host::ClassID kKerningMethod = host::kTextAttrKernMethodBoss;
inline constexpr host::ClassID kTextColor = host::kTextAttrColorBoss;

// Kerning methods.
inline constexpr host::ClassID kOpticalKerning = host::kKernOpticalBoss;
inline constexpr host::ClassID kMetricsKerning = host::kKernMetricsBoss;

// Paragraph attributes.
inline constexpr host::ClassID kAlignment = host::kTextAttrAlignmentBoss;
inline constexpr host::ClassID kGridAlignment = host::kTextAttrGridAlignmentBoss;
inline constexpr host::ClassID kGridFirstLine = host::kTextAttrGridFirstLineBoss;
inline constexpr host::ClassID kBalanceLines = host::kTextAttrBalanceLinesBoss;
inline constexpr host::ClassID kDropCapChars = host::kTextAttrDropCapCharsBoss;
inline constexpr host::ClassID kDropCapLines = host::kTextAttrDropCapLinesBoss;
inline constexpr host::ClassID kFirstLineIndent = host::kTextAttrFirstLineIndentBoss;
inline constexpr host::ClassID kLeftIndent = host::kTextAttrLeftIndentBoss;
inline constexpr host::ClassID kLastLineIndent = host::kTextAttrLastLineIndentBoss;
inline constexpr host::ClassID kRightIndent = host::kTextAttrRightIndentBoss;
inline constexpr host::ClassID kSpaceAfter = host::kTextAttrSpaceAfterBoss;
inline constexpr host::ClassID kSpaceBefore = host::kTextAttrSpaceBeforeBoss;
inline constexpr host::ClassID kParaBorderOn = host::kTextAttrParaBorderBoss;
inline constexpr host::ClassID kParaBorderColor = host::kTextAttrParaBorderColorBoss;

} // namespace ovattr

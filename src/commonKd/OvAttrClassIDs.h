// Short names of the host attribute classes that the character and paragraph keyword
// attributes read from a complete style and add to an attribute list. The numbers are the
// host's own (model/TextAttrClasses.h); this file only names them for the attributes.
#pragma once

#include "model/TextAttrClasses.h"

namespace ovattr {

// Character attributes.
inline constexpr host::ClassID kFontUID = host::kTextAttrFontUIDBoss;
// These names are inline constants, so several source files can include the header and still share
// one definition of each.
inline constexpr host::ClassID kFontStyle = host::kTextAttrFontStyleBoss;
inline constexpr host::ClassID kPointSize = host::kTextAttrPointSizeBoss;
inline constexpr host::ClassID kLeading = host::kTextAttrLeadingBoss;
// A class of its own beside kLeading: an attribute list holds one value per class, so adding one
// of the two leaves the other as it was.
inline constexpr host::ClassID kAutoLeading = host::kTextAttrAutoLeadingBoss;
inline constexpr host::ClassID kHorizontalScale = host::kTextAttrHorzScaleBoss;
inline constexpr host::ClassID kVerticalScale = host::kTextAttrVertScaleBoss;
inline constexpr host::ClassID kTracking = host::kTextAttrTrackingBoss;
inline constexpr host::ClassID kBaselineShift = host::kTextAttrBaselineShiftBoss;
inline constexpr host::ClassID kKerningValue = host::kTextAttrKernValueBoss;
// Takes its own entry beside kKerningValue; replacing the method in a list does not remove a
// kerning value already there.
inline constexpr host::ClassID kKerningMethod = host::kTextAttrKernMethodBoss;
inline constexpr host::ClassID kTextColor = host::kTextAttrColorBoss;
// Separate from kTextColor, so a colour and its tint are read and added as two values.
inline constexpr host::ClassID kTint = host::kTextAttrTintBoss;
inline constexpr host::ClassID kCapitalMode = host::kTextAttrCapitalModeBoss;
inline constexpr host::ClassID kPositionMode = host::kTextAttrPositionModeBoss;
inline constexpr host::ClassID kLigatures = host::kTextAttrLigaturesBoss;
inline constexpr host::ClassID kNoBreak = host::kTextAttrNoBreakBoss;
inline constexpr host::ClassID kLanguage = host::kTextAttrLanguageBoss;
inline constexpr host::ClassID kOTFeatures = host::kTextAttrOTFeaturesBoss;
// The on switch that LineClasses leaves out for underlines; the members of kUnderline cover the
// rest of the line's look.
inline constexpr host::ClassID kUnderlineMode = host::kTextAttrUnderlineModeBoss;
// The matching on switch for strikethrough, with its details in kStrikethroughLine.
inline constexpr host::ClassID kStrikethrough = host::kTextAttrStrikethruBoss;

// The classes of one text line (underline or strikethrough), but its on switch.
struct LineClasses {
    // The initialisers below fill these members by position. All eight have the same type, so a
    // changed order here would still compile and silently pair members with the wrong host
    // classes.
    host::ClassID weight, offset, type, colour, tint, overprint, gapTint, gapOverprint;
};
// Listed in member order: weight, offset, type, colour, tint, overprint, gap tint, gap overprint.
inline constexpr LineClasses kUnderline = {
    host::kTextAttrUnderlineWeightBoss,  host::kTextAttrUnderlineOffsetBoss,    host::kTextAttrUnderlineTypeBoss,
    host::kTextAttrUnderlineColorBoss,   host::kTextAttrUnderlineTintBoss,      host::kTextAttrUnderlineOverprintBoss,
    host::kTextAttrUnderlineGapTintBoss, host::kTextAttrUnderlineGapOverprintBoss};
// Same order as kUnderline, so code that takes a LineClasses can handle either line; gapTint, for
// example, is the seventh entry in both.
inline constexpr LineClasses kStrikethroughLine = {
    host::kTextAttrStrikethruWeightBoss,  host::kTextAttrStrikethruOffsetBoss,    host::kTextAttrStrikethruTypeBoss,
    host::kTextAttrStrikethruColorBoss,   host::kTextAttrStrikethruTintBoss,      host::kTextAttrStrikethruOverprintBoss,
    host::kTextAttrStrikethruGapTintBoss, host::kTextAttrStrikethruGapOverprintBoss};

// Kerning methods.
inline constexpr host::ClassID kOpticalKerning = host::kKernOpticalBoss;
// Like kOpticalKerning, this names a method and not a text attribute, so it is not a key to look
// up in a style as the names around it are.
inline constexpr host::ClassID kMetricsKerning = host::kKernMetricsBoss;

// Paragraph attributes.
inline constexpr host::ClassID kAlignment = host::kTextAttrAlignmentBoss;
inline constexpr host::ClassID kGridAlignment = host::kTextAttrGridAlignmentBoss;
inline constexpr host::ClassID kGridFirstLine = host::kTextAttrGridFirstLineBoss;
inline constexpr host::ClassID kBalanceLines = host::kTextAttrBalanceLinesBoss;
inline constexpr host::ClassID kDropCapChars = host::kTextAttrDropCapCharsBoss;
// Independent of kDropCapChars: a list needs an entry for each to carry both the character count
// and the line count.
inline constexpr host::ClassID kDropCapLines = host::kTextAttrDropCapLinesBoss;
inline constexpr host::ClassID kFirstLineIndent = host::kTextAttrFirstLineIndentBoss;
inline constexpr host::ClassID kLeftIndent = host::kTextAttrLeftIndentBoss;
inline constexpr host::ClassID kLastLineIndent = host::kTextAttrLastLineIndentBoss;
inline constexpr host::ClassID kRightIndent = host::kTextAttrRightIndentBoss;
inline constexpr host::ClassID kSpaceAfter = host::kTextAttrSpaceAfterBoss;
inline constexpr host::ClassID kSpaceBefore = host::kTextAttrSpaceBeforeBoss;
inline constexpr host::ClassID kParaBorderOn = host::kTextAttrParaBorderBoss;
// Holds only the colour; kParaBorderOn is a class of its own and has to be added separately.
inline constexpr host::ClassID kParaBorderColor = host::kTextAttrParaBorderColorBoss;

} // namespace ovattr

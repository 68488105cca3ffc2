// Short names of the host attribute classes that the character and paragraph keyword
// attributes read from a complete style and add to an attribute list. The numbers are the
// host's own (model/TextAttrClasses.h); this file only names them for the attributes.
#pragma once

#include "model/TextAttrClasses.h"

namespace ovattr {

// Character attributes.
inline constexpr host::ClassID kFontUID = host::kTextAttrFontUIDBoss;
// Font and font style are two attribute classes, so code that copies a style's font needs kFontUID
// and this ID together; one of them alone carries half of the setting.
inline constexpr host::ClassID kFontStyle = host::kTextAttrFontStyleBoss;
inline constexpr host::ClassID kPointSize = host::kTextAttrPointSizeBoss;
inline constexpr host::ClassID kLeading = host::kTextAttrLeadingBoss;
// A class of its own beside kLeading: an attribute list is asked for each by its own ID, and
// finding one tells nothing about the other.
inline constexpr host::ClassID kAutoLeading = host::kTextAttrAutoLeadingBoss;
inline constexpr host::ClassID kHorizontalScale = host::kTextAttrHorzScaleBoss;
inline constexpr host::ClassID kVerticalScale = host::kTextAttrVertScaleBoss;
inline constexpr host::ClassID kTracking = host::kTextAttrTrackingBoss;
inline constexpr host::ClassID kBaselineShift = host::kTextAttrBaselineShiftBoss;
inline constexpr host::ClassID kKerningValue = host::kTextAttrKernValueBoss;
// This ID names the attribute, while kOpticalKerning and kMetricsKerning below name methods. All
// three have the type ClassID, so the compiler accepts one where another is meant.
inline constexpr host::ClassID kKerningMethod = host::kTextAttrKernMethodBoss;
inline constexpr host::ClassID kTextColor = host::kTextAttrColorBoss;
// Tint is held apart from the colour, here as well as in LineClasses and the paragraph rules, so
// copying kTextColor alone leaves the tint behind.
inline constexpr host::ClassID kTint = host::kTextAttrTintBoss;
inline constexpr host::ClassID kCapitalMode = host::kTextAttrCapitalModeBoss;
inline constexpr host::ClassID kPositionMode = host::kTextAttrPositionModeBoss;
inline constexpr host::ClassID kLigatures = host::kTextAttrLigaturesBoss;
inline constexpr host::ClassID kNoBreak = host::kTextAttrNoBreakBoss;
inline constexpr host::ClassID kLanguage = host::kTextAttrLanguageBoss;
inline constexpr host::ClassID kOTFeatures = host::kTextAttrOTFeaturesBoss;
inline constexpr host::ClassID kUnderlineMode = host::kTextAttrUnderlineModeBoss;
// Only the switch of the line; kStrikethroughLine holds the IDs of its look. Underline is split
// the same way between kUnderlineMode and kUnderline, so handling a whole line takes the switch
// and the struct.
inline constexpr host::ClassID kStrikethrough = host::kTextAttrStrikethruBoss;

// The classes of one text line (underline or strikethrough), but its on switch.
struct LineClasses {
    // The order of these members is a contract with the two initialisers below, which fill them by
    // position. Since every member has the same type, moving one here without moving its value
    // there still compiles and pairs the wrong classes. There is no member for a gap colour,
    // although the gap's tint and overprint have one.
    host::ClassID weight, offset, type, colour, tint, overprint, gapTint, gapOverprint;
};
// Filled by position: the fourth value, kTextAttrUnderlineColorBoss, becomes kUnderline.colour,
// and the eighth, kTextAttrUnderlineGapOverprintBoss, becomes kUnderline.gapOverprint. A value
// left out of the middle would shift all later ones by one member.
inline constexpr LineClasses kUnderline = {
    host::kTextAttrUnderlineWeightBoss,  host::kTextAttrUnderlineOffsetBoss,    host::kTextAttrUnderlineTypeBoss,
    host::kTextAttrUnderlineColorBoss,   host::kTextAttrUnderlineTintBoss,      host::kTextAttrUnderlineOverprintBoss,
    host::kTextAttrUnderlineGapTintBoss, host::kTextAttrUnderlineGapOverprintBoss};
// Same member order as kUnderline, so one routine that takes a LineClasses can serve both lines:
// its colour member gives the underline class from one object and the strikethrough class from the
// other.
inline constexpr LineClasses kStrikethroughLine = {
    host::kTextAttrStrikethruWeightBoss,  host::kTextAttrStrikethruOffsetBoss,    host::kTextAttrStrikethruTypeBoss,
    host::kTextAttrStrikethruColorBoss,   host::kTextAttrStrikethruTintBoss,      host::kTextAttrStrikethruOverprintBoss,
    host::kTextAttrStrikethruGapTintBoss, host::kTextAttrStrikethruGapOverprintBoss};

// Kerning methods.
inline constexpr host::ClassID kOpticalKerning = host::kKernOpticalBoss;
inline constexpr host::ClassID kMetricsKerning = host::kKernMetricsBoss;

// Paragraph attributes.
inline constexpr host::ClassID kAlignment = host::kTextAttrAlignmentBoss;
inline constexpr host::ClassID kGridAlignment = host::kTextAttrGridAlignmentBoss;
inline constexpr host::ClassID kGridFirstLine = host::kTextAttrGridFirstLineBoss;
inline constexpr host::ClassID kBalanceLines = host::kTextAttrBalanceLinesBoss;
inline constexpr host::ClassID kDropCapChars = host::kTextAttrDropCapCharsBoss;
// Works as a pair with kDropCapChars: one class for the number of characters, one for the number
// of lines.
inline constexpr host::ClassID kDropCapLines = host::kTextAttrDropCapLinesBoss;
inline constexpr host::ClassID kFirstLineIndent = host::kTextAttrFirstLineIndentBoss;
inline constexpr host::ClassID kLeftIndent = host::kTextAttrLeftIndentBoss;
inline constexpr host::ClassID kLastLineIndent = host::kTextAttrLastLineIndentBoss;
inline constexpr host::ClassID kRightIndent = host::kTextAttrRightIndentBoss;
inline constexpr host::ClassID kSpaceAfter = host::kTextAttrSpaceAfterBoss;
inline constexpr host::ClassID kSpaceBefore = host::kTextAttrSpaceBeforeBoss;
inline constexpr host::ClassID kParaBorderOn = host::kTextAttrParaBorderBoss;
// Separate from the switch kParaBorderOn, as with the text lines and the rules: a colour in the
// list does not by itself say that the border is on.
inline constexpr host::ClassID kParaBorderColor = host::kTextAttrParaBorderColorBoss;

// Paragraph composition: tabs, rules (above, below), keeps, hyphenation, justification, span
// columns.
inline constexpr host::ClassID kTabStops = host::kTextAttrTabStopsBoss;
// In every kRule array, index 0 is the rule above and index 1 the rule below; no other index is
// valid. A flag that is true for "above" must therefore be turned round: kRuleOn[above ? 0 : 1]
// gives kTextAttrRuleAboveOnBoss for true, whereas kRuleOn[above] would convert true to 1 and pick
// the rule below.
inline constexpr host::ClassID kRuleOn[2] = {host::kTextAttrRuleAboveOnBoss, host::kTextAttrRuleBelowOnBoss};
inline constexpr host::ClassID kRuleStroke[2] = {host::kTextAttrRuleAboveStrokeBoss, host::kTextAttrRuleBelowStrokeBoss};
inline constexpr host::ClassID kRuleWidth[2] = {host::kTextAttrRuleAboveWidthBoss, host::kTextAttrRuleBelowWidthBoss};
// Weight, width and stroke are three different classes; kRuleWidth and kRuleWeight differ by a few
// letters and share a type, so a mix-up compiles.
inline constexpr host::ClassID kRuleWeight[2] = {host::kTextAttrRuleAboveWeightBoss, host::kTextAttrRuleBelowWeightBoss};
inline constexpr host::ClassID kRuleOffset[2] = {host::kTextAttrRuleAboveOffsetBoss, host::kTextAttrRuleBelowOffsetBoss};
inline constexpr host::ClassID kRuleLeft[2] = {host::kTextAttrRuleAboveLeftBoss, host::kTextAttrRuleBelowLeftBoss};
inline constexpr host::ClassID kRuleRight[2] = {host::kTextAttrRuleAboveRightBoss, host::kTextAttrRuleBelowRightBoss};
inline constexpr host::ClassID kRuleColor[2] = {host::kTextAttrRuleAboveColorBoss, host::kTextAttrRuleBelowColorBoss};
inline constexpr host::ClassID kRuleTint[2] = {host::kTextAttrRuleAboveTintBoss, host::kTextAttrRuleBelowTintBoss};
inline constexpr host::ClassID kRuleOverprint[2] = {host::kTextAttrRuleAboveOverprintBoss,
                                                    host::kTextAttrRuleBelowOverprintBoss};
// Unlike LineClasses, the rules do have a gap colour, so code shared between text lines and rules
// has to treat it separately.
inline constexpr host::ClassID kRuleGapColor[2] = {host::kTextAttrRuleAboveGapColorBoss,
                                                   host::kTextAttrRuleBelowGapColorBoss};
inline constexpr host::ClassID kRuleGapTint[2] = {host::kTextAttrRuleAboveGapTintBoss, host::kTextAttrRuleBelowGapTintBoss};
inline constexpr host::ClassID kRuleGapOverprint[2] = {host::kTextAttrRuleAboveGapOverprintBoss,
                                                       host::kTextAttrRuleBelowGapOverprintBoss};
inline constexpr host::ClassID kKeepWithNext = host::kTextAttrKeepWithNextBoss;
inline constexpr host::ClassID kKeepFirstLines = host::kTextAttrKeepFirstLinesBoss;
inline constexpr host::ClassID kKeepLastLines = host::kTextAttrKeepLastLinesBoss;
inline constexpr host::ClassID kKeepAllLines = host::kTextAttrKeepAllLinesBoss;
inline constexpr host::ClassID kStartParagraph = host::kTextAttrStartParagraphBoss;
// Not the same class as kKeepAllLines above; the two IDs are not interchangeable.
inline constexpr host::ClassID kKeepLines = host::kTextAttrKeepLinesBoss;
inline constexpr host::ClassID kHyphenMode = host::kTextAttrHyphenModeBoss;
inline constexpr host::ClassID kShortestWord = host::kTextAttrShortestWordBoss;
inline constexpr host::ClassID kMinBeforeLast = host::kTextAttrMinBeforeLastBoss;
// Easily confused with kMinBeforeLast: this one counts from the start of the word, that one from
// its end.
inline constexpr host::ClassID kMinAfterFirst = host::kTextAttrMinAfterFirstBoss;
inline constexpr host::ClassID kHyphenLimit = host::kTextAttrHyphenLimitBoss;
inline constexpr host::ClassID kHyphenZone = host::kTextAttrHyphenZoneBoss;
inline constexpr host::ClassID kHyphenCaps = host::kTextAttrHyphenCapsBoss;
inline constexpr host::ClassID kHyphenLastWord = host::kTextAttrHyphenLastWordBoss;
inline constexpr host::ClassID kHyphenColumn = host::kTextAttrHyphenColumnBoss;
// Nine separate constants follow, minimum, desired and maximum for word space, letter space and
// glyph scale. They are not arrays like the rule IDs, so each has to be named, and a new range
// needs all three.
inline constexpr host::ClassID kWordSpaceMin = host::kTextAttrWordSpaceMinBoss;
inline constexpr host::ClassID kWordSpaceDesired = host::kTextAttrWordSpaceDesiredBoss;
inline constexpr host::ClassID kWordSpaceMax = host::kTextAttrWordSpaceMaxBoss;
inline constexpr host::ClassID kLetterSpaceMin = host::kTextAttrLetterSpaceMinBoss;
inline constexpr host::ClassID kLetterSpaceDesired = host::kTextAttrLetterSpaceDesiredBoss;
inline constexpr host::ClassID kLetterSpaceMax = host::kTextAttrLetterSpaceMaxBoss;
inline constexpr host::ClassID kGlyphScaleMin = host::kTextAttrGlyphScaleMinBoss;
inline constexpr host::ClassID kGlyphScaleDesired = host::kTextAttrGlyphScaleDesiredBoss;
inline constexpr host::ClassID kGlyphScaleMax = host::kTextAttrGlyphScaleMaxBoss;
inline constexpr host::ClassID kSingleWord = host::kTextAttrSingleWordBoss;
inline constexpr host::ClassID kSpanType = host::kTextAttrSpanTypeBoss;
inline constexpr host::ClassID kSpanCount = host::kTextAttrSpanCountBoss;
inline constexpr host::ClassID kSpanInsideGutter = host::kTextAttrSpanInsideGutterBoss;
inline constexpr host::ClassID kSpanOutsideGutter = host::kTextAttrSpanOutsideGutterBoss;
// The span's own spacing classes, distinct from kSpaceBefore and kSpaceAfter, which belong to the
// paragraph; setting one pair leaves the other as it was.
inline constexpr host::ClassID kSpanSpaceBefore = host::kTextAttrSpanSpaceBeforeBoss;
inline constexpr host::ClassID kSpanSpaceAfter = host::kTextAttrSpanSpaceAfterBoss;

} // namespace ovattr

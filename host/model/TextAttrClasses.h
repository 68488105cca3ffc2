// Classes of text attributes and the value interfaces their objects are made with.
#pragma once

#include "core/HostIds.h"

namespace host {

// Character attributes.
constexpr ClassID kTextAttrColorBoss{0x1B01};         // UID of the fill swatch
constexpr ClassID kTextAttrFontStyleBoss{0x1B02};     // text: face name ("Bold")
constexpr ClassID kTextAttrPointSizeBoss{0x1B03};     // real, points
constexpr ClassID kTextAttrHorzScaleBoss{0x1B06};     // real, 1 = 100%; -9999 auto
constexpr ClassID kTextAttrKernMethodBoss{0x1B07};    // class ID of the kerning method
constexpr ClassID kTextAttrTrackingBoss{0x1B0B};      // real, em/1000 × 1000; -9999 auto
constexpr ClassID kTextAttrBaselineShiftBoss{0x1B10}; // real, points, positive up
constexpr ClassID kTextAttrKernValueBoss{0x1B13};     // real; 100000000 auto
constexpr ClassID kTextAttrVertScaleBoss{0x1B15};     // real, 1 = 100%; -9999 auto
constexpr ClassID kTextAttrAutoLeadingBoss{0x1B1A};   // real: the size factor of auto leading (absent: 1.2)
constexpr ClassID kTextAttrLeadingBoss{0x1B1B};       // real, points; -1 (or absent): auto
constexpr ClassID kTextAttrLanguageBoss{0x1B1D};      // UID of a language
constexpr ClassID kTextAttrFontUIDBoss{0x1B2B};       // UID of a font family
constexpr ClassID kTextAttrLigaturesBoss{0x1B08};     // bool
constexpr ClassID kTextAttrCapitalModeBoss{0x1B11};   // int32: 0 normal, 1 small caps, 2 all caps, 3 all small caps
constexpr ClassID kTextAttrNoBreakBoss{0x1B24};       // bool
constexpr ClassID kTextAttrUnderlineModeBoss{0x1B2A}; // int32: 1 underlined, otherwise not
constexpr ClassID kTextAttrPositionModeBoss{0x1B3C};  // int32: 0 normal, 1 superscript, 2 subscript
constexpr ClassID kTextAttrStrikethruBoss{0x1B3D};    // bool
constexpr ClassID kTextAttrTintBoss{0x1B42};          // real: tint of the fill colour, 0 to 100; -9999 auto
constexpr ClassID kTextAttrOTFeaturesBoss{0x42AE};    // OpenType feature list
// Underline and strikethrough lines: weight and offset are reals in points (-9999 auto),
// tints reals 0 to 100, the colour a swatch UID (0: the text's colour), the type a stroke
// type.
constexpr ClassID kTextAttrUnderlineColorBoss{0x1B8D};
constexpr ClassID kTextAttrUnderlineGapOverprintBoss{0x1B8F};
constexpr ClassID kTextAttrUnderlineGapTintBoss{0x1B90};
constexpr ClassID kTextAttrUnderlineOffsetBoss{0x1B91};
constexpr ClassID kTextAttrUnderlineOverprintBoss{0x1B92};
constexpr ClassID kTextAttrUnderlineTintBoss{0x1B93};
constexpr ClassID kTextAttrUnderlineWeightBoss{0x1B94};
constexpr ClassID kTextAttrUnderlineTypeBoss{0x1B95};
constexpr ClassID kTextAttrStrikethruColorBoss{0x1B96};
constexpr ClassID kTextAttrStrikethruGapOverprintBoss{0x1B98};
constexpr ClassID kTextAttrStrikethruGapTintBoss{0x1B99};
constexpr ClassID kTextAttrStrikethruOffsetBoss{0x1B9A};
constexpr ClassID kTextAttrStrikethruOverprintBoss{0x1B9B};
constexpr ClassID kTextAttrStrikethruTintBoss{0x1B9C};
constexpr ClassID kTextAttrStrikethruTypeBoss{0x1B9D};
constexpr ClassID kTextAttrStrikethruWeightBoss{0x1B9E};

// Paragraph attributes.
constexpr ClassID kTextAttrDropCapCharsBoss{0x1B0D};    // int16
constexpr ClassID kTextAttrDropCapLinesBoss{0x1B0E};    // int16
constexpr ClassID kTextAttrLeftIndentBoss{0x1B16};      // real, points
constexpr ClassID kTextAttrRightIndentBoss{0x1B17};     // real, points
constexpr ClassID kTextAttrFirstLineIndentBoss{0x1B18}; // real, points
constexpr ClassID kTextAttrSpaceBeforeBoss{0x1B26};     // real, points
constexpr ClassID kTextAttrSpaceAfterBoss{0x1B27};      // real, points
constexpr ClassID kTextAttrLastLineIndentBoss{0x1B65};  // real, points
constexpr ClassID kTextAttrBalanceLinesBoss{0x1B73};    // int32: 0 off, otherwise on
constexpr ClassID kTextAttrAlignmentBoss{0x1B7E};       // int32: 0 left ... 6 justified right
constexpr ClassID kTextAttrGridFirstLineBoss{0x4265};   // bool: align the first line only
constexpr ClassID kTextAttrGridAlignmentBoss{0x4266};   // int32: 0 none, 1 all lines
constexpr ClassID kTextAttrParaBorderBoss{0x7A30};      // bool: the paragraph border is on
constexpr ClassID kTextAttrParaBorderColorBoss{0x7A31}; // UID of the border's swatch

// Paragraph composition: tab stops, rules, keep options, hyphenation, justification and
// span columns. Rules come in pairs: the rule above, then the rule below.
constexpr ClassID kTextAttrTabStopsBoss{0x1B29};          // TabStopTable, ordered by position
constexpr ClassID kTextAttrRuleAboveOnBoss{0x1B5C};       // bool
constexpr ClassID kTextAttrRuleBelowOnBoss{0x1B5D};       // bool
constexpr ClassID kTextAttrRuleAboveStrokeBoss{0x1B71};   // IntPair: stroke type class, variant
constexpr ClassID kTextAttrRuleBelowStrokeBoss{0x1B72};   // IntPair
constexpr ClassID kTextAttrRuleAboveWidthBoss{0x1B52};    // int32: 0 none, 1 column, 2 text
constexpr ClassID kTextAttrRuleBelowWidthBoss{0x1B59};    // int32
constexpr ClassID kTextAttrRuleAboveWeightBoss{0x1B4D};   // real, points
constexpr ClassID kTextAttrRuleBelowWeightBoss{0x1B54};   // real, points
constexpr ClassID kTextAttrRuleAboveOffsetBoss{0x1B4F};   // real, points
constexpr ClassID kTextAttrRuleBelowOffsetBoss{0x1B56};   // real, points
constexpr ClassID kTextAttrRuleAboveLeftBoss{0x1B50};     // real, points: left indent
constexpr ClassID kTextAttrRuleBelowLeftBoss{0x1B57};     // real, points
constexpr ClassID kTextAttrRuleAboveRightBoss{0x1B51};    // real, points: right indent
constexpr ClassID kTextAttrRuleBelowRightBoss{0x1B58};    // real, points
constexpr ClassID kTextAttrRuleAboveColorBoss{0x1B4C};    // UID of a swatch (0: none)
constexpr ClassID kTextAttrRuleBelowColorBoss{0x1B53};    // UID of a swatch
constexpr ClassID kTextAttrRuleAboveTintBoss{0x1B4E};     // real, percent
constexpr ClassID kTextAttrRuleBelowTintBoss{0x1B55};     // real, percent
constexpr ClassID kTextAttrRuleAboveOverprintBoss{0x1B5A}; // bool
constexpr ClassID kTextAttrRuleBelowOverprintBoss{0x1B5B}; // bool
constexpr ClassID kTextAttrRuleAboveGapColorBoss{0x1B77}; // UID of a swatch
constexpr ClassID kTextAttrRuleBelowGapColorBoss{0x1B7B}; // UID of a swatch
constexpr ClassID kTextAttrRuleAboveGapTintBoss{0x1B78};  // real, percent
constexpr ClassID kTextAttrRuleBelowGapTintBoss{0x1B7C};  // real, percent
constexpr ClassID kTextAttrRuleAboveGapOverprintBoss{0x1B79}; // bool
constexpr ClassID kTextAttrRuleBelowGapOverprintBoss{0x1B7D}; // bool
constexpr ClassID kTextAttrKeepWithNextBoss{0x1B39};      // int16, lines
constexpr ClassID kTextAttrKeepFirstLinesBoss{0x1B3A};    // int16, lines at the start
constexpr ClassID kTextAttrKeepLastLinesBoss{0x1B3B};     // int16, lines at the end
constexpr ClassID kTextAttrKeepAllLinesBoss{0x1B38};      // bool
constexpr ClassID kTextAttrStartParagraphBoss{0x1B37};    // int32: 0 anywhere ... (the host's)
constexpr ClassID kTextAttrKeepLinesBoss{0x1B40};         // bool: keep lines together
constexpr ClassID kTextAttrHyphenModeBoss{0x1B1F};        // int32: 0 off, 1 on
constexpr ClassID kTextAttrShortestWordBoss{0x1B23};      // int16, letters
constexpr ClassID kTextAttrMinBeforeLastBoss{0x1B20};     // int16, letters before the last
constexpr ClassID kTextAttrMinAfterFirstBoss{0x1B21};     // int16, letters after the first
constexpr ClassID kTextAttrHyphenLimitBoss{0x1B14};       // int16, consecutive hyphens
constexpr ClassID kTextAttrHyphenZoneBoss{0x1B25};        // real, points
constexpr ClassID kTextAttrHyphenCapsBoss{0x1B22};        // bool: hyphenate capitalized words
constexpr ClassID kTextAttrHyphenLastWordBoss{0x1B68};    // bool: hyphenate the last word
constexpr ClassID kTextAttrHyphenColumnBoss{0x1B85};      // bool: hyphenate across a column
constexpr ClassID kTextAttrHyphenWeightBoss{0x1B83};      // int16
constexpr ClassID kTextAttrWordSpaceMinBoss{0x1B2F};      // real, 1 = 100%
constexpr ClassID kTextAttrWordSpaceDesiredBoss{0x1B2D};  // real
constexpr ClassID kTextAttrWordSpaceMaxBoss{0x1B2E};      // real
constexpr ClassID kTextAttrLetterSpaceMinBoss{0x1B32};    // real
constexpr ClassID kTextAttrLetterSpaceDesiredBoss{0x1B30}; // real
constexpr ClassID kTextAttrLetterSpaceMaxBoss{0x1B31};    // real
constexpr ClassID kTextAttrGlyphScaleMinBoss{0x1B35};     // real
constexpr ClassID kTextAttrGlyphScaleDesiredBoss{0x1B33}; // real
constexpr ClassID kTextAttrGlyphScaleMaxBoss{0x1B34};     // real
constexpr ClassID kTextAttrSingleWordBoss{0x1B6B};        // int32: single-word justification
constexpr ClassID kTextAttrSpanTypeBoss{0x1BBD};          // int16: 0 single, 1 span, 2 split
constexpr ClassID kTextAttrSpanCountBoss{0x1BBE};         // int16, columns
constexpr ClassID kTextAttrSpanInsideGutterBoss{0x1BBF};  // real, points
constexpr ClassID kTextAttrSpanOutsideGutterBoss{0x1BC0}; // real, points
constexpr ClassID kTextAttrSpanSpaceBeforeBoss{0x1BC3};   // real, points
constexpr ClassID kTextAttrSpanSpaceAfterBoss{0x1BC4};    // real, points

// Styles.
constexpr ClassID kTextAttrStyleKindBoss{0x1A418}; // int32: the kind of a style (absent: kind 1)

// Bullets and numbering (paragraph attributes; Numbering.h reads them together).
constexpr ClassID kTextAttrListTypeBoss{0x1A401};           // int32: 0 none, 1 bullets, 2 numbering
constexpr ClassID kTextAttrBulletCharBoss{0x1A406};         // BulletChar: kind and code
constexpr ClassID kTextAttrNumberStartAtBoss{0x1A407};      // int32: where a restart starts counting
constexpr ClassID kTextAttrNumberingFormatBoss{0x1A40B};    // class ID of the numbering format
constexpr ClassID kTextAttrBulletFontBoss{0x1A413};         // UID of the bullet's font family; 0 none
constexpr ClassID kTextAttrBulletFontStyleBoss{0x1A414};    // text: the bullet's face name
constexpr ClassID kTextAttrListLevelBoss = kTextAttrStyleKindBoss; // the list level (absent: 1)
constexpr ClassID kTextAttrNumberContinueBoss{0x1A419};     // bool: continue the level's count
constexpr ClassID kTextAttrNumberRestartBoss{0x1A41D};      // bool: the count restarts here
constexpr ClassID kTextAttrNumberRestartPolicyBoss{0x1A41E}; // int32: when deeper levels restart
constexpr ClassID kTextAttrBulletCharStyleBoss{0x1A41F};    // UID of the bullet's character style
constexpr ClassID kTextAttrNumberCharStyleBoss{0x1A420};    // UID of the number's character style
constexpr ClassID kTextAttrBulletAlignmentBoss{0x1A421};    // int32: 0 left, 1 centre, 2 right
constexpr ClassID kTextAttrNumberAlignmentBoss{0x1A422};    // int32: 0 left, 1 centre, 2 right
constexpr ClassID kTextAttrNumberExpressionBoss{0x1A423};   // text: "^#" the number, "^t" a tab
constexpr ClassID kTextAttrBulletTextAfterBoss{0x1A424};    // text after the bullet

// Numbering formats (values of kTextAttrNumberingFormatBoss).
constexpr ClassID kNumberingKanjiBoss{0x1A472};
constexpr ClassID kNumberingOneZeroBoss{0x1A473};   // 01, 02, ...
constexpr ClassID kNumberingTwoZerosBoss{0x1A474};  // 001, 002, ...
constexpr ClassID kNumberingKatakanaModernBoss{0x1A475};
constexpr ClassID kNumberingKatakanaTraditionalBoss{0x1A476};
constexpr ClassID kNumberingArabicBoss{0x1A477};    // 1, 2, 3, ...
constexpr ClassID kNumberingRomanUpperBoss{0x1A478};
constexpr ClassID kNumberingRomanLowerBoss{0x1A479};
constexpr ClassID kNumberingLettersUpperBoss{0x1A47A};
constexpr ClassID kNumberingLettersLowerBoss{0x1A47B};
constexpr ClassID kNumberingThreeZerosBoss{0x1A497}; // 0001, 0002, ...

// Kerning methods (values of kTextAttrKernMethodBoss).
constexpr ClassID kKernMetricsBoss{0x3E64};
constexpr ClassID kKernOpticalBoss{0x13803};
constexpr ClassID kKernNoneBoss{0x221};

// Value interfaces of attribute objects (TextAttribute), by the kind of value they set.
constexpr InterfaceID IID_ITEXTATTRUID{0x1B01};
constexpr InterfaceID IID_ITEXTATTRBOOLEAN{0x1B02};
constexpr InterfaceID IID_ITEXTATTRCLASSID{0x1B03};
constexpr InterfaceID IID_ITEXTATTRREALNUMBER{0x1B06};
constexpr InterfaceID IID_ITEXTATTRINT16{0x1B07};
constexpr InterfaceID IID_ITEXTATTRTABS{0x1B05}; // a TabStopTable
constexpr InterfaceID IID_ITEXTATTRALIGNJUST{0x1B09}; // 32-bit enumerations from here
constexpr InterfaceID IID_ITEXTATTRENUM0B{0x1B0B};
constexpr InterfaceID IID_ITEXTATTRENUM0C{0x1B0C};
constexpr InterfaceID IID_ITEXTATTRENUM0E{0x1B0E};
constexpr InterfaceID IID_ITEXTATTRENUM0F{0x1B0F};
constexpr InterfaceID IID_ITEXTATTRENUM13{0x1B13};
constexpr InterfaceID IID_ITEXTATTRBALANCE{0x1B18};
constexpr InterfaceID IID_ITEXTATTRGRIDALIGNMENT{0x4218};
constexpr InterfaceID IID_ITEXTATTRFONTSTYLE{0x1B0D}; // a face name
constexpr InterfaceID IID_ITEXTATTRSTROKETYPE{0x1B6E}; // a pair of 32-bit integers
constexpr InterfaceID IID_ITEXTATTRINT32{0x1B04};
constexpr InterfaceID IID_ITEXTATTRWIDESTRING{0x1B08};
constexpr InterfaceID IID_ITEXTATTRNUMBERINGFORMAT{0x1A400}; // a class ID
constexpr InterfaceID IID_ITEXTATTRLISTTYPE{0x1A401};        // 32-bit
constexpr InterfaceID IID_ITEXTATTRBULLETCHAR{0x1A403};      // a BulletChar
constexpr InterfaceID IID_ITEXTATTRUNDERLINEMODE{0x1B10}; // a 32-bit integer
constexpr InterfaceID IID_ITEXTATTROTFEATURES{0x4226};    // an OpenType feature list

} // namespace host

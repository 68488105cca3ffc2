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

// Styles.
constexpr ClassID kTextAttrStyleKindBoss{0x1A418}; // int32: the kind of a style (absent: kind 1)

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
constexpr InterfaceID IID_ITEXTATTRUNDERLINEMODE{0x1B10}; // a 32-bit integer
constexpr InterfaceID IID_ITEXTATTROTFEATURES{0x4226};    // an OpenType feature list

} // namespace host

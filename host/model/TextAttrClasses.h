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

} // namespace host

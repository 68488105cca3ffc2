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

} // namespace host

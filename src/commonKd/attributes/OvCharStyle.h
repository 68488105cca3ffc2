// The character level: the name attribute "CSTYLENAME" and the character attributes, with
// the used-font list of its aggregate.
#pragma once

#include "attributes/OvFontUsed.h"
#include "attributes/OvNamedStyle.h"

class OvCharStyle : public OvNamedStyle {
public:
    // `fonts` (owned by the aggregate) outlives the style.
    OvCharStyle(const OvFontUsedList& fonts, host::TextWorkspace* context);

    // The PostScript name of the first recorded font whose face and family equal these
    // exactly; empty when none was recorded.
    std::wstring GetFontPSName(const std::wstring& family, const std::wstring& face) const;

private:
    const OvFontUsedList& mFonts;
};

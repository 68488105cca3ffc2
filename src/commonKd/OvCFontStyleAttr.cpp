/*
 * Converts between the font face at a text position and the keyword value that names it. Write
 * also derives bold and italic from the face and emits them as separate instructions, remembering
 * the last ones written so that unchanged states are not repeated. Apply goes the other way and
 * stores the face name alone.
 */
#include "OvCFontStyleAttr.h"

#include "OvAttrClassIDs.h"
#include "OvAttrValues.h"
#include "OvFontLookup.h"

bool OvCFontStyleAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    std::wstring bold = L"off", italic = L"off";
    SetValueText(L"");
    const host::AttributeSet* style = QueryStyleAt(index);
    std::wstring family, face;
    if (style && OvFontNamesOf(GetAttributeSourceRef()->GetRef().db, style, &family, &face)) {
        const int32_t bits = OvFontStyleBits(family, face);
        if (bits & 2) bold = L"on";
        if (bits & 1) italic = L"on";
        SetValueText(face);
    }
    // With no style or font both states are "off", so leaving a bold run still writes CBOLD "off".
    if (bold != mLastBold) {
        (void)OvAppendInstruction(document, parent, L"CBOLD", bold);
        mLastBold = bold;
    }
    if (italic != mLastItalic) {
        (void)OvAppendInstruction(document, parent, L"CITALIC", italic);
        mLastItalic = italic;
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCFontStyleAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    OvAddAttr(*list, ovattr::kFontStyle, OvValueKind::kText, GetLastValue());
    return IsPending();
}

/*
 * Writes the face name together with separate bold and italic instructions, each compared with a
 * last value of its own. Apply uses the face name alone. The saved write state is therefore three
 * strings: the base's, then bold, then italic.
 */
#include "attributes/OvCFontStyleAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"

bool OvCFontStyleAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // These also hold when no style is available, so an earlier "on" is then followed by "off".
    std::wstring bold = L"off", italic = L"off";
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    if (style && !style->FontFamilyName().empty()) {
        const int32_t bits = style->StyleBits();
        if (bits & host::kFontStyleBold) bold = L"on";
        if (bits & host::kFontStyleItalic) italic = L"on";
        SetValueText(style->FontFaceName());
    }
    if (bold != mLastBold) {
        (void)OvAppendInstruction(document, parent, L"CBOLD", bold, GetInstructionSink());
        mLastBold = bold;
    }
    if (italic != mLastItalic) {
        (void)OvAppendInstruction(document, parent, L"CITALIC", italic, GetInstructionSink());
        mLastItalic = italic;
    }
    // The result tells only whether the face instruction was appended, not the bold or italic one.
    return OvAttributes::Write(index, document, parent);
}

bool OvCFontStyleAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    OvAddAttr(*list, ovattr::kFontStyle, host::IID_ITEXTATTRFONTSTYLE, GetLastValue());
    return IsPending();
}

void OvCFontStyleAttr::SaveWriteState(std::vector<std::wstring>& state) const
{
    OvAttributes::SaveWriteState(state);
    state.push_back(mLastBold);
    state.push_back(mLastItalic);
}

void OvCFontStyleAttr::RestoreWriteState(const std::wstring*& at)
{
    // The base must read first, as it saved first; it moves `at` on to the bold string.
    OvAttributes::RestoreWriteState(at);
    mLastBold = *at++;
    mLastItalic = *at++;
}

/*
 * Reads the border switch and swatch from the complete style and has the swatch turned into hex
 * text with the workspace's document as reference.
 */
#include "attributes/OvPBoderColorAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "document/TernStoryLookup.h"

#include "model/TextWorkspace.h"

bool OvPBoderColorAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    // A missing switch counts as off. This return skips the base class's Write, with the value
    // text already cleared.
    if (!style || OvGetInt(style, ovattr::kParaBorderOn).value_or(0) == 0) return false;
    const host::UID swatch = OvGetUID(style, ovattr::kParaBorderColor).value_or(host::kInvalidUID);
    if (swatch != host::kInvalidUID) {
        host::TextWorkspace* workspace = GetWorkspace();
        SetValueText(TernSwatchToHex(swatch, workspace ? workspace->GetRef() : host::UIDRef()));
    }
    return OvAttributes::Write(index, document, parent);
}

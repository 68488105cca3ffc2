/*
 * Reads and sets one 16-bit count under the host class given at construction, so one
 * implementation serves several keywords.
 */
#include "attributes/OvPDropCapAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"

bool OvPDropCapAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (std::optional<int32_t> count = OvGetInt(QueryStyleAt(index), mClass))
        SetValueText(FormatInteger(static_cast<int16_t>(*count)));
    return OvAttributes::Write(index, document, parent);
}

bool OvPDropCapAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    const int32_t count = ParseIntStrict(GetLastValue(), "C");
    // The mask keeps the low 16 bits, then read as signed: 70000 is applied as 4464 and 65535 as
    // -1.
    OvAddAttr(*list, mClass, host::IID_ITEXTATTRINT16, static_cast<int16_t>(static_cast<uint16_t>(count & 0xFFFF)));
    return IsPending();
}

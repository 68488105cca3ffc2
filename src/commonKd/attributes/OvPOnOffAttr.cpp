/*
 * Turns one host number into a word through the predicate given at construction; a style without
 * that number leaves the text empty.
 */
#include "attributes/OvPOnOffAttr.h"

#include "attributes/OvAttrValues.h"

bool OvPOnOffAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (std::optional<int32_t> value = OvGetInt(QueryStyleAt(index), mClass)) SetValueText(mIsOn(*value) ? L"on" : L"off");
    return OvAttributes::Write(index, document, parent);
}

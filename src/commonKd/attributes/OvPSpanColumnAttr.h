// "SPANCOL": span-columns settings over the style run: type, column count, space before and
// after the span, inside and outside gutters. Type and count apply as their low 16 bits
// (70000 applies as 4464).
#pragma once

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvNumberFieldsAttr.h"

class OvPSpanColumnAttr : public OvNumberFieldsAttr {
public:
    explicit OvPSpanColumnAttr(OvStyle* owner)
        : OvNumberFieldsAttr(owner, L"SPANCOL",
                             {{ovattr::kSpanType, host::IID_ITEXTATTRINT16, Form::kInteger, true},
                              {ovattr::kSpanCount, host::IID_ITEXTATTRINT16, Form::kInteger, true},
                              {ovattr::kSpanSpaceBefore, host::IID_ITEXTATTRREALNUMBER, Form::kReal, true},
                              {ovattr::kSpanSpaceAfter, host::IID_ITEXTATTRREALNUMBER, Form::kReal, true},
                              {ovattr::kSpanInsideGutter, host::IID_ITEXTATTRREALNUMBER, Form::kReal, true},
                              {ovattr::kSpanOutsideGutter, host::IID_ITEXTATTRREALNUMBER, Form::kReal, true}})
    {
    }
};

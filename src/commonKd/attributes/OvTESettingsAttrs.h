// The cell attributes read by the field takers (OvTableValues.h): written all or nothing as
// OvTableCellAttr says; applied from the value split at ":" (empty tokens dropped), each
// field's taker taking its tokens in order, so a shorter value applies its first fields; a
// token that cannot be read throws std::bad_cast and nothing is applied. The list is applied
// to the cell also when it is empty.
//   "TEPRIORITY"  four integers, two booleans (read as integers: "true" throws)
//   "TEPROPERTY"  real : integer : code : boolean : object UID (bare; applied only when 0, -1
//                 or an object of the table's document)
//   "TEGFILL", "TEGSTROKE"  the six numbers of the cell's gradient fill or stroke (reals)
#pragma once

#include "attributes/OvTableCellAttr.h"

class OvTEPrioriyAttr : public OvTableCellAttr {
public:
    explicit OvTEPrioriyAttr(OvStyle* owner) : OvTableCellAttr(owner, L"TEPRIORITY") {}

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;
};

class OvTEPropertyAttr : public OvTableCellAttr {
public:
    explicit OvTEPropertyAttr(OvStyle* owner) : OvTableCellAttr(owner, L"TEPROPERTY") {}

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;
};

// The gradient of a cell's fill or stroke.
class OvTEGradientAttr : public OvTableCellAttr {
public:
    OvTEGradientAttr(OvStyle* owner, const wchar_t* keyword, host::ClassID cls)
        : OvTableCellAttr(owner, keyword), mClass(cls)
    {
    }

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;

private:
    host::ClassID mClass;
};

class OvTEGradientFillAttr : public OvTEGradientAttr {
public:
    explicit OvTEGradientFillAttr(OvStyle* owner) : OvTEGradientAttr(owner, L"TEGFILL", host::ClassID{0xB6CD}) {}
};
class OvTEGradientStokeAttr : public OvTEGradientAttr {
public:
    explicit OvTEGradientStokeAttr(OvStyle* owner) : OvTEGradientAttr(owner, L"TEGSTROKE", host::ClassID{0xB6CE}) {}
};

// "TSPACINGS": the table's two spacing reals (classes 0xB662 and 0xB663), written only when
// the table gives both. A value with fewer than two tokens applies nothing (logged); a
// number that cannot be read throws std::bad_cast.
#pragma once

#include "attributes/OvTableAttr.h"

class OvTSpacingsAttr : public OvTableAttr {
public:
    explicit OvTSpacingsAttr(OvStyle* owner) : OvTableAttr(owner, L"TSPACINGS") {}

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // Returns the pending flag.
    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;
};

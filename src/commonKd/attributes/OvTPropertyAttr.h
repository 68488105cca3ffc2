// "TPROPERTY": further table properties, eight table-wide fields
// (uid:code:int:uid:bool:uid:bool:int), each followed by ":", then the name of the table's
// named object (its table style) with every ":" replaced by "_". A table without a named
// object writes nothing. The name is not applied.
#pragma once

#include "attributes/OvTFieldsAttr.h"

class OvTPropertyAttr : public OvTFieldsAttr {
public:
    explicit OvTPropertyAttr(OvStyle* owner);

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
};

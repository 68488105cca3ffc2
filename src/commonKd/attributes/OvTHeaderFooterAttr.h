// "THF": the table's header and footer settings, eight table-wide fields
// (bool:bool:int:int:uid:bool:uid:bool). UIDs apply only when 0, -1 or an object of the
// table's document.
#pragma once

#include "attributes/OvTFieldsAttr.h"

class OvTHeaderFooterAttr : public OvTFieldsAttr {
public:
    explicit OvTHeaderFooterAttr(OvStyle* owner);
};

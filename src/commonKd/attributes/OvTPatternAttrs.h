// The fill pattern, stroke pattern and stroke settings of a table's columns and rows:
// "TCOLFILLPTN" and "TROWFILLPTN" (ten fields, twelve tokens), "TCOLSTROKEPTN" and
// "TROWSTROKEPTN" (twenty fields, twenty-six tokens), "TCOLSTROKE" and "TROWSTROKE"
// (eight fields, eleven tokens); one value per table, written and applied table-wide.
#pragma once

#include "attributes/OvTFieldsAttr.h"

class OvTColFillPatternAttr : public OvTFieldsAttr {
public:
    explicit OvTColFillPatternAttr(OvStyle* owner);
};
class OvTRowFillPatternAttr : public OvTFieldsAttr {
public:
    explicit OvTRowFillPatternAttr(OvStyle* owner);
};
class OvTColStokePatternAttr : public OvTFieldsAttr {
public:
    explicit OvTColStokePatternAttr(OvStyle* owner);
};
class OvTRowStrokePatternAttr : public OvTFieldsAttr {
public:
    explicit OvTRowStrokePatternAttr(OvStyle* owner);
};
class OvTColStrokeAttr : public OvTFieldsAttr {
public:
    explicit OvTColStrokeAttr(OvStyle* owner);
};
class OvTRowStokeAttr : public OvTFieldsAttr {
public:
    explicit OvTRowStokeAttr(OvStyle* owner);
};

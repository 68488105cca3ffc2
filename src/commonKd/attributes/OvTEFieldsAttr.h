// The parsing cell attributes that are not strokes, each a fixed field table read and
// applied all or nothing as OvTableCellAttr says:
//   "TEFILLCOLOR"      fill colour (UID and colour text) : fill tint : fill overprint
//   "TEINSET"          the four insets (reals)
//   "TEFBASELINE"      first-baseline setting (integer) : its offset (real)
//   "TEVJUSTIFICATION" vertical justification (integer) : its spacing limit (real)
#pragma once

#include "attributes/OvTableCellAttr.h"

#include <vector>

class OvTEFieldsAttr : public OvTableCellAttr {
public:
    OvTEFieldsAttr(OvStyle* owner, const wchar_t* keyword, std::vector<Field> fields)
        : OvTableCellAttr(owner, keyword), mFields(std::move(fields))
    {
    }

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;

private:
    std::vector<Field> mFields;
};

class OvTEFillColorAttr : public OvTEFieldsAttr {
public:
    explicit OvTEFillColorAttr(OvStyle* owner);
};
class OvTEInsetAttr : public OvTEFieldsAttr {
public:
    explicit OvTEInsetAttr(OvStyle* owner);
};
class OvTEFBaselineAttr : public OvTEFieldsAttr {
public:
    explicit OvTEFBaselineAttr(OvStyle* owner);
};
class OvTEVJustificationAttr : public OvTEFieldsAttr {
public:
    explicit OvTEVJustificationAttr(OvStyle* owner);
};

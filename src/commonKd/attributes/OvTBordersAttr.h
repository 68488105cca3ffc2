// The four border strokes of a table: "TLBORDERS", "TRBORDERS", "TTBORDERS", "TBBORDERS".
// A value has eleven fields from eight table-wide attributes:
//   weight : type first : type second : colour UID : colour text : tint : overprint :
//   gap colour UID : gap colour text : gap tint : gap overprint
// (reals, the type pair, colours as swatch UID and "#RRGGBB", booleans "1"/"0").
// Writing is all or nothing: a border the table lacks any attribute of writes nothing.
// Reading splits at ":" dropping empty tokens; a value with fewer than eleven tokens applies
// nothing (logged); booleans are true only for "1"; a number that cannot be read throws
// std::bad_cast. Colours are resolved in the target document (OvResolveTableColor; UID -1
// gives 0); a colour that resolves to nothing is left out, the other attributes are
// applied as one step.
#pragma once

#include "attributes/OvTableAttr.h"

#include <array>

class OvTBordersAttr : public OvTableAttr {
public:
    // Weight, type, colour, tint, overprint, gap colour, gap tint, gap overprint.
    using ClassIDs = std::array<host::ClassID, 8>;

    OvTBordersAttr(OvStyle* owner, const wchar_t* keyword, const ClassIDs& classes)
        : OvTableAttr(owner, keyword), mClasses(classes)
    {
    }

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // ApplyBorder with the border's classes.
    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;

    // Renders the border value from the classes and appends it under the change rule.
    virtual bool WriteBorder(const host::UIDRef& table, const ClassIDs& classes, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent);
    // Applies one border value to the whole table; returns the pending flag.
    bool ApplyBorder(const host::UIDRef& table, const std::wstring& value, const ClassIDs& classes);

private:
    ClassIDs mClasses;
};

class OvTLBordersAttr : public OvTBordersAttr {
public:
    explicit OvTLBordersAttr(OvStyle* owner);
};
class OvTRBordersAttr : public OvTBordersAttr {
public:
    explicit OvTRBordersAttr(OvStyle* owner);
};
class OvTTBordersAttr : public OvTBordersAttr {
public:
    explicit OvTTBordersAttr(OvStyle* owner);
};
class OvTBBordersAttr : public OvTBordersAttr {
public:
    explicit OvTBBordersAttr(OvStyle* owner);
};

// The edge strokes of a table cell ("TETSTROKE", "TELSTROKE", "TEBSTROKE", "TERSTROKE") and
// its diagonal line ("TEDLINE"). A stroke value has eleven fields from eight attributes:
//   weight : type first : type second : colour UID : colour text : tint : overprint :
//   gap colour UID : gap colour text : gap tint : gap overprint
// "TEDLINE" adds a twelfth, a boolean. Written and read as OvTableCellAttr says.
#pragma once

#include "attributes/OvTableCellAttr.h"

#include <array>
#include <optional>

// The eleven fields of a stroke value as written; the colour texts are informative.
struct OvStrokeValue {
    double weight = 0;
    int32_t typeFirst = 0, typeSecond = 0;
    int32_t colorUID = 0;
    std::wstring colorText;
    double tint = 0;
    bool overprint = false;
    int32_t gapColorUID = 0;
    std::wstring gapColorText;
    double gapTint = 0;
    bool gapOverprint = false;
};

// Reads the first eleven tokens of `value` (split at ":", empty tokens dropped; booleans
// true only for "1"); empty when there are fewer. A number that cannot be read throws
// std::bad_cast.
std::optional<OvStrokeValue> ParseStrokeValue(const std::wstring& value);

class OvTEStrokeAttr : public OvTableCellAttr {
public:
    // Weight, type, colour, tint, overprint, gap colour, gap tint, gap overprint.
    using ClassIDs = std::array<host::ClassID, 8>;

    OvTEStrokeAttr(OvStyle* owner, const wchar_t* keyword, const ClassIDs& classes)
        : OvTableCellAttr(owner, keyword), mClasses(classes)
    {
    }

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;

    // The cell Write over the stroke value of `classes`.
    bool WriteStroke(const ClassIDs& classes, const host::UIDRef& table, const host::GridAddress& cell,
                     xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Applies the stroke value `value` of `classes` to the cell; true.
    bool ApplyStroke(const host::UIDRef& table, const std::wstring& value, int32_t row, int32_t column,
                     const ClassIDs& classes);

private:
    ClassIDs mClasses;
};

class OvTETStrokeAttr : public OvTEStrokeAttr {
public:
    explicit OvTETStrokeAttr(OvStyle* owner);
};
class OvTELStrokeAttr : public OvTEStrokeAttr {
public:
    explicit OvTELStrokeAttr(OvStyle* owner);
};
class OvTEBStrokeAttr : public OvTEStrokeAttr {
public:
    explicit OvTEBStrokeAttr(OvStyle* owner);
};
class OvTERStrokeAttr : public OvTEStrokeAttr {
public:
    explicit OvTERStrokeAttr(OvStyle* owner);
};

// "TEDLINE": the stroke value of the diagonal line, then whether it is on ("1"/"0").
class OvTEDiagnalsLineAttr : public OvTableCellAttr {
public:
    explicit OvTEDiagnalsLineAttr(OvStyle* owner) : OvTableCellAttr(owner, L"TEDLINE") {}

    bool Write(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
               xercesc::DOMNode* parent) override;
    bool Apply(const host::UIDRef& table, int32_t row, int32_t column) override;
};

// "PRULE": the rule above or below a paragraph; a paragraph style holds one instance of
// each, both with this keyword, and each takes only the values beginning with its own word.
//
// Value: "above:off" (or "below:off"), or fifteen fields "above:on:" stroke type class,
// stroke variant, width ("columnwidth", "textwidth", "none"; a width the host reports outside
// these is written "none"), weight, offset, left indent, right indent, tint, colour ("#RRGGBB"
// of the swatch, "auto" without one), overprint ("1"/"0"), gap tint, gap colour, gap
// overprint. Tint, colours and overprints are written only, never applied.
//
// Fields split dropping empty ones ("above::on" reads as "above:on"). Apply adds the on
// state (true only for "on"; any other word, or none, switches the rule off and ends there),
// then the stroke type when both its fields are there, the width when its word is known,
// and each real that is there; missing trailing fields add nothing. A number that cannot be
// read throws std::bad_cast after what came before it was added.
#pragma once

#include "attributes/OvAttributes.h"

class OvPRuleAttr : public OvAttributes {
public:
    OvPRuleAttr(OvStyle* owner, bool above) : OvAttributes(owner, L"PRULE"), mAbove(above) {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // The keyword match, narrowed to values whose first field is this instance's word
    // ("above" or "below", exact case).
    bool SetValue(const std::wstring& keyword, const std::wstring& value) override;
    bool Apply(OvAttributeListPtr list) override;

    bool IsAbove() const { return mAbove; }

private:
    bool mAbove;
};

// "PTABS": the tab stops of a paragraph. "off" without stops, else "on:" and one item per
// stop in the host's order, items joined by "|": the alignment letter and ":" ("l", "c", "r",
// "d"; an empty field for any other code), the position, ":", the leader, ":", and for an
// align-on-character stop its character ("l:36:.:|d:72::,").
//
// Apply splits items and fields keeping empty ones: an empty or missing field leaves the
// stop's default (left, position 0, no leader, align character "."), so an empty leader
// before the align character reads as written. The first field must be exactly "on", else
// the tab list applied is empty; later items that are empty add no stop. An align character
// makes the stop align on it and belongs to that stop only. A position that is not a number
// throws std::bad_cast (nothing added).
#pragma once

#include "attributes/OvAttributes.h"

class OvPTabsAttr : public OvAttributes {
public:
    explicit OvPTabsAttr(OvStyle* owner) : OvAttributes(owner, L"PTABS") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

    // The value text of `table` as Write renders it.
    static std::wstring Render(const host::TabStopTable& table);
    // The table a value text gives, as Apply reads it.
    static host::TabStopTable Parse(const std::wstring& value);
};

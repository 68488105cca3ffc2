/*
 * Converts a table of tab stops to one text and back. Write passes the table of the complete style
 * through Render; Apply passes the last value through Parse and adds the result as a single
 * attribute. Both directions share the letter array, whose index is the host's alignment code.
 */
#include "attributes/OvPTabsAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"

namespace {
const wchar_t* const kAlignLetters[] = {L"l", L"c", L"r", L"d"};
constexpr int32_t kAlignOnChar = 3;
} // namespace

std::wstring OvPTabsAttr::Render(const host::TabStopTable& table)
{
    if (table.empty()) return L"off";
    std::wstring text = L"on:";
    for (size_t i = 0; i < table.size(); ++i) {
        const host::TabStop& stop = table[i];
        if (i > 0) text += L"|";
        if (stop.alignment >= 0 && stop.alignment <= kAlignOnChar) text += kAlignLetters[stop.alignment];
        text += L":" + FormatReal(stop.position) + L":" + stop.leader + L":";
        if (stop.alignment == kAlignOnChar) text += stop.alignChar.substr(0, 1);
    }
    return text;
}

host::TabStopTable OvPTabsAttr::Parse(const std::wstring& value)
{
    host::TabStopTable table;
    const std::vector<std::wstring> items = OvSplitKeepingEmpty(value, L'|');
    for (size_t i = 0; i < items.size(); ++i) {
        // The first item is exempt, since it has to be tested for "on" even when it is empty.
        if (i > 0 && items[i].empty()) continue;
        const std::vector<std::wstring> fields = OvSplitKeepingEmpty(items[i], L':');
        // The first item carries "on" in front of its own fields. In "on:l:36:.:|d:72::," the
        // position is therefore field 2 of the first item but field 1 of the second.
        size_t next = 0;
        if (i == 0) {
            if (fields[0] != L"on") break;
            next = 1;
        }
        host::TabStop stop;
        auto field = [&](size_t k) -> const std::wstring* {
            return next + k < fields.size() && !fields[next + k].empty() ? &fields[next + k] : nullptr;
        };
        if (const std::wstring* align = field(0))
            for (int32_t code = 0; code <= kAlignOnChar; ++code)
                if (*align == kAlignLetters[code]) stop.alignment = code;
        if (const std::wstring* position = field(1)) stop.position = ParseDoubleInLocale(position->c_str(), "C");
        if (const std::wstring* leader = field(2)) stop.leader = *leader;
        if (const std::wstring* alignChar = field(3)) {
            // The character overrides the letter read above: "l:72::," gives alignment 3, not 0.
            stop.alignment = kAlignOnChar;
            stop.alignChar = alignChar->substr(0, 1);
        }
        host::InsertTabStop(table, std::move(stop));
    }
    return table;
}

bool OvPTabsAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    // A style without a table leaves the text empty, while a table that is there but has no stops
    // gives "off".
    if (const host::TabStopTable* table = style ? style->Get<host::TabStopTable>(ovattr::kTabStops) : nullptr)
        SetValueText(Render(*table));
    return OvAttributes::Write(index, document, parent);
}

bool OvPTabsAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    // An empty table is added too, so "off" still puts a tab attribute in the list.
    OvAddAttr(*list, ovattr::kTabStops, host::IID_ITEXTATTRTABS, Parse(GetLastValue()));
    return IsPending();
}

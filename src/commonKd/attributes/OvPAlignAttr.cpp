/*
 * Maps the host alignment number to a word and back through one table in which a word's index is
 * its host value, so reordering the table would change both directions.
 */
#include "attributes/OvPAlignAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"

namespace {
const wchar_t* const kAlignWords[] = {L"left",           L"center",           L"right",          L"justified",
                                      L"justified left", L"justified center", L"justified right"};
constexpr int32_t kAlignWordCount = 7;
constexpr int32_t kDefaultAlignment = 7;
} // namespace

bool OvPAlignAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    // The range test guards the table index. Host value 7 is written "default", which matches no
    // word in Apply and so comes back as 7.
    if (std::optional<int32_t> align = OvGetInt(QueryStyleAt(index), ovattr::kAlignment))
        SetValueText(*align >= 0 && *align < kAlignWordCount ? kAlignWords[*align] : L"default");
    return OvAttributes::Write(index, document, parent);
}

bool OvPAlignAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    int32_t align = kDefaultAlignment;
    for (int32_t i = 0; i < kAlignWordCount; ++i)
        if (GetLastValue() == kAlignWords[i]) align = i;
    OvAddAttr(*list, ovattr::kAlignment, host::IID_ITEXTATTRALIGNJUST, align);
    return IsPending();
}

/*
 * Turns the rule on one side of a paragraph into a colon-separated text and back into host
 * attributes. Write reads the side's values from the complete style and hands the finished text to
 * the base class. SetValue lets in only values meant for this instance, and Apply later splits the
 * last value again and adds attributes field by field. The side picks the class IDs throughout:
 * index 0 of each pair is above, index 1 is below.
 */
#include "attributes/OvPRuleAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"
#include "document/TernStoryLookup.h"

#include "model/TextWorkspace.h"

namespace {
// A word's position is the host's number for it: Write indexes this array and Apply adds the index
// it finds, so "textwidth" is 2 both ways. Reordering the words would change the meaning of stored
// values.
const wchar_t* const kWidthWords[] = {L"none", L"columnwidth", L"textwidth"};
} // namespace

bool OvPRuleAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    const int side = mAbove ? 0 : 1;
    // Without an on state the text stays empty, which is not the same as "above:off". The direct
    // style->Get below has no null check of its own and relies on this value having been found.
    const std::optional<int32_t> on = OvGetInt(style, ovattr::kRuleOn[side]);
    if (on) {
        std::wstring text = mAbove ? L"above:" : L"below:";
        if (*on == 0) {
            text += L"off";
        } else {
            host::TextWorkspace* workspace = GetWorkspace();
            const host::UIDRef ref = workspace ? workspace->GetRef() : host::UIDRef();
            // A missing number is written as 0 and never as an empty field. Apply finds fields by
            // position after empty ones are dropped, so one empty field would shift all that
            // follow.
            auto real = [&](host::ClassID cls) { return FormatReal(OvGetReal(style, cls).value_or(0)); };
            auto colour = [&](host::ClassID cls) -> std::wstring {
                const host::UID uid = OvGetUID(style, cls).value_or(host::kInvalidUID);
                return uid == host::kInvalidUID ? L"auto" : TernSwatchToHex(uid, ref);
            };
            auto overprint = [&](host::ClassID cls) { return OvGetInt(style, cls).value_or(0) == 1 ? L"1" : L"0"; };
            const host::IntPair* stroke = style->Get<host::IntPair>(ovattr::kRuleStroke[side]);
            const int32_t width = OvGetInt(style, ovattr::kRuleWidth[side]).value_or(0);
            text += L"on:";
            text += FormatInteger(stroke ? stroke->first : 0) + L":" + FormatInteger(stroke ? stroke->second : 0) + L":";
            text += std::wstring(width >= 0 && width <= 2 ? kWidthWords[width] : kWidthWords[0]) + L":";
            text += real(ovattr::kRuleWeight[side]) + L":" + real(ovattr::kRuleOffset[side]) + L":";
            text += real(ovattr::kRuleLeft[side]) + L":" + real(ovattr::kRuleRight[side]) + L":";
            text += real(ovattr::kRuleTint[side]) + L":" + colour(ovattr::kRuleColor[side]) + L":";
            text += overprint(ovattr::kRuleOverprint[side]);
            text += L":" + real(ovattr::kRuleGapTint[side]) + L":" + colour(ovattr::kRuleGapColor[side]) + L":";
            text += overprint(ovattr::kRuleGapOverprint[side]);
        }
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvPRuleAttr::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    // A refusal lets OvStyle::SetValue go on to the next attribute with the same keyword:
    // "below:off" is turned down by the above instance and taken by the below one.
    if (keyword != GetKeyword()) return false;
    const std::vector<std::wstring> fields = OvSplitDroppingEmpty(value, L':');
    if (fields.empty() || fields[0] != (mAbove ? L"above" : L"below")) return false;
    return OvAttributes::SetValue(keyword, value);
}

bool OvPRuleAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    const int side = mAbove ? 0 : 1;
    // Positions after the split: 0 side, 1 state, 2 and 3 stroke, 4 width, 5 to 8 the reals.
    const std::vector<std::wstring> fields = OvSplitDroppingEmpty(GetLastValue(), L':');
    const bool on = fields.size() > 1 && fields[1] == L"on";
    OvAddAttr(*list, ovattr::kRuleOn[side], host::IID_ITEXTATTRBOOLEAN, on);
    if (!on) return IsPending();
    if (fields.size() > 3) {
        // Both numbers are read before the pair is added, so a bad second one leaves no stroke
        // behind.
        const host::IntPair stroke{ParseIntStrict(fields[2], "C"), ParseIntStrict(fields[3], "C")};
        OvAddAttr(*list, ovattr::kRuleStroke[side], host::IID_ITEXTATTRSTROKETYPE, stroke);
    } else if (fields.size() > 2) {
        (void)ParseIntStrict(fields[2], "C"); // a lone stroke field is still checked
    }
    if (fields.size() > 4)
        for (int32_t mode = 0; mode < 3; ++mode)
            if (fields[4] == kWidthWords[mode])
                OvAddAttr(*list, ovattr::kRuleWidth[side], host::IID_ITEXTATTRENUM13, mode);
    // Same order as Write puts them in the text. With "above:on:1:0:none:2" there are six fields,
    // so the weight 2 is added and the loop ends before the offset.
    const host::ClassID reals[] = {ovattr::kRuleWeight[side], ovattr::kRuleOffset[side], ovattr::kRuleLeft[side],
                                   ovattr::kRuleRight[side]};
    for (size_t i = 0; i < 4 && 5 + i < fields.size(); ++i)
        OvAddAttr(*list, reals[i], host::IID_ITEXTATTRREALNUMBER, ParseDoubleInLocale(fields[5 + i].c_str(), "C"));
    return IsPending();
}

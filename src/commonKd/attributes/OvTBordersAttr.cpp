/*
 * Writes and applies one set of table border attributes as eleven colon-separated fields. The
 * constructors differ in a keyword and eight class IDs; the shared code pairs those IDs with the
 * interface list by index. Writing needs all eight values from the table accessor. Applying splits
 * the text, reads the numbers, resolves the colours and only then sends one attribute list to the
 * table.
 */
#include "attributes/OvTBordersAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvTableValues.h"

#include "TernLog/TernLog.h"

#include "model/TableAttrAccessor.h"
#include "model/TableAttrModifier.h"
#include "model/TextWorkspace.h"

namespace {

// Order: weight, type, colour, tint, overprint, gap colour, gap tint, gap overprint. It must match
// BorderIds, and also the std::get calls in WriteBorder, which throw if a value holds another
// type.
constexpr host::InterfaceID kBorderInterfaces[8] = {ovtable::kReal, ovtable::kPair, ovtable::kUid,
                                                   ovtable::kReal, ovtable::kBool, ovtable::kUid,
                                                   ovtable::kReal, ovtable::kBool};

// All parameters are plain numbers, so two swapped arguments would still compile. Type comes
// before colour, which is why the calls below pass 0xB655 ahead of 0xB654.
OvTBordersAttr::ClassIDs BorderIds(uint32_t weight, uint32_t type, uint32_t colour, uint32_t tint, uint32_t overprint,
                             uint32_t gapColour, uint32_t gapTint, uint32_t gapOverprint)
{
    return {host::ClassID{weight},    host::ClassID{type},      host::ClassID{colour},  host::ClassID{tint},
            host::ClassID{overprint}, host::ClassID{gapColour}, host::ClassID{gapTint}, host::ClassID{gapOverprint}};
}

} // namespace

OvTLBordersAttr::OvTLBordersAttr(OvStyle* owner)
    : OvTBordersAttr(owner, L"TLBORDERS", BorderIds(0xB653, 0xB655, 0xB654, 0xB6AC, 0xB6BE, 0x10429, 0x10418, 0x1043A))
{
}
OvTRBordersAttr::OvTRBordersAttr(OvStyle* owner)
    : OvTBordersAttr(owner, L"TRBORDERS", BorderIds(0xB656, 0xB658, 0xB657, 0xB6AD, 0xB6BF, 0x1042A, 0x10419, 0x1043B))
{
}
OvTTBordersAttr::OvTTBordersAttr(OvStyle* owner)
    : OvTBordersAttr(owner, L"TTBORDERS", BorderIds(0xB659, 0xB65B, 0xB65A, 0xB6AE, 0xB6C0, 0x1042B, 0x1041A, 0x1043C))
{
}
OvTBBordersAttr::OvTBBordersAttr(OvStyle* owner)
    : OvTBordersAttr(owner, L"TBBORDERS", BorderIds(0xB65C, 0xB65E, 0xB65D, 0xB6AF, 0xB6C1, 0x1042C, 0x1041B, 0x1043D))
{
}

bool OvTBordersAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return WriteBorder(table, mClasses, document, parent);
}

bool OvTBordersAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    return ApplyBorder(table, value, mClasses);
}

bool OvTBordersAttr::WriteBorder(const host::UIDRef& table, const ClassIDs& classes, xercesc::DOMDocument* document,
                                 xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> accessor = host::TableAttrAccessor::Query(table)) {
        const host::AttrValue* v[8] = {};
        bool complete = true;
        // Stops at the first value that is not there. A partial set leaves the text empty, since a
        // gap would move the later fields.
        for (size_t i = 0; i < 8 && complete; ++i)
            complete = (v[i] = accessor->QueryTable(classes[i], kBorderInterfaces[i])) != nullptr;
        if (complete) {
            host::TextWorkspace* workspace = GetWorkspace();
            const host::UIDRef ref = workspace ? workspace->GetRef() : host::UIDRef();
            const host::IntPair& type = std::get<host::IntPair>(*v[1]);
            // Apply expects two fields for each colour, so the eight values make 1+2+2+1+1+2+1+1 =
            // 11 fields, and OvColorFieldText has to supply both parts of its pair.
            SetValueText(FormatReal(std::get<double>(*v[0])) + L":" + FormatInteger(type.first) + L":" +
                         FormatInteger(type.second) + L":" + OvColorFieldText(std::get<host::UIDValue>(*v[2]).uid, ref) +
                         L":" + FormatReal(std::get<double>(*v[3])) + L":" + (std::get<bool>(*v[4]) ? L"1" : L"0") +
                         L":" + OvColorFieldText(std::get<host::UIDValue>(*v[5]).uid, ref) + L":" +
                         FormatReal(std::get<double>(*v[6])) + L":" + (std::get<bool>(*v[7]) ? L"1" : L"0"));
        }
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTBordersAttr::ApplyBorder(const host::UIDRef& table, const std::wstring& value, const ClassIDs& classes)
{
    if (!host::TableAttrModifier::Query(table)) return IsPending();
    OvTableTokens t;
    SplitTableValue(value, t);
    // Indexes up to t[10] are read below. Fields beyond the eleventh are ignored.
    if (t.size() < 11) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << GetKeyword() << L" \"" << value << L"\": fewer than eleven fields; not applied";
        return IsPending();
    }
    // Every number is read before anything is made.
    const double weight = ParseDoubleInLocale(t[0].c_str(), "C");
    const host::IntPair type(ParseIntStrict(t[1], "C"), ParseIntStrict(t[2], "C"));
    (void)ParseIntStrict(t[3], "C");
    // The neighbouring reads of t[3] and t[7] drop their result and serve as checks: a colour's
    // first field that is not an integer throws before any colour is resolved.
    const double tint = ParseDoubleInLocale(t[5].c_str(), "C");
    (void)ParseIntStrict(t[7], "C");
    const double gapTint = ParseDoubleInLocale(t[9].c_str(), "C");
    host::UID colour = host::kInvalidUID, gapColour = host::kInvalidUID;
    // Resolving waits until every number has been read. A colour that gives no swatch does not
    // stop the border; its attribute is skipped and the rest goes ahead.
    const bool hasColour = OvResolveTableColor(*this, t[3], t[4], &colour);
    const bool hasGapColour = OvResolveTableColor(*this, t[7], t[8], &gapColour);

    host::AttributeBossList list;
    // Counts the attributes asked for, to be compared with what the list really holds. With one
    // colour left out it ends at 7, and a list of 7 is still applied.
    int wanted = 0;
    auto add = [&](size_t i, const host::AttrValue& v) {
        ++wanted;
        OvAddAttr(list, classes[i], kBorderInterfaces[i], v);
    };
    add(0, weight);
    add(1, type);
    if (hasColour) add(2, host::UIDValue{colour});
    add(3, tint);
    // Only the exact text "1" switches overprint on; any other text means off and raises no error.
    add(4, t[6] == L"1");
    if (hasGapColour) add(5, host::UIDValue{gapColour});
    add(6, gapTint);
    add(7, t[10] == L"1");
    if (!hasColour || !hasGapColour)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << GetKeyword() << L" \"" << value << L"\": no swatch for a colour; that colour is left out";
    // An attribute the host cannot make cancels the whole border.
    if (list.CountBossAttributes() == wanted) (void)ApplyToTable(table, list);
    // The result of ApplyToTable is dropped, so the return value tells only whether the attribute
    // is pending, not whether the table changed.
    return IsPending();
}

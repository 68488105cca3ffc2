/*
 * Writes and applies a pair of table-wide reals as "first:second". Both directions are all or
 * nothing: one missing attribute leaves the written text empty, and both numbers are parsed before
 * the list is built, so a bad second number cannot leave the first one applied.
 */
#include "attributes/OvTSpacingsAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvTableValues.h"

#include "TernLog/TernLog.h"

#include "model/TableAttrModifier.h"

namespace {
constexpr host::ClassID kSpaceBefore{0xB662};
constexpr host::ClassID kSpaceAfter{0xB663};
} // namespace

bool OvTSpacingsAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> a = host::TableAttrAccessor::Query(table)) {
        const host::AttrValue* first = a->QueryTable(kSpaceBefore, ovtable::kReal);
        const host::AttrValue* second = a->QueryTable(kSpaceAfter, ovtable::kReal);
        if (first && second)
            SetValueText(FormatReal(std::get<double>(*first)) + L":" + FormatReal(std::get<double>(*second)));
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTSpacingsAttr::ApplyOne(const host::UIDRef& table, const std::wstring& value)
{
    // Outside a table nothing is parsed, so a malformed value does not throw here.
    if (!host::TableAttrModifier::Query(table)) return IsPending();
    OvTableTokens t;
    SplitTableValue(value, t);
    // Tokens after the second are ignored: "1:2:3" applies 1 and 2.
    if (t.size() < 2) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << GetKeyword() << L" \"" << value << L"\": fewer than two fields; not applied";
        return IsPending();
    }
    const double first = ParseDoubleInLocale(t[0].c_str(), "C");
    const double second = ParseDoubleInLocale(t[1].c_str(), "C");
    host::AttributeBossList list;
    OvAddAttr(list, kSpaceBefore, ovtable::kReal, first);
    OvAddAttr(list, kSpaceAfter, ovtable::kReal, second);
    // Any other count means an attribute was not made; the pair is then dropped rather than half
    // applied.
    if (list.CountBossAttributes() == 2) (void)ApplyToTable(table, list);
    return IsPending();
}

/*
 * Collects the values of one keyword and replays them on a table. SetValue queues each accepted
 * value, ApplyAll hands the queue to the virtual ApplyOne in turn, and derived classes can build
 * an attribute list there and pass it to one of the ApplyTo methods. Applying does not empty the
 * queue, so Reset must come before the values of another table, or the old ones are applied again.
 */
#include "attributes/OvTableAttr.h"

#include "TernLog/TernLog.h"

#include "model/TableAttrModifier.h"

namespace {

// Reduces a host result to a bool and logs a refusal with its keyword, so a caller that drops the
// result still leaves a trace.
bool Applied(const OvTableAttr& attr, host::ErrorCode result)
{
    if (result == host::kSuccess) return true;
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
        << attr.GetKeyword() << L": the table refused the attributes (error " << result << L")";
    return false;
}

} // namespace

void OvTableAttr::Reset()
{
    OvAttributes::Reset();
    mPendingValues.clear();
}

bool OvTableAttr::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    // A value the base rejects must not reach the list, because ApplyAll replays the list without
    // looking at keywords.
    if (!OvAttributes::SetValue(keyword, value)) return false;
    mPendingValues.push_back(value);
    return true;
}

bool OvTableAttr::Write(const host::UIDRef& /*table*/, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return OvAttributes::Write(0, document, parent);
}

bool OvTableAttr::ApplyOne(const host::UIDRef& /*table*/, const std::wstring& /*value*/)
{
    return false;
}

bool OvTableAttr::ApplyAll(const host::UIDRef& table)
{
    if (!IsPending()) return false;
    // A copy: an apply may not change the list it walks.
    const std::vector<std::wstring> values = mPendingValues;
    for (const std::wstring& value : values) (void)ApplyOne(table, value);
    return IsPending();
}

bool OvTableAttr::ApplyToTable(const host::UIDRef& table, const host::AttributeBossList& list) const
{
    const std::optional<host::TableAttrModifier> modifier = host::TableAttrModifier::Query(table);
    return modifier && Applied(*this, modifier->ApplyToTable(list));
}

bool OvTableAttr::ApplyToRows(const host::UIDRef& table, int32_t first, int32_t count,
                              const host::AttributeBossList& list) const
{
    const std::optional<host::TableAttrModifier> modifier = host::TableAttrModifier::Query(table);
    // The range is a start and a count: first 2 and count 3 cover rows 2, 3 and 4.
    return modifier && Applied(*this, modifier->ApplyToRows({first, count}, list));
}

bool OvTableAttr::ApplyToColumns(const host::UIDRef& table, int32_t first, int32_t count,
                                 const host::AttributeBossList& list) const
{
    const std::optional<host::TableAttrModifier> modifier = host::TableAttrModifier::Query(table);
    return modifier && Applied(*this, modifier->ApplyToColumns({first, count}, list));
}

/*
 * Turns a table of typed fields into one cell's value text and back. WriteFields queries the cell
 * field by field and sets the text only if every field was there. ApplyFields checks the token
 * count, parses all numbers, resolves the colours, builds one attribute list and hands it to
 * ApplyToCell. That order keeps a malformed number from changing the cell in part. InterfaceOf
 * serves both directions, so a kind is queried and applied through the same interface.
 */
#include "attributes/OvTableCellAttr.h"

#include "attributes/OvAttrValues.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvTableValues.h"

#include "TernLog/TernLog.h"

#include "model/TableAttrAccessor.h"
#include "model/TableAttrModifier.h"
#include "model/TextWorkspace.h"

#include <optional>
#include <vector>

namespace {

// Colours and object UIDs share the UID interface; they differ in their text, where a colour has a
// second token.
host::InterfaceID InterfaceOf(OvTableCellAttr::FieldKind kind)
{
    switch (kind) {
    case OvTableCellAttr::FieldKind::kReal: return ovtable::kReal;
    case OvTableCellAttr::FieldKind::kInt: return ovtable::kInt;
    case OvTableCellAttr::FieldKind::kBool: return ovtable::kBool;
    case OvTableCellAttr::FieldKind::kPair: return ovtable::kPair;
    case OvTableCellAttr::FieldKind::kColor: return ovtable::kUid;
    case OvTableCellAttr::FieldKind::kCode: return ovtable::kCode;
    case OvTableCellAttr::FieldKind::kUid: return ovtable::kUid;
    }
    // Reached only by a value without a case above; a new kind needs its own case, or it is
    // treated as an integer.
    return ovtable::kInt;
}

// Must match what WriteFields emits for the kind, since ApplyFields advances through the tokens by
// this width.
size_t TokensOf(OvTableCellAttr::FieldKind kind)
{
    return kind == OvTableCellAttr::FieldKind::kPair || kind == OvTableCellAttr::FieldKind::kColor ? 2 : 1;
}

} // namespace

bool OvTableCellAttr::Write(const host::UIDRef& /*table*/, const host::GridAddress& /*cell*/,
                            xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return OvAttributes::Write(0, document, parent);
}

bool OvTableCellAttr::Apply(const host::UIDRef& /*table*/, int32_t /*row*/, int32_t /*column*/)
{
    return false;
}

bool OvTableCellAttr::WriteFields(const host::UIDRef& table, const host::GridAddress& cell, const Field* fields,
                                  size_t count, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // Clears the text of the previous cell first, so a cell that lacks a field cannot write it
    // again.
    SetValueText(L"");
    if (const std::optional<host::TableAttrAccessor> accessor = host::TableAttrAccessor::Query(table)) {
        host::TextWorkspace* workspace = GetWorkspace();
        const host::UIDRef ref = workspace ? workspace->GetRef() : host::UIDRef();
        std::wstring text;
        bool complete = true;
        for (size_t i = 0; i < count && complete; ++i) {
            const host::AttrValue* v = accessor->QueryCell(cell, fields[i].cls, InterfaceOf(fields[i].kind));
            if (!v) {
                complete = false;
                break;
            }
            if (i > 0) text += L':';
            switch (fields[i].kind) {
            case FieldKind::kReal: text += FormatReal(std::get<double>(*v)); break;
            case FieldKind::kInt:
            case FieldKind::kCode: text += FormatInteger(std::get<int32_t>(*v)); break;
            case FieldKind::kUid: text += FormatInteger(static_cast<int32_t>(std::get<host::UIDValue>(*v).uid)); break;
            case FieldKind::kBool: text += std::get<bool>(*v) ? L"1" : L"0"; break;
            case FieldKind::kPair: {
                const host::IntPair& p = std::get<host::IntPair>(*v);
                text += FormatInteger(p.first) + L":" + FormatInteger(p.second);
                break;
            }
            case FieldKind::kColor: text += OvColorFieldText(std::get<host::UIDValue>(*v).uid, ref); break;
            }
        }
        if (complete) SetValueText(text);
    }
    return OvAttributes::Write(0, document, parent);
}

bool OvTableCellAttr::ApplyFields(const host::UIDRef& table, int32_t row, int32_t column, const std::wstring& value,
                                  const Field* fields, size_t count)
{
    // Leaving before the split means that a value for something that is no table neither throws
    // nor logs here.
    if (!host::TableAttrModifier::Query(table)) return true;
    OvTableTokens tokens;
    SplitTableValue(value, tokens);
    size_t needed = 0;
    // An integer, a colour and a real need 1 + 2 + 1 = 4 tokens. The check against this sum is
    // what keeps tokens[at + 1] in range below.
    for (size_t i = 0; i < count; ++i) needed += TokensOf(fields[i].kind);
    if (tokens.size() < needed) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << GetKeyword() << L" \"" << value << L"\": fewer than " << needed << L" fields; not applied";
        return true;
    }
    // Every number is read before anything is made; a colour without a swatch stays empty.
    std::vector<std::optional<host::AttrValue>> values;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        // `at` counts tokens and `i` counts fields: for an integer, a colour and a real, `at` runs
        // 0, 1, 3 while `i` runs 0, 1, 2.
        const std::wstring& token = tokens[at];
        switch (fields[i].kind) {
        case FieldKind::kReal: values.emplace_back(ParseDoubleInLocale(token.c_str(), "C")); break;
        case FieldKind::kInt:
        case FieldKind::kCode: values.emplace_back(int32_t(ParseIntStrict(token, "C"))); break;
        case FieldKind::kUid: values.emplace_back(host::UIDValue{host::UID(ParseIntStrict(token, "C"))}); break;
        // Any text other than "1" gives false and does not throw.
        case FieldKind::kBool: values.emplace_back(token == L"1"); break;
        case FieldKind::kPair:
            values.emplace_back(host::IntPair(ParseIntStrict(token, "C"), ParseIntStrict(tokens[at + 1], "C")));
            break;
        case FieldKind::kColor: {
            (void)ParseIntStrict(token, "C");
            // The empty entry holds the colour's place, so that values[i] still belongs to
            // fields[i]. The parse above only checks the number.
            values.emplace_back();
            break;
        }
        }
        at += TokensOf(fields[i].kind);
    }
    at = 0;
    for (size_t i = 0; i < count; ++i) {
        if (fields[i].kind == FieldKind::kColor) {
            host::UID uid = host::kInvalidUID;
            // Resolving waits until all numbers have parsed, so a malformed later field throws
            // before any colour is looked up.
            if (OvResolveTableColor(*this, tokens[at], tokens[at + 1], &uid)) values[i] = host::UIDValue{uid};
            else
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                    << GetKeyword() << L" \"" << value << L"\": no swatch for " << tokens[at] << L":"
                    << tokens[at + 1] << L"; that colour is left out";
        }
        at += TokensOf(fields[i].kind);
    }
    host::AttributeBossList list;
    int32_t wanted = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!values[i]) continue;
        // Only fields with a value count: three fields with one unresolved colour give 2, and the
        // other two are still applied. With no value left, 0 equals 0 and the empty list is passed
        // on.
        ++wanted;
        OvAddAttr(list, fields[i].cls, InterfaceOf(fields[i].kind), *values[i]);
    }
    // An attribute the host cannot make cancels the keyword for this cell.
    if (list.CountBossAttributes() == wanted) (void)ApplyToCell(table, row, column, list);
    return true;
}

bool OvTableCellAttr::ApplyToCell(const host::UIDRef& table, int32_t row, int32_t column,
                                  const host::AttributeBossList& list) const
{
    const std::optional<host::TableAttrModifier> modifier = host::TableAttrModifier::Query(table);
    const host::Table* t = modifier ? table.db->Get<host::Table>(table.uid) : nullptr;
    // No modifier, no table object and no such cell all end in an empty area, so one check and one
    // log line cover them.
    const std::optional<host::GridArea> area = t ? t->CellArea({row, column}) : std::nullopt;
    if (!area) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << GetKeyword() << L": no cell (" << row << L", " << column << L") in the table; not applied";
        return false;
    }
    const host::ErrorCode err = modifier->ApplyToCells(*area, list);
    if (err != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << GetKeyword() << L": the cell refused it (" << err << L")";
    return err == host::kSuccess;
}

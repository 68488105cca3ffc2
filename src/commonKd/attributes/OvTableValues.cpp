/*
 * Turns the text of table attribute values into host attributes and back. A value is split at ":"
 * into a queue of tokens, and the takers eat that queue from the front, so they must be called in
 * the order of the fields in the text. The queue is the state they share: a taker that removed one
 * token too many or too few would shift the fields after it. The gradient and colour writers put
 * out their parts in the order in which the takers read them.
 */
#include "attributes/OvTableValues.h"

#include "attributes/OvAttrValues.h"
#include "attributes/OvAttributes.h"
#include "OvLocaleNumbers.h"
#include "OvNumberFormat.h"
#include "attributes/OvValueFields.h"
#include "document/TernStoryLookup.h"

#include "TernLog/TernLog.h"

#include "core/Database.h"
#include "model/TextAttributes.h"

namespace {

// The front token as a whole 32-bit integer; throws std::bad_cast (token kept) otherwise.
int32_t FrontInt(const OvTableTokens& tokens)
{
    return ParseIntStrict(tokens.front(), "C");
}

// Removes the front token; true when it was empty (the place of an absent attribute).
bool PopEmpty(OvTableTokens& tokens)
{
    // Reads the front unchecked, so callers test for an empty queue first; the order of the two
    // conditions in the takers matters.
    if (!tokens.front().empty()) return false;
    tokens.pop_front();
    return true;
}

// Appends without clearing, so tokens already waiting in the queue stay in front of the new ones.
void Split(const std::wstring& value, OvTableTokens& tokens, bool keepEmpty)
{
    if (value.empty()) return;
    for (std::wstring& token : keepEmpty ? OvSplitKeepingEmpty(value, L':') : OvSplitDroppingEmpty(value, L':'))
        tokens.push_back(std::move(token));
}

} // namespace

void SplitTableValue(const std::wstring& value, OvTableTokens& tokens)
{
    Split(value, tokens, false);
}

void SplitTableValueKeepEmpty(const std::wstring& value, OvTableTokens& tokens)
{
    Split(value, tokens, true);
}

void TakeIntField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    if (tokens.empty() || PopEmpty(tokens)) return;
    // Read before the pop: a bad token throws while still at the front, and the list has gained
    // nothing.
    const int32_t value = FrontInt(tokens);
    tokens.pop_front();
    OvAddAttr(list, cls, ovtable::kInt, value);
}

void TakeCodeField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    if (tokens.empty() || PopEmpty(tokens)) return;
    const int32_t value = FrontInt(tokens);
    tokens.pop_front();
    OvAddAttr(list, cls, ovtable::kCode, value);
}

void TakeBoolField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    if (tokens.empty() || PopEmpty(tokens)) return;
    const int32_t value = FrontInt(tokens);
    tokens.pop_front();
    // Only the low half counts: 65537 leaves 1 and is true, and -1 leaves 0xFFFF, which is also
    // true.
    OvAddAttr(list, cls, ovtable::kBool, static_cast<int16_t>(value & 0xFFFF) != 0);
}

void TakeRealField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    if (tokens.empty() || PopEmpty(tokens)) return;
    const double value = ParseDoubleInLocale(tokens.front().c_str(), "C");
    tokens.pop_front();
    OvAddAttr(list, cls, ovtable::kReal, value);
}

void TakeIntPairField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    if (tokens.empty()) return;
    // An empty half still uses up its place, so the next field stays aligned: from "", "7", "3"
    // both "" and "7" go, no pair is added and "3" is next. A bad second number throws with the
    // first already removed.
    const bool firstEmpty = tokens.front().empty();
    const int32_t first = firstEmpty ? 0 : FrontInt(tokens);
    tokens.pop_front();
    if (tokens.empty()) return;
    const bool secondEmpty = tokens.front().empty();
    const int32_t second = secondEmpty ? 0 : FrontInt(tokens);
    tokens.pop_front();
    if (firstEmpty || secondEmpty) return;
    OvAddAttr(list, cls, ovtable::kPair, host::IntPair(first, second));
}

void TakeUidField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls, host::Database* db)
{
    if (tokens.empty() || PopEmpty(tokens)) return;
    const int32_t value = FrontInt(tokens);
    tokens.pop_front();
    const host::UID uid = static_cast<host::UID>(value);
    // 0 and -1 skip the lookup. With a null `db`, other UIDs are left out, as nothing can confirm
    // them.
    if (value != 0 && value != -1 && !(db && db->IsValidUID(uid))) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Table attribute 0x" << std::hex << cls.value << std::dec << L": UID " << value
            << L" names no object of the table's document; left out";
        return;
    }
    OvAddAttr(list, cls, ovtable::kUid, host::UIDValue{uid});
}

void TakeColorField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls,
                    const OvAttributes& resolver)
{
    if (tokens.empty()) return;
    const std::wstring uidText = tokens.front();
    if (!uidText.empty()) (void)FrontInt(tokens); // an unreadable UID throws with the token kept
    tokens.pop_front();
    if (tokens.empty()) return;
    const std::wstring colour = tokens.front();
    tokens.pop_front();
    // Tested after both tokens are gone, so a field without a UID is dropped whole, whatever its
    // colour text says.
    if (uidText.empty()) return;
    host::UID uid = host::kInvalidUID;
    if (!OvResolveTableColor(resolver, uidText, colour, &uid)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Table attribute 0x" << std::hex << cls.value << std::dec << L": no swatch for " << uidText << L":"
            << colour << L"; left out";
        return;
    }
    OvAddAttr(list, cls, ovtable::kUid, host::UIDValue{uid});
}

void TakeGradientField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls)
{
    double n[6] = {};
    bool complete = true;
    // An empty token marks the gradient incomplete but the loop goes on, so that its six places
    // are used up. If the queue ends early, say after four tokens, those four are gone and nothing
    // is added.
    for (double& number : n) {
        if (tokens.empty()) return;
        if (tokens.front().empty()) complete = false;
        else number = ParseDoubleInLocale(tokens.front().c_str(), "C");
        tokens.pop_front();
    }
    if (!complete) return;
    host::GradientGeometry g;
    host::GradientAccess::SetCenter(g, host::PMPoint{n[0], n[1]}, host::kUnitRect);
    host::GradientAccess::SetAngle(g, n[2]);
    host::GradientAccess::SetLength(g, n[3], host::kUnitRect);
    // The text has the highlight angle before its length, while the setter takes the length first,
    // hence n[5] before n[4].
    host::GradientAccess::SetHilite(g, n[5], n[4], host::kUnitRect);
    OvAddAttr(list, cls, ovtable::kGradient, g);
}

void AppendGradientField(const host::TableAttrAccessor& accessor, host::GridAddress cell, host::ClassID cls,
                         std::wstring& out, bool trailingSeparator)
{
    const host::AttrValue* value = accessor.QueryCell(cell, cls, ovtable::kGradient);
    // A value of another kind counts as missing, and then not even the trailing separator is
    // written.
    const host::GradientGeometry* g = value ? std::get_if<host::GradientGeometry>(value) : nullptr;
    if (!g) return;
    const host::PMPoint center = host::GradientAccess::GetCenter(*g, host::kUnitRect);
    const double numbers[] = {center.x,
                              center.y,
                              host::GradientAccess::GetAngle(*g),
                              host::GradientAccess::GetLength(*g, host::kUnitRect),
                              host::GradientAccess::GetHiliteAngle(*g),
                              host::GradientAccess::GetHiliteLength(*g, host::kUnitRect)};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        if (i) out += L':';
        out += FormatReal(numbers[i]);
    }
    if (trailingSeparator) out += L':';
}

bool OvResolveTableColor(const OvAttributes& resolver, const std::wstring& uidText, const std::wstring& colour,
                         host::UID* out)
{
    const int32_t written = ParseIntStrict(uidText, "C");
    // Decided before the swatch lookup, so the colour text has no say for -1.
    if (written == -1) {
        *out = host::kInvalidUID;
        return true;
    }
    const host::UID uid = resolver.ResolveSwatch(uidText, colour);
    // kInvalidUID is both the lookup's failure and the proper answer for "0:#000000", so the
    // written text decides: that field succeeds with kInvalidUID, while a 12 with no matching
    // swatch returns false and leaves `out` untouched.
    if (uid == host::kInvalidUID && !(written == 0 && colour == L"#000000")) return false;
    *out = uid;
    return true;
}

std::wstring OvColorFieldText(host::UID uid, const host::UIDRef& ref)
{
    // The signed form keeps the number within what ParseIntStrict reads back.
    return std::to_wstring(static_cast<int32_t>(uid)) + L":" + TernSwatchToHex(uid, ref);
}

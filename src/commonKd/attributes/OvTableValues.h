// Value helpers of the table and table-cell attributes: splitting a value into tokens, the
// field takers that turn leading tokens into one host attribute each, and the field
// writers of colour and gradient fields.
//
// A value is a list of fields joined by ":". Integers, UIDs and codes are decimal, reals
// as FormatReal, booleans "1"/"0", pairs two integers, colours a swatch UID and its colour
// text ("#RRGGBB").
// Takers: each does nothing on an empty token list; otherwise it reads and removes its
// tokens from the front and adds at most one attribute of the given class. A token that is
// not one whole number (blanks around it allowed, "C" locale) throws std::bad_cast before
// it is removed. Empty tokens (kept by SplitTableValueKeepEmpty for values that hold the
// place of an absent attribute) are removed and add nothing. A taker whose tokens run out
// (a pair or colour missing its second token) removes what it found and adds nothing.
#pragma once

#include "core/HostIds.h"
#include "model/AttributeBossList.h"
#include "model/TableAttrAccessor.h"

#include <deque>
#include <string>

class OvAttributes;

namespace host {
class Database;
}

// The value interfaces of table and cell attribute objects, by the kind of value they set.
namespace ovtable {
inline constexpr host::InterfaceID kInt = host::IID_ITABLEATTRINT32;
inline constexpr host::InterfaceID kReal = host::IID_ITABLEATTRREAL;
inline constexpr host::InterfaceID kUid = host::IID_ITABLEATTRUID;
inline constexpr host::InterfaceID kCode = host::IID_ITABLEATTRCODE;
inline constexpr host::InterfaceID kPair = host::IID_ITABLEATTRPAIR;
inline constexpr host::InterfaceID kBool = host::IID_ITABLEATTRBOOLEAN;
inline constexpr host::InterfaceID kGradient = host::IID_ITABLEATTRGRADIENT;
} // namespace ovtable

using OvTableTokens = std::deque<std::wstring>;

// Appends the tokens of `value` split at every ":", empty tokens dropped, no trimming:
// "5::#00FF00:" gives "5" and "#00FF00".
void SplitTableValue(const std::wstring& value, OvTableTokens& tokens);
// The same keeping empty tokens: "1::2:" gives "1", "", "2" and "". An empty value gives no
// token.
void SplitTableValueKeepEmpty(const std::wstring& value, OvTableTokens& tokens);

// One integer through the integer value interface.
void TakeIntField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);
// One integer through the code value interface.
void TakeCodeField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);
// One integer's low 16 bits as a boolean: "2" true, "65536" false.
void TakeBoolField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);
// One real.
void TakeRealField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);
// Two integers as a pair (first, second).
void TakeIntPairField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);
// One integer as the UID of an object of `db` (the table's document). -1 and 0 are taken
// as they are; a UID that names no object of `db` is left out (logged).
void TakeUidField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls, host::Database* db);
// A swatch UID and its colour text, resolved in the document of `resolver`'s workspace by
// OvResolveTableColor; a colour that resolves to nothing is left out (logged).
void TakeColorField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls,
                    const OvAttributes& resolver);

// Six numbers: the centre (two), angle, length, highlight angle and highlight length, set
// against kUnitRect; each read as a real (whole numbers too). Fewer than six tokens, or an
// empty one, add nothing.
void TakeGradientField(host::AttributeBossList& list, OvTableTokens& tokens, host::ClassID cls);

// Appends the six numbers of the cell's gradient attribute `cls` (centre x and y, angle,
// length, highlight angle, highlight length, read against kUnitRect) joined by ":", and one
// more ":" when `trailingSeparator`; appends nothing when the cell has no such attribute.
void AppendGradientField(const host::TableAttrAccessor& accessor, host::GridAddress cell, host::ClassID cls,
                         std::wstring& out, bool trailingSeparator);

// The swatch a written colour field names in the workspace of `resolver`: UID -1 (no
// swatch) gives 0; the written UID when it is a colour swatch rendering as `colour` (UID 0
// with "#000000" stays 0); else the first swatch of that colour; else nothing (false).
// A UID text that is not a whole 32-bit number throws std::bad_cast.
[[nodiscard]] bool OvResolveTableColor(const OvAttributes& resolver, const std::wstring& uidText,
                                       const std::wstring& colour, host::UID* out);

// The colour field of swatch `uid` ("uid:#RRGGBB") rendered with the database of `ref`.
std::wstring OvColorFieldText(host::UID uid, const host::UIDRef& ref);

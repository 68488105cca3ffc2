/*
 * Holds one typed value with its label, key and editing flags, and converts it to text, to an
 * aux-data value or to a choice's text. The type code steers nearly everything: each switch picks
 * the member that belongs to the code, and the codes that share a member are grouped alike
 * throughout. A new code therefore has to be added to the constructor, the text form, the aux-data
 * form and the comparison together. Choice lookups use the record's own choices first and the
 * global list otherwise.
 */
#include "TernProperty.h"

#include "OvDateUtils.h"
#include "OvUTF8Conv.h"
#include "TernGlobalData.h"
#include "soapH.h"

#include <cmath>
#include <typeinfo>

TernProperty::~TernProperty() = default;

// The public constructors end up here for the common fields and then set the one value member they
// are given; the others keep their defaults from the class.
TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           bool singleLine, bool reload)
    : mType(type), mEditable(editable), mSingleLine(singleLine), mReload(reload), mLabel(label), mKey(key)
{
}

TernProperty::TernProperty(std::vector<TernPropertyChoice> choices, int32_t type, const std::wstring& label,
                           const std::string& key, bool editable, int32_t chosenId, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mChoices = std::move(choices);
    // The choice is held by id, not by position, and the id is not checked against the choices.
    mInt = chosenId;
}

TernProperty::TernProperty(int32_t auxDataId, int32_t type, const std::wstring& label, const std::string& key,
                           int32_t choiceListId, bool editable, const xsd__anyType* value, bool singleLine,
                           bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mAuxDataId = auxDataId;
    mChoiceListId = choiceListId;
    mAuxData = true;
    // dynamic_cast yields null both for a null value and for a value of another class, so in
    // either case the member keeps its default: empty text, 0 or false. An int sent for a kDecimal
    // field, for example, leaves 0.
    switch (type) {
    case kText:
    case kPath:
    case kChoices:
        if (const auto* text = dynamic_cast<const xsd__string_*>(value))
            mText = text->__item;
        break;
    case kInteger:
    case kChoice:
    case kColour:
        if (const auto* number = dynamic_cast<const xsd__int_*>(value))
            mInt = number->__item;
        break;
    case kDecimal:
        if (const auto* number = dynamic_cast<const xsd__double_*>(value))
            mDouble = number->__item;
        break;
    case kDate:
        if (const auto* date = dynamic_cast<const xsd__date_*>(value))
            mNarrow = date->__item;
        break;
    case kBoolean:
        if (const auto* flag = dynamic_cast<const xsd__boolean_*>(value))
            mBool = flag->__item;
        break;
    default:
        break;
    }
}

TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           const std::wstring& text, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mText = text;
}

// Without this overload a wide literal would pick the bool constructor, since a pointer converts
// to bool in preference to a user-defined conversion to std::wstring. Null becomes an empty text.
TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           const wchar_t* text, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, std::wstring(text ? text : L""), singleLine, reload)
{
}

TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           const std::string& narrowText, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    // Dates and UTF-8 texts share this member; the type code tells which one it is.
    mNarrow = narrowText;
}

// Keeps narrow literals from reaching the bool overload, as the wide version does, and also takes
// null as empty.
TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           const char* narrowText, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, std::string(narrowText ? narrowText : ""), singleLine, reload)
{
}

TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           bool value, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mBool = value;
}

TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           int32_t value, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mInt = value;
}

TernProperty::TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                           double value, bool singleLine, bool reload)
    : TernProperty(type, label, key, editable, singleLine, reload)
{
    mDouble = value;
}

// The candidate values come in as parameters so that the first and second values of a condition
// follow the same rules; the type code selects one of them and the rest are ignored.
std::wstring TernProperty::ValueText(const std::wstring& text, const std::string& narrow, int32_t number,
                                     double decimal, bool flag) const
{
    switch (mType) {
    case kText:
    case kPath:
    case kChoices:
        return text;
    case kInteger:
    case kChoice:
    case kColour:
        return std::to_wstring(number); // locale-free: no grouping, ASCII digits
    case kDecimal:
        try {
            // The "C" locale keeps the decimal point a dot whatever the user's settings: 2.5
            // becomes "2.500000".
            return FormatDouble(decimal, "C");
        } catch (const std::exception&) {
            return std::wstring(); // the stream failed: no text rather than a wrong one
        }
    case kDate:
        // The stored date is already in its text form and is merely widened.
        return Utf8ToWide(narrow);
    case kBoolean:
        return flag ? L"1" : L"0";
    default:
        return std::wstring();
    }
}

std::wstring TernProperty::GetValueText() const { return ValueText(mText, mNarrow, mInt, mDouble, mBool); }

std::wstring TernProperty::GetSecondValueText() const
{
    return ValueText(mSecondText, mSecondNarrow, mSecondInt, mSecondDouble, mSecondBool);
}

std::wstring TernProperty::GetChoiceText() const
{
    // Own choices rule out the global list even when none of them matches: with ids 1 and 2 and a
    // value of 5, the result is empty.
    if (!mChoices.empty()) {
        for (const TernPropertyChoice& choice : mChoices)
            if (choice.id == mInt)
                return choice.text;
        return std::wstring();
    }
    const auto& list = TernGlobalData::Instance().GetDefAuxDataList(mChoiceListId);
    auto it = list.find(mInt); // entries are keyed by their id: the first match
    return it == list.end() ? std::wstring() : it->second.text;
}

// Looks in the same place as GetChoiceText, so a text obtained there can be selected again here.
// Where two choices share a text, the first one's id is taken, which may differ from the id the
// text came from.
void TernProperty::SelectChoiceByText(const std::wstring& text)
{
    if (!mChoices.empty()) {
        for (const TernPropertyChoice& choice : mChoices)
            if (choice.text == text) {
                mInt = choice.id;
                return;
            }
        // No match among the own choices ends the search, leaving the old id in place.
        return;
    }
    for (const auto& [id, entry] : TernGlobalData::Instance().GetDefAuxDataList(mChoiceListId))
        if (entry.text == text) {
            mInt = id;
            return;
        }
}

std::string TernProperty::GetFilterKey() const
{
    // The id keeps apart aux-data fields that share a key: key "Aux" with id 7 gives "Aux_7".
    return mAuxData ? mKey + "_" + std::to_string(mAuxDataId) : mKey;
}

// The counterpart of the aux-data constructor: each group of codes produces the class which that
// constructor accepts for it, so a value survives the round trip. The caller owns the result and
// must allow for null.
std::unique_ptr<xsd__anyType> TernProperty::CreateAuxDataValue() const
{
    switch (mType) {
    case kText:
    case kPath:
    case kChoices:
        return std::make_unique<xsd__string_>(mText);
    case kInteger:
    case kChoice:
    case kColour:
        return std::make_unique<xsd__int_>(mInt);
    case kDecimal:
        return std::make_unique<xsd__double_>(mDouble);
    case kDate:
        return std::make_unique<xsd__date_>(mNarrow);
    case kBoolean:
        return std::make_unique<xsd__boolean_>(mBool);
    default:
        return nullptr;
    }
}

bool TernProperty::Differs(const TernProperty& other) const
{
    // Key, flags, choices and second values are left out of the comparison, so records that differ
    // in those alone count as the same.
    return mLabel != other.mLabel || ValueDiffers(other);
}

bool TernProperty::ValueDiffers(const TernProperty& other) const
{
    // With different codes the values lie in different members, so there is nothing to compare;
    // below this point both records use the same one.
    if (mType != other.mType)
        return true;
    switch (mType) {
    case kText:
    case kPath:
    case kChoices:
        return mText != other.mText;
    case kInteger:
    case kChoice:
    case kColour:
        // Choices are compared by id, so a changed choice text alone goes unnoticed.
        return mInt != other.mInt;
    case kDecimal:
        // The comparison is exact, without tolerance: 0.1 + 0.2 and 0.3 count as different.
        return std::isnan(mDouble) || std::isnan(other.mDouble) || mDouble != other.mDouble;
    case kDate:
        return mNarrow != other.mNarrow;
    case kBoolean:
        return mBool != other.mBool;
    default:
        // Codes without a comparison are reported as changed, so a caller may see a needless
        // difference but does not miss a real one.
        return true;
    }
}

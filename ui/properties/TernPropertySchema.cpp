// TernProperty::BuildFromSchema: records for the attributes of an EI schema element.
#include "TernProperty.h"

#include "OvUTF8Conv.h"
#include "content/EISchema.h"

#include <xercesc/framework/psvi/XSAttributeDeclaration.hpp>
#include <xercesc/framework/psvi/XSAttributeUse.hpp>
#include <xercesc/framework/psvi/XSComplexTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSSimpleTypeDefinition.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>

#include <sstream>

using namespace xercesc;

namespace {

// Turns the attribute uses of one schema complex type, looked up by element name, into property
// records appended to `out`. BuildFromSchema walks the uses in order, passes over skipped names
// and uses without a datatype validator, and picks the record kind from the validator's type. The
// default or fixed value that DeclaredValue finds becomes the record's start value: text as it
// stands, numbers through ReadNumber, an enumeration as the id of the matching choice. A null
// Xerces string becomes empty text on the way, and a missing number becomes 0.
std::wstring Wide(const XMLCh* text) { return text ? Utf16ToWide(text) : std::wstring(); }

// The value the use declares (default or fixed): its own, else its declaration's; null
// when neither declares one.
const XMLCh* DeclaredValue(XSAttributeUse* use)
{
    // A use that has a constraint but no value text does not end the search; the declaration is
    // asked next.
    if (use->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE && use->getConstraintValue())
        return use->getConstraintValue();
    XSAttributeDeclaration* declaration = use->getAttrDeclaration();
    if (declaration && declaration->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE)
        return declaration->getConstraintValue();
    return nullptr;
}

// A number read in the "C" locale from the whole text; 0 when it does not read.
template <class Number>
Number ReadNumber(const std::wstring& text)
{
    std::wistringstream in(text);
    // Schema numbers use a dot as the decimal point. Without this the stream would follow the
    // global locale, where a dot can mean something else.
    in.imbue(std::locale::classic());
    Number value{};
    if (!(in >> value))
        return Number{};
    in >> std::ws;
    // Trailing blanks are accepted and any other rest is not: "12 " gives 12, while "12.5" read as
    // int32_t stops at the dot and gives 0.
    return in.eof() ? value : Number{};
}

bool IsIntegerName(const XMLCh* name)
{
    // The match is exact, so a type with another name, such as "short", is not counted as an
    // integer and gets a decimal record.
    const std::wstring text = Wide(name);
    return text == L"int" || text == L"integer" || text == L"long";
}

} // namespace

void TernProperty::BuildFromSchema(const EISchema& schema, const std::wstring& element, std::vector<TernProperty>& out,
                                   const std::set<std::wstring>& skip)
{
    const std::u16string name = WideToUtf16(element);
    const XSComplexTypeDefinition* type = schema.FindComplexType(name.c_str());
    // An element without a complex type adds nothing; records already in `out` stay.
    if (!type)
        return;
    // The Xerces getter is not const, hence the cast. The list can be null, which the loop
    // condition checks.
    XSAttributeUseList* uses = const_cast<XSComplexTypeDefinition*>(type)->getAttributeUses();
    for (XMLSize_t i = 0; uses && i < uses->size(); ++i) {
        XSAttributeUse* use = uses->elementAt(i);
        XSAttributeDeclaration* declaration = use ? use->getAttrDeclaration() : nullptr;
        if (!declaration)
            continue;
        const std::wstring attribute = Wide(declaration->getName());
        if (skip.count(attribute))
            continue;
        XSSimpleTypeDefinition* simple = declaration->getTypeDefinition();
        DatatypeValidator* datatype = simple ? simple->getDatatypeValidator() : nullptr;
        if (!datatype)
            continue;
        const XMLCh* declared = DeclaredValue(use);
        const std::wstring value = Wide(declared);
        const std::string key = WideToUtf8(attribute);
        switch (datatype->getType()) {
        case DatatypeValidator::String: {
            StringList* enumeration = simple->getLexicalEnumeration();
            // Ids start at 1 so that 0 can mean no match: for "a", "b", "c" with default "b" the
            // ids are 1, 2, 3 and `chosen` ends as 2.
            if (enumeration && enumeration->size() > 0) {
                std::vector<TernPropertyChoice> choices;
                int32_t chosen = 0;
                for (XMLSize_t e = 0; e < enumeration->size(); ++e) {
                    const int32_t id = static_cast<int32_t>(e + 1);
                    const std::wstring text = Wide(enumeration->elementAt(e));
                    // `value` is also empty when nothing is declared, so `declared` is tested to
                    // keep an empty enumeration entry from being chosen then. The first match
                    // wins.
                    if (declared && chosen == 0 && text == value)
                        chosen = id;
                    choices.push_back({id, text});
                }
                out.emplace_back(std::move(choices), kChoice, attribute, key, true, chosen, true, false);
            } else {
                out.emplace_back(kText, attribute, key, true, value, true, false);
            }
            break;
        }
        case DatatypeValidator::Boolean:
            // XML Schema's lexical forms of true are "true" and "1".
            out.emplace_back(kBoolean, attribute, key, true, value == L"true" || value == L"1", true, false);
            break;
        case DatatypeValidator::Float:
        case DatatypeValidator::Double:
            out.emplace_back(kDecimal, attribute, key, true, ReadNumber<double>(value), true, false);
            break;
        case DatatypeValidator::Decimal:
            if (IsIntegerName(simple->getName()))
                out.emplace_back(kInteger, attribute, key, true, ReadNumber<int32_t>(value), true, false);
            else
                out.emplace_back(kDecimal, attribute, key, true, ReadNumber<double>(value), true, false);
            break;
        case DatatypeValidator::Date:
            out.emplace_back(kDate, attribute, key, true, WideToUtf8(value), true, false);
            break;
        default:
            break; // dateTime, time, anyURI, QName, ID, lists, unions and the rest: no editor
        }
    }
}

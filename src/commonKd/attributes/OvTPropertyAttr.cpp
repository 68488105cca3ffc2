/*
 * Writes a table's property fields followed by its style name, and leaves applying to the base.
 * The name goes last, after the eight tokens of the layout, where the base ignores it as a further
 * token when the value is applied.
 */
#include "attributes/OvTPropertyAttr.h"

#include "model/TableStyle.h"

#include <algorithm>

namespace {
using T = OvTFieldsAttr::FieldType;
}

OvTPropertyAttr::OvTPropertyAttr(OvStyle* owner)
    : OvTFieldsAttr(owner, L"TPROPERTY",
                    {{T::kUid, host::ClassID{0x10452}},
                     {T::kCode, host::ClassID{0xB631}},
                     {T::kInt, host::ClassID{0xB683}},
                     {T::kUid, host::ClassID{0x10453}},
                     {T::kBool, host::ClassID{0x10459}},
                     {T::kUid, host::ClassID{0x10454}},
                     {T::kBool, host::ClassID{0x1045A}},
                     {T::kInt, host::ClassID{0x1040E}}})
{
}

bool OvTPropertyAttr::Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const std::optional<host::TableAttrAccessor> accessor = host::TableAttrAccessor::Query(table);
    // No accessor, an invalid UID or a UID that does not lead to a style leaves `style` null, and
    // the text stays empty.
    const host::UID styleUID = accessor ? accessor->GetTableStyleUID() : host::kInvalidUID;
    const auto* style = styleUID != host::kInvalidUID && table.db->IsValidUID(styleUID)
                            ? table.db->Get<host::TableStyle>(styleUID)
                            : nullptr;
    if (style) {
        int given = 0;
        std::wstring name = style->GetName();
        std::replace(name.begin(), name.end(), L':', L'_');
        // `given` only satisfies the call: with a style present, the name is written even if the
        // table gave no field.
        SetValueText(RenderFields(*accessor, true, &given) + name);
    }
    return OvAttributes::Write(0, document, parent);
}

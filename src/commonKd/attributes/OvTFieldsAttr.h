// A table attribute whose value is a fixed layout of table-wide fields (header and footer,
// properties, fill and stroke patterns): each field read from, and applied to, the
// table-wide attribute of its class.
//
// Writing: every field of the layout, in order, joined by ":". A field the table does not
// give keeps its place as empty tokens (two for a pair or a colour), so a value always has
// its layout's token count; with no field given at all the value is empty and nothing is
// written. Colour fields carry the swatch UID and its colour text in the workspace.
// Reading: the value is split keeping empty tokens and the fields are taken in layout order
// by the takers of their types; empty tokens add nothing, missing tokens leave the later
// fields out, further tokens are ignored. The list is applied to the whole table as one
// step, also when empty. A token that is not a number of its field throws std::bad_cast and
// nothing of the value is applied.
#pragma once

#include "attributes/OvTableAttr.h"

#include "model/TableAttrAccessor.h"

#include <vector>

class OvTFieldsAttr : public OvTableAttr {
public:
    enum class FieldType { kInt, kCode, kUid, kBool, kReal, kPair, kColor };
    struct Field {
        FieldType type;
        host::ClassID cls;
    };

    OvTFieldsAttr(OvStyle* owner, const wchar_t* keyword, std::vector<Field> layout)
        : OvTableAttr(owner, keyword), mLayout(std::move(layout))
    {
    }

    bool Write(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // True when the value was applied.
    bool ApplyOne(const host::UIDRef& table, const std::wstring& value) override;

    const std::vector<Field>& GetLayout() const { return mLayout; }

protected:
    // The layout's fields of the table joined by ":", then one ":" more when
    // `trailingSeparator`. `given` gets the number of fields the table gave.
    std::wstring RenderFields(const host::TableAttrAccessor& accessor, bool trailingSeparator, int* given) const;

private:
    std::vector<Field> mLayout;
};

// A list of text attributes to apply together: one value per class.
#pragma once

#include "model/TextAttribute.h"

namespace host {

class Style;

// Callers usually hold it shared (std::shared_ptr) while attributes are added from several places;
// TextCmds::ApplyAttributes applies it to a range.
class AttributeBossList {
public:
    // Adds the attribute's value for its class; a later add of the same class replaces it.
    void ApplyAttribute(const TextAttribute& attr) { mAttrs[attr.GetClass()] = attr.Value(); }
    void ApplyAttribute(ClassID cls, const AttrValue& value) { mAttrs[cls] = value; }
    // Adds every attribute of the style's own list (not those it inherits).
    void ApplyStyleAttributes(const Style& style);
    int32_t CountBossAttributes() const { return static_cast<int32_t>(mAttrs.size()); }
    // The value of a class; null when the list has none.
    const AttrValue* QueryByClassID(ClassID cls) const;
    const AttributeSet& Attributes() const { return mAttrs; }
    void Clear() { mAttrs.clear(); }

private:
    AttributeSet mAttrs;
};

} // namespace host

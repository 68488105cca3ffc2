// The kinds of the model's C++ classes, kept in each object (HostObject::GetKind) so
// that a lookup by class tests a number instead of the object's type. A class with
// subclasses owns the range from its own kind to its last subclass's.
#pragma once

#include "core/HostObject.h"

#include <cstdint>

namespace host {

enum class ModelKind : uint8_t {
    kNone = 0, // not a model object
    kModelObject,
    kDocument,
    kSpread,
    kDocumentLayer,
    kSpreadLayer,
    kPage,
    kPageItem,
    kCompoundPath,
    kStory,
    kTable,
    kTableStyle,
    kStyle,
    kStyleGroup,
    kSwatch,
    kFootnote,
    kFontFamily,
    kLanguage,
    kTextWorkspace,
    kHyperlink,
    kHyperlinkDestination,
};

// Whether the object's kind lies in [first, last].
inline bool IsModelKind(const HostObject* obj, ModelKind first, ModelKind last)
{
    const uint8_t k = obj->GetKind();
    return k >= static_cast<uint8_t>(first) && k <= static_cast<uint8_t>(last);
}
inline bool IsModelKind(const HostObject* obj, ModelKind kind) { return IsModelKind(obj, kind, kind); }

} // namespace host

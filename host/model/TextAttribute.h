// A text attribute object made by class and value interface, and the registry of the kind
// of value each attribute class holds.
#pragma once

#include "model/TextAttrClasses.h"
#include "model/TextAttributes.h"

#include <memory>

namespace host {

// One attribute: its class and a value of the kind its value interface sets.
class TextAttribute {
public:
    TextAttribute(ClassID cls, InterfaceID iid, AttrValue initial)
        : mClass(cls), mInterface(iid), mValue(std::move(initial))
    {
    }
    ClassID GetClass() const { return mClass; }
    InterfaceID GetInterface() const { return mInterface; }
    const AttrValue& Value() const { return mValue; }
    // Sets the value; false, with nothing changed, when `v` is not of the attribute's kind.
    [[nodiscard]] bool Set(const AttrValue& v);

private:
    ClassID mClass;
    InterfaceID mInterface;
    AttrValue mValue;
};

// A new attribute of class `cls` set through value interface `iid`, holding the kind's zero
// value. Null when the class is not registered, or the interface is unknown or sets another
// kind of value than the class holds (a real for a boolean class).
std::unique_ptr<TextAttribute> NewTextAttribute(ClassID cls, InterfaceID iid);

// The kinds of value of attribute classes. The host's own classes are registered from the
// start; `prototype` gives the kind (its alternative of AttrValue), a later registration of the
// same class replaces the earlier one.
namespace TextAttrKinds {
void Register(ClassID cls, const AttrValue& prototype);
// The kind (AttrValue's alternative index) a class holds; false when it is not registered.
bool KindOf(ClassID cls, size_t* kind);

// What the UID of a UID class names. Copies of text into another document match such
// UIDs there (by name, or by language ID for languages) and drop the ones of kNone.
enum class UIDTarget { kNone, kSwatch, kFontFamily, kLanguage, kParaStyle, kCharStyle };
// Marks a UID class; kNone removes the mark.
void RegisterUIDTarget(ClassID cls, UIDTarget target);
UIDTarget UIDTargetOf(ClassID cls);
// The kind a value interface sets; false for an unknown interface.
bool KindOfInterface(InterfaceID iid, size_t* kind);
} // namespace TextAttrKinds

} // namespace host

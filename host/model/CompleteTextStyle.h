// The complete style of a run of text: every attribute in force, with the font it names.
#pragma once

#include "model/Compose.h"
#include "model/TextAttributes.h"

namespace host {

class CompleteTextStyle {
public:
    // `attrs` as Story::StyleAt gives them; the font is looked up in `db`'s font families.
    CompleteTextStyle(Database* db, AttributeSet attrs);

    const AttributeSet& Attributes() const { return mAttrs; }
    // The value of a class; null when the style has none (absent is no value at all).
    const AttrValue* Find(ClassID cls) const;
    // The value of a class when it is of type T; null otherwise.
    template <class T>
    const T* Get(ClassID cls) const
    {
        const AttrValue* v = Find(cls);
        return v ? std::get_if<T>(v) : nullptr;
    }

    double PointSize() const { return mSize; } // 12 when none
    // Auto leading: a leading of -1 or none.
    bool IsAutoLeading() const;
    // The leading composed with: the leading, or for auto the size times the auto amount.
    double Leading() const { return LeadingOfRun(mAttrs, mSize); }
    double BaselineShift() const; // 0 when none

    // The names the text's font attributes give (empty when it has none).
    const std::wstring& FontFamilyName() const { return mFamily; }
    const std::wstring& FontFaceName() const { return mFace; }
    // True when no installed face has the family and face names.
    bool IsFontMissing() const { return mFont == nullptr; }
    // The installed face; null when missing.
    const FontFace* Font() const { return mFont; }
    // kFontStyleBold | kFontStyleItalic: the face's style flags, or the face name's words when
    // the font is missing.
    int32_t StyleBits() const;

private:
    AttributeSet mAttrs;
    double mSize = 12;
    std::wstring mFamily, mFace;
    const FontFace* mFont = nullptr;
};

} // namespace host

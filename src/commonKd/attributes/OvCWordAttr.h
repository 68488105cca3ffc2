// A character attribute written as one word of a table from one host value of the complete
// style: the word of the value, else the default word. Apply matches the pending value
// against the words (whole text, case-sensitive) and adds the matching word's value, or the
// default value for any other text; never an error.
#pragma once

#include "attributes/OvAttributes.h"

#include <span>

class OvCWordAttr : public OvAttributes {
public:
    struct Word {
        const wchar_t* text;
        int32_t value;
    };
    // `words` outlives the attribute (a static table). A boolean value interface sets the
    // value as a flag (not 0), any other as a 32-bit integer.
    OvCWordAttr(OvStyle* owner, const wchar_t* keyword, host::ClassID cls, host::InterfaceID iid,
                std::span<const Word> words, const wchar_t* defaultWord, int32_t defaultValue)
        : OvAttributes(owner, keyword), mClass(cls), mInterface(iid), mWords(words), mDefaultWord(defaultWord),
          mDefaultValue(defaultValue)
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

private:
    host::ClassID mClass;
    host::InterfaceID mInterface;
    std::span<const Word> mWords;
    const wchar_t* mDefaultWord;
    int32_t mDefaultValue;
};

// "CLANGUAGE": the language of the text as the locale name of the table below when its host
// language ID is there ("en_US" for 0x010D), else the language's own name. Apply finds the
// language in the target document by the table's ID, else by name (either may add it from
// the application's languages); nothing is applied when neither finds one.
#pragma once

#include "attributes/OvAttributes.h"

class OvCLanguageAttr : public OvAttributes {
public:
    struct Locale {
        const wchar_t* name;
        int16_t primary, secondary; // host language ID: secondary * 256 + primary
    };
    // The locale names and their host languages, in lookup order. "pt_PO" is the name the
    // server knows.
    static constexpr Locale kLocaleLanguageIds[] = {
        {L"en_US", 13, 1}, {L"en_CA", 13, 2}, {L"en_GB", 13, 4}, {L"fr_FR", 18, 1}, {L"fr_CA", 18, 3},
        {L"es_CA", 7, 0},  {L"de_DE", 19, 1}, {L"pt_PO", 32, 1}, {L"pt_BR", 32, 2}, {L"es_ES", 38, 1},
    };

    explicit OvCLanguageAttr(OvStyle* owner) : OvAttributes(owner, L"CLANGUAGE") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;
};

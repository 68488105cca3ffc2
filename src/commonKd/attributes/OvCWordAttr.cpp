/*
 * Translates between one host integer and a word by searching the given table from the front, so
 * the first match wins in either direction. The defaults step in when the search finds nothing.
 */
#include "attributes/OvCWordAttr.h"

#include "attributes/OvAttrValues.h"

bool OvCWordAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    if (const host::CompleteTextStyle* style = QueryStyleAt(index)) {
        // The default word needs a style; without one the text stays empty.
        std::wstring text = mDefaultWord;
        if (const std::optional<int32_t> value = OvGetInt(style, mClass))
            for (const Word& word : mWords)
                if (word.value == *value) {
                    text = word.text;
                    break;
                }
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCWordAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    int32_t value = mDefaultValue;
    for (const Word& word : mWords)
        if (GetLastValue() == word.text) {
            value = word.value;
            break;
        }
    // The list entry must have the type of its interface, so a boolean attribute gets a bool and
    // not the integer from the table.
    if (mInterface == host::IID_ITEXTATTRBOOLEAN)
        OvAddAttr(*list, mClass, mInterface, value != 0);
    else
        OvAddAttr(*list, mClass, mInterface, value);
    return IsPending();
}

/*
 * Turns a list of values into one line of text and back, escaping so that a comma inside a value
 * is not taken for a separator.
 */
#include "TernQueryValuesText.h"

namespace queryvalues {

std::wstring Join(const std::vector<std::wstring>& values)
{
    std::wstring text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The index decides, not the text so far, so a leading empty value keeps its comma.
        if (i)
            text += L',';
        for (wchar_t c : values[i]) {
            if (c == L',' || c == L'\\')
                text += L'\\';
            text += c;
        }
    }
    return text;
}

std::vector<std::wstring> Split(const std::wstring& text)
{
    std::vector<std::wstring> values;
    if (text.empty())
        return values;
    std::wstring value;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The escaped character is consumed here, so its comma cannot end the value.
        if (c == L'\\' && i + 1 < text.size() && (text[i + 1] == L',' || text[i + 1] == L'\\')) {
            value += text[++i];
        } else if (c == L',') {
            values.push_back(value);
            value.clear();
        } else {
            value += c;
        }
    }
    // The last value has no comma after it; "a," therefore gives a and an empty value.
    values.push_back(value);
    return values;
}

} // namespace queryvalues

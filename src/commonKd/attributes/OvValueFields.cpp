/*
 * Cuts a wide text into fields at one separator, either through a tokenizer that skips empty
 * pieces or through a find loop that keeps them and so preserves field positions.
 */
#include "attributes/OvValueFields.h"

#include <boost/tokenizer.hpp>

std::vector<std::wstring> OvSplitDroppingEmpty(const std::wstring& text, wchar_t separator)
{
    using Tokens = boost::tokenizer<boost::char_separator<wchar_t>, std::wstring::const_iterator, std::wstring>;
    // char_separator takes its characters from a zero-terminated string, hence the closing 0; its
    // default policy drops empty tokens.
    const wchar_t separators[] = {separator, 0};
    const Tokens tokens(text, boost::char_separator<wchar_t>(separators));
    return std::vector<std::wstring>(tokens.begin(), tokens.end());
}

std::vector<std::wstring> OvSplitKeepingEmpty(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> fields;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::wstring::npos) {
            // `from` is at most text.size(), where substr still gives an empty field: "a:" arrives
            // here with `from` = 2.
            fields.push_back(text.substr(from));
            return fields;
        }
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

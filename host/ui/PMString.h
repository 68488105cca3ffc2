// A text the host shows, with its translatable flag: a translatable text is a key of
// the plug-ins' string tables (see StringTables.h); one that is not is shown as it is.
#pragma once

#include <string>
#include <utility>

namespace host {

class PMString {
public:
    PMString() = default;
    PMString(std::wstring text) : mText(std::move(text)) {}
    PMString(const wchar_t* text) : mText(text ? text : L"") {}

    const std::wstring& Text() const { return mText; }
    bool empty() const { return mText.empty(); }
    // New texts are translatable; texts that are data or already translated are not.
    bool IsTranslatable() const { return mTranslatable; }
    void SetTranslatable(bool translatable) { mTranslatable = translatable; }

private:
    std::wstring mText;
    bool mTranslatable = true;
};

} // namespace host

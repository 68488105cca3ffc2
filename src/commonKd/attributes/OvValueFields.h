// Splitting a value text into its fields at one separator character.
#pragma once

#include <string>
#include <vector>

// The non-empty pieces of `text` between separators, in order: consecutive, leading and
// trailing separators give no field ("above::on" reads as "above", "on"); an empty text has
// none.
std::vector<std::wstring> OvSplitDroppingEmpty(const std::wstring& text, wchar_t separator);

// Every piece of `text` between separators, empty ones included: "a::b" gives "a", "", "b"
// and "a:" gives "a", ""; an empty text gives one empty field.
std::vector<std::wstring> OvSplitKeepingEmpty(const std::wstring& text, wchar_t separator);

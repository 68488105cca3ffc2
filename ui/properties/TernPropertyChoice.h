// One entry of a property's own choice list: an id and the text shown for it.
#pragma once

#include <cstdint>
#include <string>

struct TernPropertyChoice {
    int32_t id = 0;
    std::wstring text;

    bool operator==(const TernPropertyChoice& other) const { return id == other.id && text == other.text; }
};

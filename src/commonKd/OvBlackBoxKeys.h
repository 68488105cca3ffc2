// Keys of the records kept in the host's black-box data of documents and page items.
#pragma once
#include <cstdint>

constexpr int32_t kOvKdDocDataBlackBoxKey = 0xC1A00;
constexpr int32_t kOvKdItemDataBlackBoxKey = 0xC1A01;
constexpr int32_t kOvKdMathDataBlackBoxKey = 0xC1A14;

#include "app/ItemRecordReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {
// Reads forward through a byte block; every read fails once past the end.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
    bool Skip(size_t n)
    {
        if (n > mBytes.size() - mAt) return false;
        mAt += n;
        return true;
    }
    bool Int32(int32_t& v)
    {
        if (4 > mBytes.size() - mAt) return false;
        uint32_t u = uint32_t(mBytes[mAt]) | uint32_t(mBytes[mAt + 1]) << 8 | uint32_t(mBytes[mAt + 2]) << 16 |
                     uint32_t(mBytes[mAt + 3]) << 24;
        std::memcpy(&v, &u, 4);
        mAt += 4;
        return true;
    }
    bool SkipInt32s(int n)
    {
        int32_t v = 0;
        for (int i = 0; i < n; ++i)
            if (!Int32(v)) return false;
        return true;
    }
    // A uint32 byte count and that many bytes.
    bool SkipText()
    {
        int32_t n = 0;
        return Int32(n) && Skip(static_cast<uint32_t>(n));
    }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mAt = 0;
};
} // namespace

std::optional<int32_t> ItemRecordReader::EiId(const ModelObject& item)
{
    const int32_t key = item.BlackBoxLength(kRecordKey) > 0 ? kRecordKey : kLegacyRecordKey;
    const int32_t length = item.BlackBoxLength(key);
    if (length <= 0) return std::nullopt;
    std::vector<uint8_t> block(static_cast<size_t>(length));
    block.resize(static_cast<size_t>(std::max(0, item.ReadBlackBox(key, block.data(), length))));
    Cursor in(block);
    int32_t payload = 0, eiId = 0;
    // The header's payload length must announce something; the payload is read as far as stored.
    if (!in.Skip(4) || !in.Int32(payload) || payload <= 0) return std::nullopt;
    const bool read = in.SkipInt32s(3) && in.Skip(4) && in.SkipText() && in.SkipInt32s(2 + 4) && in.SkipText() &&
                      in.SkipInt32s(1) && in.Int32(eiId);
    if (!read) return std::nullopt;
    return eiId;
}

} // namespace host

// Base of the black-box serializers: one in-memory block, an 8-byte header
// (int32 marker, int32 payload length) followed by the payload.
//
// Reading: the derived constructor calls Load with a reader of the stored block; the
// serializer is valid only when a block with a non-zero payload length was found, and
// then stands at offset 8. Writing: valid at once; writes append after the header, and
// the derived destructor stores Block() after FillHeader.
#pragma once
#include "OvSerializer.h"

#include <cstdint>
#include <functional>
#include <vector>

class OvBlockSerializer : public OvSerializer {
public:
    bool IsValid() const override { return mValid; }
    void Rewind() override { mPosition = 0; }
    [[nodiscard]] bool WriteRaw(const void* bytes, std::size_t count) override;
    [[nodiscard]] bool ReadRaw(void* buffer, std::size_t count) override;
    void Unread(std::size_t count) override;
    std::size_t Remaining() override { return mValid ? mData.size() - mPosition : 0; }

    // The whole block, header included.
    const std::vector<uint8_t>& Block() const { return mData; }

protected:
    static constexpr std::size_t kHeaderSize = 8;
    using BlockReader = std::function<int32_t(void* buffer, int32_t capacity)>;

    explicit OvBlockSerializer(bool write);
    // Reads the header, then the whole block. A header shorter than 8 bytes, or with a
    // payload length of 0 or less, counts as missing. The size is what the reader returned.
    void Load(const BlockReader& read);
    void FillHeader(int32_t marker);

private:
    std::vector<uint8_t> mData;
    std::size_t mPosition = 0;
    bool mValid = false;
};

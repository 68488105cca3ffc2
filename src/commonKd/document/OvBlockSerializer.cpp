/*
 * Keeps a stored block in memory and moves one position through it for reads and writes. Load
 * fills the buffer from a reader callback, while a writing serializer starts with eight zero bytes
 * that FillHeader overwrites once the payload is complete. The position never passes the end of
 * the buffer, which the size subtractions rely on.
 */
#include "document/OvBlockSerializer.h"

#include <algorithm>
#include <cstring>
#include <limits>

OvBlockSerializer::OvBlockSerializer(bool write) : OvSerializer(write)
{
    if (write) {
        mData.assign(kHeaderSize, 0);
        mPosition = kHeaderSize;
        mValid = true;
    }
}

void OvBlockSerializer::Load(const BlockReader& read)
{
    uint8_t header[kHeaderSize] = {};
    if (read(header, kHeaderSize) != static_cast<int32_t>(kHeaderSize))
        return;
    int32_t payload = 0;
    std::memcpy(&payload, header + 4, 4);
    if (payload <= 0 || payload > std::numeric_limits<int32_t>::max() - static_cast<int32_t>(kHeaderSize))
        return;
    mData.assign(static_cast<std::size_t>(payload) + kHeaderSize, 0);
    // The second read fetches the header again along with the payload, so offsets in mData match
    // those of the stored block.
    int32_t got = read(mData.data(), static_cast<int32_t>(mData.size()));
    mData.resize(static_cast<std::size_t>(std::clamp<int32_t>(got, 0, static_cast<int32_t>(mData.size()))));
    // After a short read the position must not exceed the size, or the unsigned subtraction in
    // ReadRaw would wrap.
    mPosition = std::min(kHeaderSize, mData.size());
    mValid = true;
}

void OvBlockSerializer::FillHeader(int32_t marker)
{
    // The length excludes the header: a block of 20 bytes stores 12.
    int32_t payload = static_cast<int32_t>(mData.size() - kHeaderSize);
    std::memcpy(mData.data(), &marker, 4);
    std::memcpy(mData.data() + 4, &payload, 4);
}

bool OvBlockSerializer::WriteRaw(const void* bytes, std::size_t count)
{
    if (!count)
        return true;
    mData.insert(mData.begin() + static_cast<std::ptrdiff_t>(mPosition), static_cast<const uint8_t*>(bytes),
                 static_cast<const uint8_t*>(bytes) + count);
    mPosition += count;
    return true;
}

bool OvBlockSerializer::ReadRaw(void* buffer, std::size_t count)
{
    if (!mValid || count > mData.size() - mPosition)
        return false;
    if (count)
        std::memcpy(buffer, mData.data() + mPosition, count);
    mPosition += count;
    return true;
}

void OvBlockSerializer::Unread(std::size_t count)
{
    if (mPosition >= count)
        mPosition -= count;
}

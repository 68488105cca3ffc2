/*
 * Holds a stored block, header included, and moves it unchanged between memory and a document
 * stream. ReadWrite checks the announced payload length before it allocates.
 */
#include "OvByteBlock.h"

#include "TernLog/TernLog.h"

#include <algorithm>
#include <cstring>

// The old bytes are released before the copy, so the source must not point into this block.
void OvByteBlock::Set(const void* bytes, int32_t length)
{
    mBytes.clear();
    mBytes.shrink_to_fit();
    if (length > 0 && bytes) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        mBytes.assign(p, p + length);
    }
}

int32_t OvByteBlock::Get(void* buffer, int32_t capacity) const
{
    // A negative capacity counts as 0, so nothing is copied.
    const int32_t n = std::min(std::max(capacity, 0), Length());
    if (n > 0) std::memcpy(buffer, mBytes.data(), static_cast<size_t>(n));
    return n;
}

void OvByteBlock::ReadWrite(host::HostStream& s, host::ImplementationID impl)
{
    if (s.IsWriting()) {
        s.Write(mBytes.data(), mBytes.size());
        return;
    }
    uint8_t header[8];
    if (s.Read(header, sizeof header) != sizeof header) return;
    Set(nullptr, 0);
    int32_t payload = 0;
    // The length is stored lowest byte first: 0C 00 00 00 announces 12 payload bytes, which makes
    // a block of 20.
    for (int i = 0; i < 4; ++i) payload |= static_cast<int32_t>(static_cast<uint32_t>(header[4 + i]) << (8 * i));
    if (payload == 0) return;
    if (payload < 0 || static_cast<uint64_t>(payload) > s.Remaining()) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
            << L"Stored block of implementation 0x" << std::hex << impl.Get() << std::dec << L" announces "
            << payload << L" bytes, " << s.Remaining() << L" present: not loaded";
        return;
    }
    mBytes.resize(sizeof header + static_cast<size_t>(payload));
    // The header is kept in front of the payload, so Get and a later save give back the same
    // bytes.
    std::memcpy(mBytes.data(), header, sizeof header);
    s.ReadExact(mBytes.data() + sizeof header, static_cast<size_t>(payload));
}

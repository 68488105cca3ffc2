/*
 * Serves a stored block as a seekable byte stream. The derived constructors copy the block into
 * mData after checking the length its header announces, and the base class then reads from that
 * copy alone. A constructor that finds no usable block leaves the stream empty, so callers can
 * tell by Size being 0.
 */
#include "OvBlackBoxXferBytes.h"

#include "document/IOvPageData.h"
#include "TernLog/TernLog.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kXferHeaderSize = 8;

// The length is in header bytes 4 to 7, lowest byte first: 2C 01 00 00 gives 44 + 256 = 300. A set
// top bit gives a negative number, which both constructors refuse.
int32_t AnnouncedLength(const uint8_t* header)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(header[4 + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void LogBadLength(const wchar_t* what, int32_t announced, int64_t present)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
        << what << L" announces " << announced << L" bytes, " << present << L" present: not read";
}

} // namespace

uint32_t OvXferBytes::Read(void* buffer, uint32_t count)
{
    const uint32_t size = Size();
    // Seek may leave the position past the end; the test keeps the unsigned subtraction from
    // wrapping.
    const uint32_t available = mPosition < size ? size - mPosition : 0;
    const uint32_t n = std::min(count, available);
    if (n) std::memcpy(buffer, mData.data() + mPosition, n);
    // The flag is also set by a read that just fits: with 10 bytes and position 6, a request for 4
    // delivers all 4 and sets it.
    if (count >= available) mAtEnd = true;
    mPosition += n;
    return n;
}

uint32_t OvXferBytes::Seek(uint32_t offset, int32_t mode)
{
    mAtEnd = false;
    switch (mode) {
    case kSeekFromStart: mPosition = offset; break;
    // Unsigned addition wraps, so an offset of 0xFFFFFFFC moves back by 4.
    case kSeekFromCurrent: mPosition += offset; break;
    case kSeekFromEnd: mPosition = offset + Size(); break;
    default: break;
    }
    return mPosition;
}

uint32_t OvXferBytes::SetEndOfStream()
{
    if (mPosition < Size()) mData.resize(mPosition);
    return Size();
}

OvDocBlackBoxXferBytes::OvDocBlackBoxXferBytes(const host::UIDRef& document, int32_t key)
{
    auto* object = document.db ? document.db->Get<host::ModelObject>(document.uid) : nullptr;
    if (!object || !object->HasBlackBox(key)) return;
    uint8_t header[kXferHeaderSize];
    if (object->ReadBlackBox(key, header, kXferHeaderSize) != static_cast<int32_t>(kXferHeaderSize)) return;
    const int32_t payload = AnnouncedLength(header);
    if (payload == 0) return;
    const int64_t stored = object->BlackBoxLength(key);
    // With 20 bytes stored, a payload of 12 just fits beside the 8 header bytes and 13 is refused.
    if (payload < 0 || payload > stored - kXferHeaderSize) {
        LogBadLength(L"Black-box entry", payload, stored - kXferHeaderSize);
        return;
    }
    mData.resize(kXferHeaderSize + static_cast<size_t>(payload));
    mData.resize(static_cast<size_t>(object->ReadBlackBox(key, mData.data(), static_cast<int32_t>(mData.size()))));
}

OvPageBlackBoxXferBytes::OvPageBlackBoxXferBytes(const host::UIDRef& page)
{
    host::InterfacePtr<IOvPageData> data(page, tern::IID_IOVPAGEDATA);
    if (!data) return;
    uint8_t header[kXferHeaderSize];
    if (data->GetData(header, kXferHeaderSize) != static_cast<int32_t>(kXferHeaderSize)) return;
    const int32_t payload = AnnouncedLength(header);
    if (payload == 0) return;
    // The upper bound keeps the sum of payload and header size below from overflowing int32_t.
    if (payload < 0 || payload > INT32_MAX - static_cast<int32_t>(kXferHeaderSize)) {
        LogBadLength(L"Page block", payload, -1);
        return;
    }
    // The interface does not tell the held length: grow the buffer while the block
    // fills it, so that a header announcing more than is held never allocates it.
    const int32_t wanted = payload + static_cast<int32_t>(kXferHeaderSize);
    int32_t capacity = std::min(wanted, 1 << 16);
    for (;;) {
        mData.resize(static_cast<size_t>(capacity));
        const int32_t got = data->GetData(mData.data(), capacity);
        // A read that does not fill the buffer shows that the block is shorter than announced, so
        // the partial copy is dropped.
        if (got < capacity) {
            mData.clear();
            LogBadLength(L"Page block", payload, got - static_cast<int64_t>(kXferHeaderSize));
            return;
        }
        if (capacity == wanted) return;
        // For 200008 wanted bytes the capacity goes 65536, 131072, 200008. Comparing with half of
        // wanted first keeps the doubling from overflowing or passing wanted.
        capacity = capacity > wanted / 2 ? wanted : capacity * 2;
    }
}

/*
 * Collects serialised XML in the caller's buffer. writeChars cuts the input at line breaks and
 * passes each piece to Append, which has Reserve make room before it copies. Pointer and length
 * live with the caller, so both are current after every append.
 */
#include "ContentManager/XMLSoapFormatTarget.h"

#include <stdsoap2.h>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdlib>
#include <cstring>
#include <limits>

using namespace xercesc;

XMLSoapFormatTarget::XMLSoapFormatTarget(uint8_t** buffer, int32_t* length, struct soap* ctx)
    : mBuffer(buffer), mLength(length), mSoap(ctx)
{
    *mBuffer = nullptr;
    *mLength = 0;
}

void XMLSoapFormatTarget::Reserve(size_t count)
{
    const size_t used = static_cast<size_t>(*mLength);
    // The strict comparison keeps at least one byte unused beyond the data.
    if (*mBuffer && used + count < mCapacity)
        return;
    // With 1000 bytes used and 100 more to come, 1100 exceeds 1023 and the new capacity is 2200. A
    // first write of 5000 bytes gets 5001.
    size_t capacity = *mBuffer ? 2 * used + 2 * count : kFirstCapacity;
    if (capacity <= used + count)
        capacity = used + count + 1;
    if (capacity > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw OutOfMemoryException();
    // A failed allocation throws before the old buffer is touched, so the caller keeps the bytes
    // written so far.
    auto* grown = static_cast<uint8_t*>(mSoap ? soap_malloc(mSoap, capacity) : std::malloc(capacity));
    if (!grown)
        throw OutOfMemoryException();
    if (*mBuffer) {
        std::memcpy(grown, *mBuffer, used);
        if (mSoap)
            soap_dealloc(mSoap, *mBuffer);
        else
            std::free(*mBuffer);
    }
    *mBuffer = grown;
    mCapacity = capacity;
}

void XMLSoapFormatTarget::Append(const uint8_t* bytes, size_t count)
{
    Reserve(count);
    std::memcpy(*mBuffer + *mLength, bytes, count);
    *mLength += static_cast<int32_t>(count);
}

void XMLSoapFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count, XMLFormatter* const)
{
    static const uint8_t kLineFeed[] = {'&', '#', 'x', 'A', ';'};
    static const uint8_t kReturn[] = {'&', '#', 'x', 'D', ';'};
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (toWrite[i] != '\n' && toWrite[i] != '\r')
            continue;
        if (i > start)
            Append(toWrite + start, i - start);
        // Both escapes are five bytes long, so one sizeof serves either.
        Append(toWrite[i] == '\n' ? kLineFeed : kReturn, sizeof kLineFeed);
        start = i + 1;
    }
    if (count > start)
        Append(toWrite + start, count - start);
}

void XMLSoapFormatTarget::Discard()
{
    // soap_dealloc of a null pointer would free all of the context's memory.
    if (mSoap && *mBuffer)
        soap_dealloc(mSoap, *mBuffer);
    else if (!mSoap)
        std::free(*mBuffer);
    *mBuffer = nullptr;
    *mLength = 0;
    mCapacity = 0;
}

// A serialisation target that appends into a growable byte buffer belonging to the
// caller, writing every line feed as "&#xA;" and every carriage return as "&#xD;", so
// the output holds no raw line break. The buffer comes from soap_malloc of the given
// context (freed with the context) or, without one, from malloc (the caller frees it).
// The length counter gives the bytes written; the buffer has no terminating zero.
#pragma once

#include <xercesc/framework/XMLFormatter.hpp>

#include <cstddef>
#include <cstdint>

struct soap;

class XMLSoapFormatTarget : public XERCES_CPP_NAMESPACE_QUALIFIER XMLFormatTarget {
public:
    static constexpr size_t kFirstCapacity = 1023;

    // `*buffer` and `*length` are the caller's; both are reset to empty here.
    XMLSoapFormatTarget(uint8_t** buffer, int32_t* length, struct soap* ctx);
    ~XMLSoapFormatTarget() override = default;

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    XERCES_CPP_NAMESPACE_QUALIFIER XMLFormatter* const formatter) override;
    void flush() override {}

    // Frees the buffer and resets the caller's pointer and length.
    void Discard();

private:
    // Room for `count` more bytes; throws OutOfMemoryException when none can be had.
    void Reserve(size_t count);
    void Append(const uint8_t* bytes, size_t count);

    uint8_t** mBuffer;
    int32_t* mLength;
    struct soap* mSoap;
    size_t mCapacity = 0;
};

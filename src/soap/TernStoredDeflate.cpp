#include "TernStoredDeflate.h"

#include "stdsoap2.h"

#include <libdeflate.h>
#include <zlib.h>

void TernStoredDeflate::Begin(struct soap* soap)
{
    mStarted = true;
    z_stream* z = soap->d_stream;
    if (!(soap->mode & SOAP_ENC_ZLIB) || !z || soap->zlib_out != SOAP_ZLIB_DEFLATE || soap->z_level != 0 ||
        (soap->mode & SOAP_IO) != SOAP_IO_CHUNK || (soap->mode & SOAP_IO_LENGTH) || soap->dime.size == 0 ||
        soap->error)
        return;
    // What the runtime holds (the DIME record's header among it) through its deflate,
    // then the deflate block ended at a byte edge and its output sent.
    if (soap_flush(soap))
        return;
    for (;;) {
        if (deflate(z, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
            soap->error = SOAP_ZLIB_ERROR;
            return;
        }
        if (z->avail_out != 0)
            break;
        if (soap_flush_raw(soap, soap->z_buf, SOAP_BUFLEN))
            return;
        z->next_out = reinterpret_cast<Bytef*>(soap->z_buf);
        z->avail_out = SOAP_BUFLEN;
    }
    if (z->avail_out < SOAP_BUFLEN && soap_flush_raw(soap, soap->z_buf, SOAP_BUFLEN - z->avail_out))
        return;
    z->next_out = reinterpret_cast<Bytef*>(soap->z_buf);
    z->avail_out = SOAP_BUFLEN;
    soap->mode &= ~SOAP_ENC_ZLIB;
    mSoap = soap;
    mActive = true;
    mDataLeft = soap->dime.size;
    mPadding = static_cast<size_t>(-soap->dime.size & 3);
    mBlockLeft = 0;
}

size_t TernStoredDeflate::Next(struct soap* soap, size_t length)
{
    if (mDataLeft == 0)
        return 0;
    if (mBlockLeft == 0) {
        const uint64_t rest = mDataLeft + mPadding;
        const size_t block = rest <= kMaxBlock ? static_cast<size_t>(rest) : kBlock;
        // Not the final block, stored: its length and the length's complement, little-endian.
        const unsigned char header[5] = {0, static_cast<unsigned char>(block), static_cast<unsigned char>(block >> 8),
                                         static_cast<unsigned char>(~block), static_cast<unsigned char>(~block >> 8)};
        if (soap_send_raw(soap, reinterpret_cast<const char*>(header), sizeof header))
            return 0;
        mBlockLeft = block;
    }
    return static_cast<size_t>(std::min<uint64_t>({length, mBlockLeft, mDataLeft}));
}

void TernStoredDeflate::Took(const char* bytes, size_t n)
{
    z_stream* z = mSoap->d_stream;
    z->adler = libdeflate_adler32(static_cast<uint32_t>(z->adler), bytes, n);
    mBlockLeft -= n;
    mDataLeft -= n;
    if (mDataLeft == 0 && mPadding > 0) {
        // The runtime sends the padding (zero bytes) right after; the block holds it.
        static const unsigned char kZeros[3] = {};
        z->adler = libdeflate_adler32(static_cast<uint32_t>(z->adler), kZeros, mPadding);
    }
}

void TernStoredDeflate::End(struct soap* soap)
{
    if (!mActive)
        return;
    mActive = false;
    // The attachment's last bytes leave unchanged before the runtime deflates again.
    if (!soap->error)
        static_cast<void>(soap_flush(soap));
    soap->mode |= SOAP_ENC_ZLIB;
}

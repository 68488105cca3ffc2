#include "TernStoredDeflate.h"

#include "stdsoap2.h"

#include <immintrin.h>
#include <zlib.h>

namespace {

constexpr uint32_t kAdlerBase = 65521;
// The most bytes whose sums fit 32 bits before the modulo (zlib's NMAX).
constexpr size_t kAdlerMaxRun = 5552;

uint32_t AdlerScalar(uint32_t adler, const unsigned char* p, size_t n)
{
    uint32_t s1 = adler & 0xffff, s2 = adler >> 16;
    while (n > 0) {
        size_t run = n < kAdlerMaxRun ? n : kAdlerMaxRun;
        n -= run;
        while (run-- > 0) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= kAdlerBase;
        s2 %= kAdlerBase;
    }
    return s1 | (s2 << 16);
}

__attribute__((target("ssse3"))) uint32_t SumLanes(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

// 32 bytes a step: s1 gains their sum, s2 gains 32 times s1 at the step's start
// plus each byte weighted by its distance from the step's end (32 down to 1).
__attribute__((target("ssse3"))) uint32_t AdlerSsse3(uint32_t adler, const unsigned char* p, size_t n)
{
    constexpr size_t kStep = 32;
    uint32_t s1 = adler & 0xffff, s2 = adler >> 16;
    size_t steps = n / kStep;
    n -= steps * kStep;
    const __m128i weightsHigh = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    while (steps > 0) {
        size_t run = kAdlerMaxRun / kStep;
        if (run > steps)
            run = steps;
        steps -= run;
        // The s1 of every step's start, summed: the run's first s1 once a step, then
        // what the earlier steps added.
        __m128i starts = _mm_setr_epi32(static_cast<int>(s1 * run), 0, 0, 0);
        __m128i sum2 = _mm_setr_epi32(static_cast<int>(s2), 0, 0, 0);
        __m128i sum1 = zero;
        do {
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            starts = _mm_add_epi32(starts, sum1);
            sum1 = _mm_add_epi32(sum1, _mm_sad_epu8(high, zero));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_maddubs_epi16(high, weightsHigh), ones));
            sum1 = _mm_add_epi32(sum1, _mm_sad_epu8(low, zero));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_maddubs_epi16(low, weightsLow), ones));
            p += kStep;
        } while (--run > 0);
        sum2 = _mm_add_epi32(sum2, _mm_slli_epi32(starts, 5));
        s1 = (s1 + SumLanes(sum1)) % kAdlerBase;
        s2 = SumLanes(sum2) % kAdlerBase;
    }
    return AdlerScalar(s1 | (s2 << 16), p, n);
}

} // namespace

uint32_t TernStoredDeflate::Adler32(uint32_t adler, const unsigned char* data, size_t size)
{
    static const bool vector = __builtin_cpu_supports("ssse3");
    return vector ? AdlerSsse3(adler, data, size) : AdlerScalar(adler, data, size);
}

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
    z->adler = Adler32(static_cast<uint32_t>(z->adler), reinterpret_cast<const unsigned char*>(bytes), n);
    mBlockLeft -= n;
    mDataLeft -= n;
    if (mDataLeft == 0 && mPadding > 0) {
        // The runtime sends the padding (zero bytes) right after; the block holds it.
        static const unsigned char kZeros[3] = {};
        z->adler = Adler32(static_cast<uint32_t>(z->adler), kZeros, mPadding);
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

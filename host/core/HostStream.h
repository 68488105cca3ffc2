// The host's byte stream: little-endian primitives over a memory buffer. Persistent
// implementations read and write their state through it.
#pragma once

#include "core/HostIds.h"
#include "core/LargeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// Thrown when a read runs past the end of the data.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostStream {
public:
    // A stream that writes into its own buffer.
    HostStream() = default;
    // A stream that writes into `reuse`, emptied first and keeping its capacity (take it back
    // with TakeBuffer).
    explicit HostStream(std::vector<uint8_t>&& reuse) : mOut(std::move(reuse)) { mOut.clear(); }
    // A stream that reads the given bytes (not copied: they must outlive the stream).
    HostStream(const uint8_t* data, size_t size) : mReading(true), mIn(data), mInSize(size) {}
    explicit HostStream(std::span<const uint8_t> data) : HostStream(data.data(), data.size()) {}

    bool IsReading() const { return mReading; }
    bool IsWriting() const { return !mReading; }

    // Reads up to n bytes; returns how many arrived.
    size_t Read(void* out, size_t n)
    {
        size_t count = std::min(n, mInSize - mPos);
        if (count) std::memcpy(out, mIn + mPos, count);
        mPos += count;
        return count;
    }
    void Write(const void* data, size_t n)
    {
        if (!n) return;
        size_t at = mOut.size();
        // Doubling from a first block, so that small states take few allocations.
        if (mOut.capacity() < at + n) mOut.reserve(std::max({at + n, mOut.capacity() * 2, size_t{64}}));
        // Appended as a range: the new bytes are copied once, never cleared first.
        const auto* p = static_cast<const uint8_t*>(data);
        mOut.insert(mOut.end(), p, p + n);
    }
    // Writing: a length-prefixed block written in place. BeginBlock writes the length's
    // room and returns where it is; EndBlock sets it to the bytes written since. The
    // bytes are those of XferBytes of the same block.
    size_t BeginBlock()
    {
        uint32_t room = 0;
        XferInt(room);
        return mOut.size() - sizeof room;
    }
    void EndBlock(size_t at) { PatchInt(at, static_cast<uint32_t>(mOut.size() - at - sizeof(uint32_t))); }
    // Writing: overwrites the integer written at `at` (little-endian, as XferInt).
    template <class T>
    void PatchInt(size_t at, T v)
    {
        static_assert(std::is_integral_v<T>);
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i) mOut.at(at + i) = static_cast<uint8_t>(u >> (8 * i));
    }
    // Reads exactly n bytes or throws.
    void ReadExact(void* out, size_t n)
    {
        if (Read(out, n) != n) throw StreamError("unexpected end of data");
    }

    size_t Size() const { return mReading ? mInSize : mOut.size(); }
    size_t Position() const { return mReading ? mPos : mOut.size(); }
    size_t Remaining() const { return mReading ? mInSize - mPos : 0; }
    void Seek(size_t pos) { mPos = std::min(pos, mInSize); }
    const std::vector<uint8_t>& Buffer() const { return mOut; }
    std::vector<uint8_t> TakeBuffer() { return std::move(mOut); }

    // Little-endian primitives (both directions).
    template <class T>
    void XferInt(T& v)
    {
        static_assert(std::is_integral_v<T>);
        uint8_t b[sizeof(T)];
        if (mReading) {
            ReadExact(b, sizeof(T));
            std::make_unsigned_t<T> u = 0;
            for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i);
            v = static_cast<T>(u);
        } else {
            auto u = static_cast<std::make_unsigned_t<T>>(v);
            for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
            Write(b, sizeof(T));
        }
    }
    void XferBool(bool& v)
    {
        uint8_t b = v ? 1 : 0;
        XferInt(b);
        v = b != 0;
    }
    void XferDouble(double& v)
    {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        XferInt(u);
        std::memcpy(&v, &u, sizeof u);
    }
    template <class Tag>
    void XferID(TypedID<Tag>& id) { XferInt(id.value); }
    // Reading: a length-prefixed block (as XferBytes writes it) as a view of the stream's
    // data, valid as long as that data; nothing is copied.
    std::span<const uint8_t> ReadBlock()
    {
        uint32_t n = 0;
        XferInt(n);
        if (n > Remaining()) throw StreamError("block longer than the data");
        const std::span<const uint8_t> block(mIn + mPos, n);
        mPos += n;
        return block;
    }
    // Length-prefixed byte block.
    void XferBytes(std::vector<uint8_t>& v)
    {
        if (mReading) {
            const std::span<const uint8_t> block = ReadBlock();
            v.assign(block.begin(), block.end());
        } else {
            WriteBlock(v.data(), v.size());
        }
    }
    void XferBytes(LargeBytes& v)
    {
        if (mReading) {
            const std::span<const uint8_t> block = ReadBlock();
            v.assign(block.data(), block.size());
        } else {
            WriteBlock(v.data(), v.size());
        }
    }
    // UTF-8 text, length-prefixed.
    void XferString(std::string& s)
    {
        if (!mReading) {
            uint32_t n = static_cast<uint32_t>(s.size());
            XferInt(n);
            Write(s.data(), n);
            return;
        }
        const std::span<const uint8_t> block = ReadBlock();
        s.assign(block.begin(), block.end());
    }
    // Wide text stored as UTF-32 code points, length-prefixed.
    void XferWString(std::wstring& s)
    {
        uint32_t n = static_cast<uint32_t>(s.size());
        XferInt(n);
        if (mReading) {
            if (n > Remaining() / 4) throw StreamError("text longer than the data");
            s.resize(n);
        }
        if (!mReading) {
            // In blocks of code points, each little-endian.
            uint8_t block[1024];
            size_t used = 0;
            for (wchar_t c : s) {
                const auto u = static_cast<uint32_t>(c);
                for (size_t i = 0; i < 4; ++i) block[used++] = static_cast<uint8_t>(u >> (8 * i));
                if (used == sizeof block) {
                    Write(block, used);
                    used = 0;
                }
            }
            Write(block, used);
            return;
        }
        for (auto& c : s) {
            uint32_t u = 0;
            XferInt(u);
            c = static_cast<wchar_t>(u);
        }
    }

private:
    void WriteBlock(const void* data, size_t size)
    {
        uint32_t n = static_cast<uint32_t>(size);
        XferInt(n);
        Write(data, n);
    }
    bool mReading = false;
    const uint8_t* mIn = nullptr;
    size_t mInSize = 0;
    size_t mPos = 0;
    std::vector<uint8_t> mOut;
};

} // namespace host

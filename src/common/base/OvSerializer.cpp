/*
 * Encodes values as raw bytes over two kinds of storage. The base class builds the typed
 * operations and length-prefixed blocks from ReadRaw, WriteRaw, Unread and Remaining, which the
 * file and memory classes supply. Values carry no type or name, so a reader must ask for them in
 * the order they were written. A failed file stream stays failed, while the memory class merely
 * returns false and keeps its position.
 */
#include "OvSerializer.h"

#include "OvUTF8Conv.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

static_assert(std::endian::native == std::endian::little,
              "values are stored in their in-memory byte order");

namespace {

// Memory from malloc must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// A buffer of length + extra bytes; null when it cannot be had.
Buffer Allocate(uint32_t length, std::size_t extra)
{
    return Buffer(static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + extra)));
}

} // namespace

bool OvSerializer::WriteInt32(int32_t value) { return WriteRaw(&value, 4); }
bool OvSerializer::WriteUInt32(uint32_t value) { return WriteRaw(&value, 4); }
bool OvSerializer::ReadInt32(int32_t& value) { return ReadRaw(&value, 4); }
bool OvSerializer::ReadUInt32(uint32_t& value) { return ReadRaw(&value, 4); }
void OvSerializer::UnreadInt32() { Unread(4); }

// "abc" is stored as 03 00 00 00 61 62 63, and an empty block as its four length bytes alone. If
// the second write fails, the length has already gone out.
bool OvSerializer::WriteBlock(const void* bytes, int32_t length)
{
    if (length < 0)
        return false;
    if (!WriteInt32(length))
        return false;
    return WriteRaw(bytes, static_cast<std::size_t>(length));
}

bool OvSerializer::ReadLength(uint32_t& length) { return ReadRaw(&length, 4); }

bool OvSerializer::ReadBytes(void* buffer, uint32_t count) { return ReadRaw(buffer, count); }

// Checked before anything is allocated, so that a corrupt or hostile length
// never is.
bool OvSerializer::ReadBlockLength(uint32_t& length)
{
    uint32_t n = 0;
    if (!ReadLength(n))
        return false;
    // Equal is allowed: the block may end exactly where the data ends. The length itself stays
    // consumed after a refusal.
    if (n > Remaining()) {
        RefuseRead();
        return false;
    }
    length = n;
    return true;
}

bool OvSerializer::WriteString(const std::string& text)
{
    if (text.size() > INT32_MAX)
        return false;
    return WriteBlock(text.data(), static_cast<int32_t>(text.size()));
}

bool OvSerializer::WriteWString(const std::wstring& text)
{
    OvIConv utf16(text.c_str());
    // Each unit takes two bytes, so this limit keeps the doubled count within int32_t.
    if (utf16.Length() > INT32_MAX / 2)
        return false;
    return WriteBlock(utf16.GetUCS2(), static_cast<int32_t>(2 * utf16.Length()));
}

bool OvSerializer::ReadString(std::string& text)
{
    uint32_t n = 0;
    if (!ReadBlockLength(n))
        return false;
    // The extra byte holds the terminator, which is not stored in the file. Assigning from the
    // pointer then cuts the text at the first NUL.
    Buffer buf = Allocate(n, 1);
    if (!buf || !ReadBytes(buf.get(), n))
        return false;
    buf.get()[n] = '\0';
    text = buf.get();
    return true;
}

bool OvSerializer::ReadWString(std::wstring& text)
{
    uint32_t n = 0;
    if (!ReadBlockLength(n))
        return false;
    Buffer buf = Allocate(n, 2);
    if (!buf || !ReadBytes(buf.get(), n))
        return false;
    char16_t* units = reinterpret_cast<char16_t*>(buf.get());
    // With n = 4 the terminator fills the two extra bytes; with an odd n = 5 it lands on bytes 4
    // and 5 and overwrites the stray last byte.
    units[n / 2] = u'\0';
    OvIConv wide(units);
    text = wide.GetWChar();
    return true;
}

// Reads the block into a throwaway buffer, so that skipping needs nothing from the storage beyond
// reading.
bool OvSerializer::SkipBlock()
{
    uint32_t n = 0;
    if (!ReadBlockLength(n))
        return false;
    Buffer buf = Allocate(n, 2);
    return buf && ReadBytes(buf.get(), n);
}

bool OvSerializer::WriteBool(bool value)
{
    const unsigned char byte = value ? 1 : 0;
    return WriteRaw(&byte, 1);
}

bool OvSerializer::ReadBool(bool& value)
{
    unsigned char byte = 0;
    bool ok = ReadRaw(&byte, 1);
    value = ok && byte != 0;
    return ok;
}

bool OvSerializer::WriteDouble(double value) { return WriteRaw(&value, 8); }
bool OvSerializer::ReadDouble(double& value) { return ReadRaw(&value, 8); }
bool OvSerializer::WriteInt64(int64_t value) { return WriteRaw(&value, 8); }

bool OvSerializer::ReadInt64(int64_t& value)
{
    // Read into a local first, so a failed read leaves the caller's value alone.
    int64_t v = 0;
    if (!ReadRaw(&v, 8))
        return false;
    value = v;
    return true;
}

OvFileSerializer::OvFileSerializer(const std::wstring& path, bool write) : OvSerializer(write)
{
    const std::string narrow = WideToUtf8(path);
    if (write)
        mStream.open(narrow, std::ios::out | std::ios::binary | std::ios::trunc);
    else
        mStream.open(narrow, std::ios::in | std::ios::binary);
}

OvFileSerializer::~OvFileSerializer() = default;

bool OvFileSerializer::IsValid() const { return mStream.is_open(); }

// Only the position of the current mode is moved, to match the direction the file was opened for.
void OvFileSerializer::Rewind()
{
    if (IsWriting())
        mStream.seekp(0);
    else
        mStream.seekg(0);
}

bool OvFileSerializer::WriteRaw(const void* bytes, std::size_t count)
{
    mStream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return !mStream.fail();
}

bool OvFileSerializer::ReadRaw(void* buffer, std::size_t count)
{
    mStream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return !mStream.fail();
}

std::size_t OvFileSerializer::Remaining()
{
    if (IsWriting() || !mStream.is_open() || mStream.fail())
        return 0;
    // The size is measured by seeking to the end and back, so the read position is the same
    // afterwards.
    const std::streampos position = mStream.tellg();
    mStream.seekg(0, std::ios::end);
    const std::streampos end = mStream.tellg();
    mStream.seekg(position);
    if (position < 0 || end < position)
        return 0;
    return static_cast<std::size_t>(end - position);
}

void OvFileSerializer::RefuseRead()
{
    // Setting failbit makes later reads fail too, so a reader cannot carry on from the middle of a
    // refused block.
    mStream.setstate(std::ios::failbit);
}

void OvFileSerializer::Unread(std::size_t count)
{
    if (mStream.fail())
        return;
    std::streamoff p = IsWriting() ? std::streamoff(mStream.tellp()) : std::streamoff(mStream.tellg());
    // A position of -1 means the stream could not tell it. Too large a step back is ignored, not
    // cut to the start.
    if (p < 0 || static_cast<std::size_t>(p) < count)
        return;
    if (IsWriting())
        mStream.seekp(p - static_cast<std::streamoff>(count));
    else
        mStream.seekg(p - static_cast<std::streamoff>(count));
}

OvMemSerializer::OvMemSerializer(void* data, std::size_t size, bool writing) : OvSerializer(writing)
{
    // When writing, the buffer is allocated by the first non-empty write, so GetData is null until
    // then.
    if (writing) {
        mValid = true;
        mOwnsData = true;
    } else if (data && size) {
        mData = static_cast<unsigned char*>(data);
        mSize = size;
        mValid = true;
    }
}

OvMemSerializer::~OvMemSerializer() = default;

void OvMemSerializer::FreeDeleter::operator()(unsigned char* p) const
{
    std::free(p);
}

bool OvMemSerializer::WriteRaw(const void* bytes, std::size_t count)
{
    if (!mOwnsData)
        return false; // a borrowed buffer is never written or grown
    if (count == 0)
        return true;
    // Tested before the addition, which could otherwise wrap round and make needed too small.
    if (count > SIZE_MAX - mSize)
        return false;
    const std::size_t needed = mSize + count;
    if (needed > mCapacity) {
        const std::size_t doubled = mCapacity > SIZE_MAX / 2 ? SIZE_MAX : mCapacity * 2;
        // A first write of 10 bytes reserves 256; once those are full, 300 more need 556, which
        // exceeds the doubled 512 and is taken as it is.
        const std::size_t capacity = std::max({needed, doubled, std::size_t{256}});
        void* grown = std::realloc(mOwned.get(), capacity);
        // When realloc fails the old block is untouched and still owned by mOwned, so the bytes
        // written so far survive.
        if (!grown)
            return false;
        (void)mOwned.release();  // realloc moved or kept it; grown owns it now
        mOwned.reset(static_cast<unsigned char*>(grown));
        mData = mOwned.get();
        mCapacity = capacity;
    }
    std::memcpy(mData + mPosition, bytes, count);
    mPosition += count;
    mSize += count;
    return true;
}

bool OvMemSerializer::ReadRaw(void* buffer, std::size_t count)
{
    // Comparing with the difference avoids an overflow in mPosition + count; it relies on
    // mPosition never exceeding mSize.
    if (!mValid || count > mSize - mPosition)
        return false;
    if (count)
        std::memcpy(buffer, mData + mPosition, count);
    mPosition += count;
    return true;
}

void OvMemSerializer::Unread(std::size_t count)
{
    // A step back beyond the start does nothing, and the caller is not told.
    if (mPosition >= count)
        mPosition -= count;
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// The binary encoding of persisted records: little-endian integers and doubles, one-byte
// booleans, and blocks (uint32 byte count, then the bytes) for strings; wide strings as
// UTF-16LE. No operation throws: each returns false on failure.
class OvSerializer {
public:
    explicit OvSerializer(bool writing) : mWriting(writing) {}
    virtual ~OvSerializer() = default;

    OvSerializer(const OvSerializer&) = delete;
    OvSerializer& operator=(const OvSerializer&) = delete;

    virtual bool IsValid() const { return false; }
    virtual bool WriteInt32(int32_t value);
    virtual bool WriteUInt32(uint32_t value);
    virtual bool ReadInt32(int32_t& value);
    virtual bool ReadUInt32(uint32_t& value);
    // Steps back over the 32-bit value just read (to peek at a type tag).
    virtual void UnreadInt32();
    // The length as 4 bytes, then the bytes; a negative length writes nothing.
    virtual bool WriteBlock(const void* bytes, int32_t length);
    virtual bool ReadLength(uint32_t& length);
    virtual bool ReadBytes(void* buffer, uint32_t count);
    // The string's bytes as they are, its full size.
    virtual bool WriteString(const std::string& text);
    // UTF-16LE code units up to the first NUL, surrogate pairs for characters beyond U+FFFF.
    virtual bool WriteWString(const std::wstring& text);
    // Read back up to the first NUL; the string is unchanged on failure.
    virtual bool ReadString(std::string& text);
    virtual bool ReadWString(std::wstring& text);
    virtual bool SkipBlock();
    virtual bool WriteBool(bool value);
    // Any non-zero byte is true; a failed read yields false.
    virtual bool ReadBool(bool& value);
    virtual bool WriteDouble(double value);
    virtual bool ReadDouble(double& value);
    virtual bool WriteInt64(int64_t value);
    // The value is unchanged on failure.
    virtual bool ReadInt64(int64_t& value);

    // Storage operations of derived classes.
    virtual void Rewind() = 0;
    virtual bool WriteRaw(const void* bytes, std::size_t count) = 0;
    // Reads exactly count bytes or fails.
    virtual bool ReadRaw(void* buffer, std::size_t count) = 0;
    // Moves back count bytes when at least that many precede the position.
    virtual void Unread(std::size_t count) = 0;

protected:
    bool IsWriting() const { return mWriting; }

private:
    bool mWriting;
};

// A serializer over a file, opened for reading or for writing (creating or truncating it).
// A file that cannot be opened leaves the object invalid: every read and write fails.
// After a failed read or write the object stays failed.
class OvFileSerializer : public OvSerializer {
public:
    OvFileSerializer(const std::wstring& path, bool write);
    ~OvFileSerializer() override;

    bool IsValid() const override;
    void Rewind() override;
    bool WriteRaw(const void* bytes, std::size_t count) override;
    bool ReadRaw(void* buffer, std::size_t count) override;
    void Unread(std::size_t count) override;

private:
    std::fstream mStream;
};

// A serializer over memory. Writing: owns a buffer that grows to exactly the bytes written
// (the arguments are ignored); Rewind lets the same object read them back. Reading:
// borrows the caller's buffer, and is valid only when it is non-null and non-empty.
class OvMemSerializer : public OvSerializer {
public:
    OvMemSerializer(void* data, std::size_t size, bool writing);
    ~OvMemSerializer() override;

    unsigned char* GetData() const { return mData; }
    std::size_t GetSize() const { return mSize; }
    std::size_t GetPosition() const { return mPosition; }

    bool IsValid() const override { return mValid; }
    void Rewind() override { mPosition = 0; }
    bool WriteRaw(const void* bytes, std::size_t count) override;
    bool ReadRaw(void* buffer, std::size_t count) override;
    void Unread(std::size_t count) override;

private:
    std::size_t mPosition = 0;
    std::size_t mSize = 0;
    bool mValid = false;
    unsigned char* mData = nullptr;
    bool mOwnsData = false;
};

// A record that persists itself through a serializer, writing and reading its values in
// one fixed order. Both return false at the first failing operation.
class OvSerializable {
public:
    virtual bool Write(OvSerializer& out) = 0;
    virtual bool Read(OvSerializer& in) = 0;
    virtual ~OvSerializable() = default;
};

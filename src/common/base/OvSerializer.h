#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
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
    [[nodiscard]] virtual bool WriteInt32(int32_t value);
    [[nodiscard]] virtual bool WriteUInt32(uint32_t value);
    [[nodiscard]] virtual bool ReadInt32(int32_t& value);
    [[nodiscard]] virtual bool ReadUInt32(uint32_t& value);
    // Steps back over the 32-bit value just read (to peek at a type tag).
    virtual void UnreadInt32();
    // The length as 4 bytes, then the bytes; a negative length writes nothing.
    [[nodiscard]] virtual bool WriteBlock(const void* bytes, int32_t length);
    [[nodiscard]] virtual bool ReadLength(uint32_t& length);
    [[nodiscard]] virtual bool ReadBytes(void* buffer, uint32_t count);
    // The string's bytes as they are, its full size.
    [[nodiscard]] virtual bool WriteString(const std::string& text);
    // UTF-16LE code units up to the first NUL, surrogate pairs for characters beyond U+FFFF.
    [[nodiscard]] virtual bool WriteWString(const std::wstring& text);
    // Read back up to the first NUL; the string is unchanged on failure.
    [[nodiscard]] virtual bool ReadString(std::string& text);
    [[nodiscard]] virtual bool ReadWString(std::wstring& text);
    [[nodiscard]] virtual bool SkipBlock();
    [[nodiscard]] virtual bool WriteBool(bool value);
    // Any non-zero byte is true; a failed read yields false.
    [[nodiscard]] virtual bool ReadBool(bool& value);
    [[nodiscard]] virtual bool WriteDouble(double value);
    [[nodiscard]] virtual bool ReadDouble(double& value);
    [[nodiscard]] virtual bool WriteInt64(int64_t value);
    // The value is unchanged on failure.
    [[nodiscard]] virtual bool ReadInt64(int64_t& value);

    // Storage operations of derived classes.
    virtual void Rewind() = 0;
    [[nodiscard]] virtual bool WriteRaw(const void* bytes, std::size_t count) = 0;
    // Reads exactly count bytes or fails.
    [[nodiscard]] virtual bool ReadRaw(void* buffer, std::size_t count) = 0;
    // Moves back count bytes when at least that many precede the position.
    virtual void Unread(std::size_t count) = 0;
    // The bytes left to read from the position; 0 when the object is failed or invalid.
    virtual std::size_t Remaining() = 0;

protected:
    bool IsWriting() const { return mWriting; }
    // Called when a read is refused before it reaches the storage; a storage whose
    // failures stick fails here too.
    virtual void RefuseRead() {}

private:
    // Reads a block's length, refusing one beyond the data left.
    [[nodiscard]] bool ReadBlockLength(uint32_t& length);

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
    std::size_t Remaining() override;

protected:
    void RefuseRead() override;

private:
    std::fstream mStream;
};

// A serializer over memory. Writing: owns a buffer holding the bytes written, grown
// geometrically so that a write costs amortised constant time (the arguments are ignored); Rewind lets the same object read them back. Reading:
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
    std::size_t Remaining() override { return mValid ? mSize - mPosition : 0; }

private:
    std::size_t mPosition = 0;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;  // of the owned buffer
    bool mValid = false;
    unsigned char* mData = nullptr;  // the owned buffer when writing, else the caller's
    struct FreeDeleter {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, FreeDeleter> mOwned;  // grown with realloc
    bool mOwnsData = false;
};

// A record that persists itself through a serializer, writing and reading its values in
// one fixed order. Both return false at the first failing operation.
class OvSerializable {
public:
    [[nodiscard]] virtual bool Write(OvSerializer& out) = 0;
    [[nodiscard]] virtual bool Read(OvSerializer& in) = 0;
    virtual ~OvSerializable() = default;
};

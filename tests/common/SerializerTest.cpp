/*
 * Pins the byte format of OvSerializer and how its memory and file variants behave on good, short
 * and damaged input. Encode runs one writer through both variants and demands equal bytes, and the
 * read cases run one check over both. Numbers are little-endian, and strings carry a 4-byte length
 * that counts bytes, not characters. The variants differ after a failure: a memory reader can step
 * back or rewind and go on, while a file serializer stays failed.
 */
#include "OvSerializer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Writer = std::function<bool(OvSerializer&)>;

Bytes ReadFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    // The stream buffer iterator skips no white space, so every byte survives. A file that cannot
    // be opened gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const boost::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path.string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes the writer produces with a memory serializer; the file serializer must agree.
Bytes Encode(const Writer& write, const boost::filesystem::path& folder)
{
    // A writing serializer needs no buffer from the caller; it starts empty and holds its own
    // bytes.
    OvMemSerializer mem(nullptr, 0, true);
    EXPECT_TRUE(write(mem));
    // Copied out while mem is alive. With nothing written GetData is null and the size 0, which
    // makes a valid empty range.
    Bytes fromMem(mem.GetData(), mem.GetData() + mem.GetSize());
    const auto file = folder / "record.bin";
    {
        // The inner block ends the serializer's life before the file is read back; otherwise
        // buffered bytes could be missing. The file itself stays in the folder, and
        // RecordExampleByteForByteAndBack opens it again.
        OvFileSerializer out(file.wstring(), true);
        EXPECT_TRUE(write(out));
    }
    EXPECT_EQ(ReadFile(file), fromMem) << "file and memory serializers differ";
    return fromMem;
}

struct Sample : OvSerializable {
    uint32_t u = 0;
    bool flag = false;
    std::wstring wide;
    std::string narrow;
    int32_t i = 0;
    double d = 0;

    bool Write(OvSerializer& s) override
    {
        // The format holds no field names or types, so Read must take the fields in exactly this
        // order. The && chain stops at the first failure and leaves later fields untouched.
        return s.WriteUInt32(u) && s.WriteBool(flag) && s.WriteWString(wide) && s.WriteString(narrow) &&
               s.WriteInt32(i) && s.WriteDouble(d);
    }
    bool Read(OvSerializer& s) override
    {
        return s.ReadUInt32(u) && s.ReadBool(flag) && s.ReadWString(wide) && s.ReadString(narrow) &&
               s.ReadInt32(i) && s.ReadDouble(d);
    }
};

void ExpectSample(const Sample& s)
{
    EXPECT_EQ(s.u, 3u);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.wide, L"ab");
    EXPECT_EQ(s.narrow, "ab");
    EXPECT_EQ(s.i, -2);
    EXPECT_EQ(s.d, 1.5);
}

} // namespace

TEST(Serializer, RecordExampleByteForByteAndBack)
{
    terntest::TempHome home;
    Sample in;
    in.u = 3, in.flag = true, in.wide = L"ab", in.narrow = "ab", in.i = -2, in.d = 1.5;
    // 4 bytes for 3, 1 for the flag, 4 + 4 for the wide text (length 4 for two 2-byte units), 4 +
    // 2 for the narrow text, 4 for -2 and 8 for 1.5, together 31.
    const Bytes expected = {0x03, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x61, 0x00,
                            0x62, 0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x62, 0xFE, 0xFF, 0xFF,
                            0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F};
    ASSERT_EQ(expected.size(), 31u);
    EXPECT_EQ(Encode([&](OvSerializer& s) { return in.Write(s); }, home.Path()), expected);

    Sample fromFile;
    OvFileSerializer file((home.Path() / "record.bin").wstring(), false);
    ASSERT_TRUE(file.IsValid());
    ASSERT_TRUE(fromFile.Read(file));
    ExpectSample(fromFile);
    uint32_t extra = 0;
    // Nothing may be left over: this read fails only if the sample used up all 31 bytes.
    EXPECT_FALSE(file.ReadUInt32(extra));

    // The reader takes a pointer to writable memory and works on the caller's buffer, so it gets a
    // copy that outlives it.
    Bytes copy = expected;
    OvMemSerializer mem(copy.data(), copy.size(), false);
    Sample fromMem;
    ASSERT_TRUE(fromMem.Read(mem));
    ExpectSample(fromMem);

    // A writing memory serializer reads its own bytes back after Rewind, not before.
    OvMemSerializer same(nullptr, 0, true);
    ASSERT_TRUE(in.Write(same));
    Sample early;
    // After writing, the position stands at the end, so there is nothing to read. The failure does
    // not stick: Rewind alone makes the next read work.
    EXPECT_FALSE(early.Read(same));
    same.Rewind();
    Sample again;
    ASSERT_TRUE(again.Read(same));
    ExpectSample(again);
}

TEST(Serializer, EncodingCases)
{
    terntest::TempHome home;
    struct Case {
        const char* name;
        Writer write;
        Bytes bytes;
    };
    // For U+1F600 the rest above 0x10000 is 0xF600: its top bits give 0xD83D and its low ten bits
    // 0xDE00, stored as 3D D8 00 DE. Wide text is cut at a NUL but narrow text is not. The block
    // case negates its result, because Encode expects the writer to return true.
    const std::vector<Case> cases = {
        {"empty narrow", [](OvSerializer& s) { return s.WriteString(""); }, {0, 0, 0, 0}},
        {"empty wide", [](OvSerializer& s) { return s.WriteWString(L""); }, {0, 0, 0, 0}},
        {"wide e-acute euro", [](OvSerializer& s) { return s.WriteWString(L"\u00E9\u20AC"); },
         {4, 0, 0, 0, 0xE9, 0x00, 0xAC, 0x20}},
        {"wide outside the BMP as a surrogate pair",
         [](OvSerializer& s) { return s.WriteWString(L"\U0001F600"); }, {4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"wide cut at embedded NUL",
         [](OvSerializer& s) { return s.WriteWString(std::wstring(L"a\0b", 3)); }, {2, 0, 0, 0, 0x61, 0x00}},
        {"narrow with embedded NUL written whole",
         [](OvSerializer& s) { return s.WriteString(std::string("a\0b", 3)); }, {3, 0, 0, 0, 0x61, 0x00, 0x62}},
        {"int64 and false", [](OvSerializer& s) { return s.WriteInt64(-2) && s.WriteBool(false); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {"negative block length writes nothing",
         [](OvSerializer& s) { return !s.WriteBlock("x", -1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.write, home.Path()), c.bytes);
    }
}

// Reads of hand-made bytes, each over memory and over a file.
TEST(Serializer, ReadCases)
{
    terntest::TempHome home;
    using Check = std::function<void(OvSerializer&)>;
    struct Case {
        const char* name;
        Bytes bytes;
        Check check;
    };
    const std::vector<Case> cases = {
        {"narrow read stops at NUL", {3, 0, 0, 0, 'a', 0, 'b'},
         [](OvSerializer& s) {
             // WriteString stores text after a NUL but ReadString drops it, so such a string does
             // not survive a round trip.
             std::string t;
             EXPECT_TRUE(s.ReadString(t));
             EXPECT_EQ(t, "a");
         }},
        {"odd wide block keeps whole units", {5, 0, 0, 0, 'a', 0, 'b', 0, 'c'},
         [](OvSerializer& s) {
             // Five bytes hold two whole 2-byte units; the odd last byte is dropped and the read
             // still succeeds.
             std::wstring t;
             EXPECT_TRUE(s.ReadWString(t));
             EXPECT_EQ(t, L"ab");
         }},
        {"surrogate pair reads as one character", {4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE},
         [](OvSerializer& s) {
             std::wstring t;
             EXPECT_TRUE(s.ReadWString(t));
             EXPECT_EQ(t, L"\U0001F600");
         }},
        {"bool 0x02 is true, at end false", {2},
         [](OvSerializer& s) {
             bool b = false;
             EXPECT_TRUE(s.ReadBool(b));
             EXPECT_TRUE(b);
             // Set to true first, to show that a failed ReadBool writes false. The string and
             // int64 reads below keep the old value instead.
             b = true;
             EXPECT_FALSE(s.ReadBool(b));
             EXPECT_FALSE(b);
         }},
        {"length beyond the data", Bytes{0xE8, 0x03, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'},
         [](OvSerializer& s) {
             // The prefix 0xE8 0x03 means 1000 bytes, but only ten follow.
             std::string t = "kept";
             EXPECT_FALSE(s.ReadString(t));
             EXPECT_EQ(t, "kept");
         }},
        {"huge lengths fail", {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         [](OvSerializer& s) {
             std::wstring w = L"kept";
             EXPECT_FALSE(s.ReadWString(w));
             EXPECT_EQ(w, L"kept");
             // Over memory this goes back to the prefix, and SkipBlock refuses the length by
             // itself. Over a file the stream has already failed, so SkipBlock fails in any case.
             s.Rewind();
             EXPECT_FALSE(s.SkipBlock());
         }},
        {"skip block", {2, 0, 0, 0, 'x', 'y', 7, 0, 0, 0},
         [](OvSerializer& s) {
             int32_t v = 0;
             // The skip passes the length and its two bytes, which leaves the position exactly on
             // the number 7.
             EXPECT_TRUE(s.SkipBlock());
             EXPECT_TRUE(s.ReadInt32(v));
             EXPECT_EQ(v, 7);
         }},
        {"int64 unchanged on failure", {1, 2, 3},
         [](OvSerializer& s) {
             int64_t v = 42;
             EXPECT_FALSE(s.ReadInt64(v));
             EXPECT_EQ(v, 42);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes copy = c.bytes;
        OvMemSerializer mem(copy.data(), copy.size(), false);
        c.check(mem);
        const auto path = home.Path() / "case.bin";
        WriteFile(path, c.bytes);
        OvFileSerializer file(path.wstring(), false);
        c.check(file);
    }
}

namespace {

// A memory reader that records the largest read the storage was asked for.
class RecordingReader : public OvMemSerializer {
public:
    using OvMemSerializer::OvMemSerializer;
    bool ReadRaw(void* buffer, std::size_t count) override
    {
        // Noted before the call is passed on, so a request that the base then refuses counts as
        // well.
        largestRead = std::max(largestRead, count);
        return OvMemSerializer::ReadRaw(buffer, count);
    }
    std::size_t largestRead = 0;
};

} // namespace

// A length prefix beyond the data left is refused before anything is allocated
// or read for it, and the reader fails.
TEST(Serializer, HugeLengthPrefixIsRefusedBeforeAllocation)
{
    terntest::TempHome home;
    struct Case {
        const char* name;
        // Returns true if the read succeeded or changed the target, so one false proves both that
        // it was refused and that the old text was kept.
        std::function<bool(OvSerializer&)> read;
    };
    const std::vector<Case> cases = {
        {"ReadString", [](OvSerializer& s) { std::string t = "kept"; return s.ReadString(t) || t != "kept"; }},
        {"ReadWString", [](OvSerializer& s) { std::wstring t = L"kept"; return s.ReadWString(t) || t != L"kept"; }},
        {"SkipBlock", [](OvSerializer& s) { return s.SkipBlock(); }},
    };
    // The first two lengths, 0xFFFFFFFF and 0x80000000, turn negative in a signed 32-bit integer;
    // the third is plausible but asks for 3 bytes where 2 are left.
    const std::vector<Bytes> prefixes = {
        {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'},
        {0x00, 0x00, 0x00, 0x80, 'a'},
        {0x03, 0x00, 0x00, 0x00, 'a', 'b'},  // one byte short
    };
    for (const Case& c : cases) {
        for (const Bytes& bytes : prefixes) {
            SCOPED_TRACE(::testing::Message() << c.name << " length byte " << int(bytes[0]));
            Bytes copy = bytes;
            RecordingReader mem(copy.data(), copy.size(), false);
            EXPECT_FALSE(c.read(mem));
            // Four bytes is the length prefix itself; a larger request would mean that the reader
            // had trusted the length.
            EXPECT_LE(mem.largestRead, 4u) << "read attempted for the refused length";

            const auto path = home.Path() / "huge.bin";
            WriteFile(path, bytes);
            OvFileSerializer file(path.wstring(), false);
            EXPECT_FALSE(c.read(file));
            int32_t v = 0;
            EXPECT_FALSE(file.ReadInt32(v)) << "a refused read leaves the file serializer failed";
        }
    }
}

TEST(Serializer, MemoryPositionAndValidity)
{
    unsigned char four[4] = {7, 0, 0, 0};
    OvMemSerializer mem(four, 4, false);
    int32_t v = 0;
    EXPECT_TRUE(mem.ReadInt32(v));
    EXPECT_FALSE(mem.ReadInt32(v));
    // The failed read did not move the position.
    EXPECT_EQ(mem.GetPosition(), 4u);
    // Stepping back further than the start is ignored as a whole, not cut to position 0.
    mem.Unread(8);
    EXPECT_EQ(mem.GetPosition(), 4u);
    mem.UnreadInt32();
    EXPECT_EQ(mem.GetPosition(), 0u);
    v = 0;
    EXPECT_TRUE(mem.ReadInt32(v));
    EXPECT_EQ(v, 7);
    // A borrowed buffer is never written.
    EXPECT_FALSE(mem.WriteInt32(1));
    EXPECT_EQ(four[0], 7);

    // With the writing flag the buffer passed in is not used: the size is 0 and the data pointer
    // null until something is written.
    OvMemSerializer writer(four, 4, true);
    EXPECT_TRUE(writer.IsValid());
    EXPECT_EQ(writer.GetSize(), 0u);
    EXPECT_EQ(writer.GetData(), nullptr);

    // A reader is valid only with both a buffer and a size above zero.
    OvMemSerializer nullBuffer(nullptr, 4, false);
    OvMemSerializer emptyBuffer(four, 0, false);
    EXPECT_FALSE(nullBuffer.IsValid());
    EXPECT_FALSE(emptyBuffer.IsValid());
    EXPECT_FALSE(nullBuffer.ReadInt32(v));
}

TEST(Serializer, FileFailuresStick)
{
    terntest::TempHome home;
    OvFileSerializer missing((home.Path() / "no-such" / "x.bin").wstring(), false);
    EXPECT_FALSE(missing.IsValid());
    int32_t v = 0;
    EXPECT_FALSE(missing.ReadInt32(v));
    OvFileSerializer unwritable((home.Path() / "no-such" / "x.bin").wstring(), true);
    EXPECT_FALSE(unwritable.WriteInt32(1));

    const auto path = home.Path() / "f.bin";
    {
        OvFileSerializer out(path.wstring(), true);
        EXPECT_TRUE(out.WriteInt32(5));
        EXPECT_FALSE(out.ReadInt32(v)); // a writing file serializer does not read
        EXPECT_FALSE(out.WriteInt32(6)); // and stays failed
    }
    // Only the first number reached the file. The failed read in between blocked the second write.
    EXPECT_EQ(ReadFile(path), (Bytes{5, 0, 0, 0}));

    OvFileSerializer in(path.wstring(), false);
    EXPECT_TRUE(in.ReadInt32(v));
    EXPECT_EQ(v, 5);
    // Stepping back works on a file as long as no read has failed, so the same 5 is read twice.
    in.UnreadInt32();
    EXPECT_TRUE(in.ReadInt32(v));
    EXPECT_FALSE(in.ReadInt32(v));
    in.Rewind();
    EXPECT_FALSE(in.ReadInt32(v)); // Rewind does not revive a failed stream
}

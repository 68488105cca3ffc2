/*
 * Exercises OvFile and the free file helpers against real files in a temporary home. The OvFile
 * tests follow the life of one object: construction, a lazy or explicit open, chunked reads or
 * writes, Close, and the destructor, with delete-on-close deciding whether the file survives. The
 * helper tests cover emptying, copying, deleting and moving, and tell a false result apart from a
 * thrown filesystem_error. Small local functions create and read back the files independently of
 * the code under test.
 */
#include "OvFile.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

// Produces bytes that run through all 256 values before repeating, because 31 is odd: 7, 38, 69
// and so on, with i = 9 wrapping from 286 to 30. Zero bytes and line ends therefore occur in the
// data, and code that treats it as text would be caught.
std::string CyclicBytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + 7) & 0xff);
    return s;
}

// Replaces any existing content. The temporary stream is destroyed at the end of the statement, so
// the bytes are flushed and the file is closed before the caller goes on.
void WriteBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p.string(), std::ios::binary) << bytes;
}

// Reads raw bytes without skipping white space. A file that cannot be opened yields an empty
// string, so tests that care about absence check exists() instead.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring W(const fs::path& p)
{
    return p.wstring();
}

} // namespace

// The order the attachment layer uses when sending a file.
TEST(OvFile, SendOrderReadsWholeFileInChunks)
{
    terntest::TempHome home;
    const fs::path p = home.Path() / "p\xC3\xA1gina 1.pdf"; // UTF-8 name from a wide path
    const std::string content = CyclicBytes(10000);
    WriteBytes(p, content);

    // The wide U+00E1 must become the bytes C3 A1 on disk to reach the file written above.
    auto file = std::make_unique<OvFile>(home.Path().wstring() + L"/p\u00E1gina 1.pdf",
                                         std::ios::in | std::ios::binary, false);
    EXPECT_FALSE(file->IsOpen());
    // The size is available before any explicit open.
    EXPECT_EQ(file->GetSize(), 10000u);
    ASSERT_TRUE(file->IsOpen() || file->Open());

    std::string got;
    std::vector<size_t> counts;
    char buf[4096];
    for (;;) {
        size_t n = file->Read(buf, sizeof buf);
        // The count is recorded before the loop ends, so the final 0 is part of the expected list:
        // 4096 + 4096 + 1808 = 10000, then end of file.
        counts.push_back(n);
        if (n == 0)
            break;
        got.append(buf, n);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{4096, 4096, 1808, 0}));
    EXPECT_EQ(got, content);

    // The size is the file's on disk, not the stream position.
    std::ofstream(p.string(), std::ios::binary | std::ios::app) << "more";
    EXPECT_EQ(file->GetSize(), 10004u);
    // Destroying the object without delete-on-close must leave the file in place.
    file.reset();
    EXPECT_EQ(ReadBytes(p).size(), 10004u);
}

TEST(OvFile, ReadModeOnMissingFile)
{
    terntest::TempHome home;
    const fs::path p = home.Path() / "missing.bin";
    OvFile file(W(p), std::ios::in | std::ios::binary, false);
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.IsOpen());
    char buf[16];
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    // GetSize has no value to report failure with, so it throws, while Open and Read signal the
    // same missing file by false and 0. A directory makes it throw too.
    EXPECT_THROW(file.GetSize(), fs::filesystem_error);
    EXPECT_THROW(OvFile(W(home.Path()), std::ios::in, false).GetSize(), fs::filesystem_error);
    // None of the failed calls may create the file as a side effect.
    EXPECT_FALSE(fs::exists(p));
}

// The order the attachment layer uses when receiving a file.
TEST(OvFile, ReceiveOrderCreatesFileOnFirstWrite)
{
    terntest::TempHome home;
    const fs::path p = home.Path() / "received.bin";
    const std::string content = CyclicBytes(5000);

    auto file = std::make_unique<OvFile>(W(p), std::ios::out | std::ios::binary, true);
    // An object built for receiving reports itself open although nothing exists on disk yet; the
    // first Write creates the file. IsOpen is thus no proof that the path is there.
    EXPECT_TRUE(file->IsOpen());
    EXPECT_FALSE(fs::exists(p));
    for (size_t off = 0; off < content.size(); off += 1024) {
        // 5000 bytes make four blocks of 1024 and a last one of 904. A Write has to report the
        // full block each time.
        size_t n = std::min<size_t>(1024, content.size() - off);
        ASSERT_EQ(file->Write(content.data() + off, n), n);
    }
    file->Close();
    file.reset();
    EXPECT_EQ(ReadBytes(p), content);
}

TEST(OvFile, FailedReceiveLeavesNoFile)
{
    terntest::TempHome home;

    // Partial data, then the call fails: delete-on-close removes it.
    const fs::path partial = home.Path() / "partial.bin";
    {
        OvFile file(W(partial), std::ios::out | std::ios::binary, true);
        ASSERT_EQ(file.Write("abc", 3), 3u);
        // Setting the flag after data has been written is early enough, since it is consulted at
        // Close.
        file.SetDeleteOnClose(true);
        file.Close();
    }
    EXPECT_FALSE(fs::exists(partial));

    // No bytes at all: nothing was ever created.
    const fs::path empty = home.Path() / "empty.bin";
    {
        OvFile file(W(empty), std::ios::out | std::ios::binary, true);
        file.Close();
    }
    EXPECT_FALSE(fs::exists(empty));

    // A folder that does not exist: the write takes nothing.
    OvFile nowhere(W(home.Path() / "no" / "such" / "x.bin"), std::ios::out | std::ios::binary, true);
    // IsOpen is true even here, so the bad path shows up only in the count returned by Write,
    // without an exception.
    EXPECT_TRUE(nowhere.IsOpen());
    EXPECT_EQ(nowhere.Write("abc", 3), 0u);
}

TEST(OvFile, CloseAndReopenSemantics)
{
    terntest::TempHome home;
    const fs::path p = home.Path() / "f.bin";
    WriteBytes(p, "keep");

    // Never opened, no delete-on-close: nothing changes on disk.
    OvFile(W(p), std::ios::in | std::ios::binary, false).Close();
    EXPECT_EQ(ReadBytes(p), "keep");

    // A write after Close opens the file again and truncates it.
    OvFile file(W(p), std::ios::out | std::ios::binary, true);
    ASSERT_EQ(file.Write("first", 5), 5u);
    file.Close();
    // The second text is shorter on purpose: without truncation the file would hold "2ndst".
    ASSERT_EQ(file.Write("2nd", 3), 3u);
    file.Close();
    EXPECT_EQ(ReadBytes(p), "2nd");

    // Never opened but delete-on-close set: the file at the path is removed.
    OvFile victim(W(p), std::ios::in | std::ios::binary, false);
    // The removal works by path and needs neither an earlier open nor a write mode.
    victim.SetDeleteOnClose(true);
    victim.Close();
    EXPECT_FALSE(fs::exists(p));
}

TEST(OvFile, DestructorSurvivesFailingRemoval)
{
    terntest::TempHome home;
    const fs::path dir = home.Path() / "busy";
    // A child makes the directory impossible to remove with a plain, non-recursive delete, which
    // gives Close a failure that does not depend on permissions.
    fs::create_directories(dir / "child");
    {
        OvFile file(W(dir), std::ios::in | std::ios::binary, false);
        file.SetDeleteOnClose(true);
        // An explicit Close passes the error to its caller. The destructor has to swallow it,
        // because an exception leaving a destructor ends the program by default.
        EXPECT_THROW(file.Close(), fs::filesystem_error);
    } // the destructor's Close fails the same way and must not terminate
    EXPECT_TRUE(fs::exists(dir / "child"));
}

TEST(OvFile, HeaderOptionPresentsAppleSingleHeader)
{
    terntest::TempHome home;
    const fs::path p = home.Path() / "h.bin";
    const std::string content = CyclicBytes(70);
    WriteBytes(p, content);

    OvFile file(W(p), std::ios::in | std::ios::binary, false);
    file.SetHeaderOption(true);
    // The reported size includes the 38 header bytes, 108 in total, so it matches what the Read
    // calls deliver.
    EXPECT_EQ(file.GetSize(), 70u + 38u);
    ASSERT_TRUE(file.Open());
    std::string buf(100, '\0');
    // This read crosses the border between header and file: 38 header bytes and the first 62 of
    // content come back in one call.
    ASSERT_EQ(file.Read(buf.data(), 100), 100u);
    // The last byte repeats the content length and the 38 before it the header length, so a change
    // to the 70 bytes of content above needs a change here as well.
    const unsigned char expected[38] = {0x00, 0x05, 0x16, 0x00, 0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0,
                                        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 1,
                                        0,    0,    0,    1,    0,    0,    0,    38,   0, 0, 0, 70};
    EXPECT_EQ(buf.substr(0, 38), std::string(reinterpret_cast<const char*>(expected), 38));
    EXPECT_EQ(buf.substr(38), content.substr(0, 62));
    // 108 - 100 leaves 8 bytes, which continue at content offset 62 with no gap or repeat.
    EXPECT_EQ(file.Read(buf.data(), 100), 8u);
    EXPECT_EQ(buf.substr(0, 8), content.substr(62));
}

TEST(FileHelpers, EmptyDirectory)
{
    terntest::TempHome home;
    const fs::path dir = home.Path() / "d";
    fs::create_directories(dir / "sub" / "deeper");
    WriteBytes(dir / "a.txt", "a");
    WriteBytes(dir / "sub" / "deeper" / "b.txt", "b");
    const fs::path outside = home.Path() / "outside.txt";
    WriteBytes(outside, "x");
    fs::create_symlink(outside, dir / "link");

    // Nested folders, files and the link itself all go, while the directory stays.
    EmptyDirectory(W(dir));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(ReadBytes(outside), "x"); // a link's target is not followed

    EmptyDirectory(W(outside));        // a regular file is left alone
    // A missing path is accepted silently, so callers need no check beforehand.
    EmptyDirectory(W(home.Path() / "missing"));
    EXPECT_EQ(ReadBytes(outside), "x");
}

TEST(FileHelpers, CopyAndDelete)
{
    terntest::TempHome home;
    const fs::path src = home.Path() / "src.txt";
    const fs::path dst = home.Path() / "dst.txt";
    const fs::path dir = home.Path() / "dir";
    WriteBytes(src, "new");
    WriteBytes(dst, "old");
    fs::create_directories(dir / "inner");

    // A source that is a directory or is missing gives false and leaves the destination as it was.
    // Only an existing destination without permission to replace it throws.
    EXPECT_FALSE(CopyFileTo(W(dir), W(home.Path() / "copy"), true));
    EXPECT_FALSE(fs::exists(home.Path() / "copy"));
    EXPECT_FALSE(CopyFileTo(W(home.Path() / "missing"), W(dst), true));
    // The cast discards the returned bool explicitly, as only the exception matters.
    EXPECT_THROW(static_cast<void>(CopyFileTo(W(src), W(dst), false)), fs::filesystem_error);
    EXPECT_EQ(ReadBytes(dst), "old");
    EXPECT_TRUE(CopyFileTo(W(src), W(dst), true));
    EXPECT_EQ(ReadBytes(dst), "new");

    EXPECT_FALSE(DeleteFileIfExists(W(home.Path() / "missing")));
    EXPECT_TRUE(DeleteFileIfExists(W(dst)));
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_THROW(DeleteFileIfExists(W(dir)), fs::filesystem_error); // not empty
    // An empty directory is deleted like a file; the refusal above comes from the content, not
    // from the type.
    EXPECT_TRUE(DeleteFileIfExists(W(dir / "inner")));
}

TEST(FileHelpers, MoveFileTo)
{
    terntest::TempHome home;
    const fs::path src = home.Path() / "src.txt";
    const fs::path dst = home.Path() / "dst.txt";

    struct Case {
        const char* name;
        bool sourceExists;
        bool destinationExists;
        bool replace;
        bool result;
        const char* destinationAfter; // nullptr: must not exist
    };
    // The replace flag does not protect an existing destination file: the third row passes false
    // and still ends with "S". With no source the result is false and the destination is kept,
    // even when replace is true.
    const Case cases[] = {
        {"plain move", true, false, false, true, "S"},
        {"replaces destination", true, true, true, true, "S"},
        {"rename replaces a file anyway", true, true, false, true, "S"},
        {"missing source keeps destination", false, true, true, false, "D"},
        {"missing source, no destination", false, false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a path that does not exist is no error, so each row can start from a clean
        // state whatever the last one left.
        fs::remove(src);
        fs::remove(dst);
        if (c.sourceExists)
            WriteBytes(src, "S");
        if (c.destinationExists)
            WriteBytes(dst, "D");
        EXPECT_EQ(MoveFileTo(W(src), W(dst), c.replace), c.result);
        // Holds for every row, as the source was either moved away or never created.
        EXPECT_FALSE(fs::exists(src));
        if (c.destinationAfter)
            EXPECT_EQ(ReadBytes(dst), c.destinationAfter);
        else
            EXPECT_FALSE(fs::exists(dst));
    }

    // A move onto itself keeps the file.
    WriteBytes(src, "self");
    // The extra "." spells the same file differently, so comparing path strings would not notice.
    // Deleting the destination first would destroy the only copy.
    EXPECT_TRUE(MoveFileTo(W(src), W(home.Path() / "." / "src.txt"), true));
    EXPECT_EQ(ReadBytes(src), "self");
}

TEST(FileHelpers, CopyAndMoveToAnotherFileSystem)
{
    terntest::TempHome home;
    struct stat a {}, b {};
    // Different device numbers mean different file systems, where a plain rename fails and a move
    // has to copy and then delete the source. With a single file system that path cannot be
    // reached.
    if (stat(home.Path().c_str(), &a) != 0 || stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system available";
    // The percent signs become random hex digits, which keeps parallel runs apart in the shared
    // directory.
    const fs::path other = fs::path("/dev/shm") / fs::unique_path("tern-move-%%%%-%%%%");
    const fs::path src = home.Path() / "src.bin";
    WriteBytes(src, CyclicBytes(3000));
    ASSERT_TRUE(CopyFileTo(W(src), W(other), false));
    EXPECT_EQ(ReadBytes(other), CyclicBytes(3000));
    EXPECT_THROW(static_cast<void>(CopyFileTo(W(src), W(other), false)), fs::filesystem_error);
    WriteBytes(other, "old");
    EXPECT_TRUE(MoveFileTo(W(src), W(other), true));
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(ReadBytes(other), CyclicBytes(3000));
    // This file lies outside the temporary home, so the test removes it itself.
    fs::remove(other);
}

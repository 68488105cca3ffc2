/*
 * Round-trips zip and tar.gz packages through OvZip, TernCompression and the Xerces input classes,
 * and checks the results against outside tools run in a shell (unzip, zipinfo, zip, tar, gzip,
 * xmllint). Tests build their inputs in a temporary home folder, close the writer, and only then
 * list, read back or damage the bytes. Readers move forward through an archive, so a test that
 * needs an earlier entry opens it again or makes a new reader. The helpers in the anonymous
 * namespaces write raw tar entries, stored-block gzip and single tar headers, so tests can present
 * archives that the project's own writers would not produce.
 */
#include "ReadAll.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"
#include "OvZip.h"
#include "OvZipDeflatedSource.h"
#include "TernCompression.h"
#include "XercesArchiveInput.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include <clocale>
#include <locale.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace fs = boost::filesystem;
using terntest::RunCapture;

namespace {

// Creates the parent folders first, since an ofstream does not. The stream is a temporary that is
// destroyed at the end of its statement, so the data is flushed and the file closed before the
// function returns and a tool may read it at once.
void WriteFile(const fs::path& path, const std::string& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path.string(), std::ios::binary) << data;
}

// Single quotes keep the shell from splitting or expanding the path in a RunCapture command. This
// holds only for paths that contain no single quote themselves.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Takes the characters of the string only, without a terminating NUL, so the size of an entry made
// from it equals s.size().
std::vector<unsigned char> Bytes(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Text whose every byte depends on its position, so misplaced blocks show.
std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    // Neighbours differ by 7 letters and the term i / 251 adds one more shift every 251 bytes:
    // byte 0 is 'a', byte 1 is 'h', byte 251 is (1757 + 1) % 26 = 16, 'q'. The sequence repeats
    // after 251 * 26 = 6526 bytes, so long patterns compress very well. The output is lowercase
    // letters only, which lets it stand as XML text without escaping.
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

// Writes a gzip pax archive from hand-made entries, as a foreign tool would.
struct RawEntry {
    // Stored as given, so it may climb with ".." or be absolute.
    std::string name;
    // One of libarchive's AE_IF* file types.
    unsigned type;
    std::string data;
    std::string link;       // symlink target or hard-link name
    bool hardlink = false;
    // May carry setuid bits as well as the usual permissions, as in 04777.
    int perm = 0644;
};

// Returns void because gtest's ASSERT macros need it. A failed assertion leaves only this function
// and the calling test goes on, though it is still marked as failed.
void WriteRawTar(const fs::path& path, const std::vector<RawEntry>& entries)
{
    archive* a = archive_write_new();
    // The filter and the format have to be chosen before the file is opened, because opening sets
    // up the output chain from them.
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax(a);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const RawEntry& r : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, r.name.c_str());
        archive_entry_set_filetype(e, r.type);
        archive_entry_set_perm(e, r.perm);
        // An owner and a time unlike those of a fresh local file, so a test can see whether
        // extraction carried the archive's owner over.
        archive_entry_set_uid(e, 4321);
        archive_entry_set_gid(e, 4321);
        archive_entry_set_mtime(e, 1000000000, 0);
        // The flag wins over the link text: with hardlink set, link names the target of a hard
        // link, otherwise a non-empty link makes a symlink. An empty link without the flag sets
        // neither.
        if (r.hardlink)
            archive_entry_set_hardlink(e, r.link.c_str());
        else if (!r.link.empty())
            archive_entry_set_symlink(e, r.link.c_str());
        // The size goes into the header, so it must be set before the header is written, and it
        // must equal the number of bytes that follow.
        archive_entry_set_size(e, static_cast<la_int64_t>(r.data.size()));
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << r.name;
        if (!r.data.empty())
            archive_write_data(a, r.data.data(), r.data.size());
        archive_entry_free(e);
    }
    // Closing writes the end-of-archive blocks and finishes the gzip stream; the archive is not
    // complete on disk before this.
    archive_write_close(a);
    archive_write_free(a);
}

// Ties the Xerces runtime to a scope. Declare it ahead of parsers, streams and input sources:
// locals are destroyed in reverse order, so those objects are gone before Terminate() runs.
class XercesScope {
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
};

} // namespace

// ---- zip -------------------------------------------------------------------

TEST(OvZip, WritesAnArchiveThatUnzipAccepts)
{
    terntest::TempHome home;
    const fs::path dir = home.Path();
    const std::string page = "<page>" + std::string(4000, 'x') + "</page>";
    WriteFile(dir / "src" / "page.xml", page);
    WriteFile(dir / "src" / "a.png", Pattern(3000));
    const fs::path zipPath = dir / "out" / "package.zip";
    fs::create_directories(zipPath.parent_path());

    // Declared outside the block below so that the bytes outlive the OvZip object and are still
    // there when Close() writes the archive.
    const auto first = Bytes("<content>first</content>");
    const auto second = Bytes("<content>second</content>");
    const auto accented = Bytes("accented");
    {
        // The second argument asks for a new archive, replacing one that exists.
        OvZip zip(zipPath.wstring(), true);
        ASSERT_TRUE(zip.IsOpen());
        EXPECT_TRUE(zip.AddBuffer(L"content.xml", first));
        // A name already in the archive is refused and the first content stays, which the unzip -p
        // check further down confirms.
        EXPECT_FALSE(zip.AddBuffer(L"content.xml", second));
        // With an empty entry name the entry takes the file's own name, here page.xml without its
        // folder.
        EXPECT_TRUE(zip.AddFile((dir / "src" / "page.xml").wstring(), L"", true));
        // The backslash is turned into a slash, so the entry is images/a.png. The last argument,
        // false, stores it without deflating.
        EXPECT_TRUE(zip.AddFile((dir / "src" / "a.png").wstring(), L"images\\a.png", false));
        // Collides with the entry above only after the separators are made alike, so duplicates
        // must be looked up by the converted name.
        EXPECT_FALSE(zip.AddFile((dir / "src" / "a.png").wstring(), L"images/a.png", true));
        EXPECT_TRUE(zip.AddBuffer(L"previews\\\u00d1and\u00fa.txt", accented));
        EXPECT_TRUE(zip.Close());
    }

    int status = -1;
    const std::string test = RunCapture("unzip -t " + Quote(zipPath) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << test;
    // The UTF-8 locale makes zipinfo print the accented name as raw bytes, which the map lookup
    // below depends on.
    const std::string info = RunCapture("LC_ALL=C.UTF-8 zipinfo " + Quote(zipPath) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    std::istringstream lines(info);
    std::map<std::string, std::string> methodOf;
    // An entry line of zipinfo has nine fields: permissions, version, system, size, type, method,
    // date, time and name. f[5] is therefore the method and f.back() the name, provided the name
    // has no spaces. The size test comes first so that f[0] exists, and it helps to drop the
    // heading and totals.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        if (f.size() >= 9 && (f[0][0] == '-' || f[0][0] == '?'))
            methodOf[f.back()] = f[5];
    }
    // Deflated at the normal level ("defN", as zip writes by default), not the highest ("defX").
    EXPECT_EQ(methodOf.size(), 4u) << info;
    EXPECT_EQ(methodOf["page.xml"], "defN") << info;
    EXPECT_EQ(methodOf["images/a.png"], "stor") << info;
    EXPECT_EQ(methodOf["content.xml"], "defN") << info;
    // The literal is split after \x91 because 'a' is a hex digit and would otherwise be read as
    // part of the escape. Using count() instead of operator[] avoids adding the name to the map.
    EXPECT_EQ(methodOf.count("previews/\xC3\x91" "and\xC3\xBA.txt"), 1u) << info;

    EXPECT_EQ(RunCapture("unzip -p " + Quote(zipPath) + " content.xml"), "<content>first</content>");
    EXPECT_EQ(RunCapture("unzip -p " + Quote(zipPath) + " images/a.png"), Pattern(3000));
    EXPECT_EQ(RunCapture("unzip -p " + Quote(zipPath) + " page.xml"), page);
}

// Without truncate, a path that does not exist leaves the object closed: adding a buffer, adding a
// file and closing all return false, and no file appears on disk.
TEST(OvZip, MissingArchiveWithoutTruncateAcceptsNothing)
{
    terntest::TempHome home;
    const fs::path zipPath = home.Path() / "missing.zip";
    WriteFile(home.Path() / "f.txt", "data");
    OvZip zip(zipPath.wstring(), false);
    EXPECT_FALSE(zip.IsOpen());
    const auto a = Bytes("a");
    EXPECT_FALSE(zip.AddBuffer(L"a.txt", a));
    EXPECT_FALSE(zip.AddFile((home.Path() / "f.txt").wstring(), L"", true));
    EXPECT_FALSE(zip.Close());
    EXPECT_FALSE(fs::exists(zipPath));
}

TEST(OvZip, CloseReportsAnArchiveThatWasNotWritten)
{
    terntest::TempHome home;
    const fs::path zipPath = home.Path() / "p.zip";
    const auto oldBytes = Bytes("old");
    const auto newBytes = Bytes("new");
    {
        OvZip zip(zipPath.wstring(), true);
        ASSERT_TRUE(zip.AddBuffer(L"old.txt", oldBytes));
        ASSERT_TRUE(zip.Close());
    }
    // The bytes of a good archive, kept to prove that a failed update leaves them as they were.
    const std::string before = terntest::ReadAll(zipPath);

    // A source that is gone by the time the archive is written.
    WriteFile(home.Path() / "gone.txt", "gone");
    {
        // Opened without truncate, so this would add gone.txt to the existing archive beside
        // old.txt.
        OvZip zip(zipPath.wstring(), false);
        ASSERT_TRUE(zip.IsOpen());
        ASSERT_TRUE(zip.AddFile((home.Path() / "gone.txt").wstring(), L"", true));
        // AddFile has accepted the path, but the content is read only when the archive is written.
        // Removing the file in between makes Close() the place where the error shows.
        fs::remove(home.Path() / "gone.txt");
        EXPECT_FALSE(zip.Close());
    }
    EXPECT_EQ(terntest::ReadAll(zipPath), before);

    // No entries: libzip writes no file.
    const fs::path empty = home.Path() / "empty.zip";
    // Opening alone succeeds in creating nothing: an archive without entries makes Close() return
    // false, and the caller must not expect a file.
    OvZip zip(empty.wstring(), true);
    EXPECT_FALSE(zip.Close());
    EXPECT_FALSE(fs::exists(empty));

    // Truncate replaces an existing archive.
    {
        OvZip again(zipPath.wstring(), true);
        ASSERT_TRUE(again.AddBuffer(L"new.txt", newBytes));
        ASSERT_TRUE(again.Close());
    }
    // unzip -Z1 prints bare names, one to a line, so a single line proves that old.txt is gone.
    const std::string listing = RunCapture("unzip -Z1 " + Quote(zipPath));
    EXPECT_EQ(listing, "new.txt\n");
}

// Entries deflated here (libdeflate: a buffer and a file), a small one and a file too
// large to hold whole (both deflated by libzip), read back entry by entry by the package
// readers' reader and checked by unzip; those deflated here no larger than zip -6 makes
// them. A file gone when the archive is written leaves no archive.
TEST(OvZip, DeflatedEntriesReadBackInOrderAndNoLargerThanZip6)
{
    terntest::TempHome home;
    const fs::path dir = home.Path() / "src";
    std::string xml = "<MarletDoc version=\"1\"><CONTENT>";
    // Grows the document to at least 600 KiB (614,400 bytes). The uuid is scrambled so that
    // repeated markup still has varying numbers in it: story 1 gets 7919, story 13 gets 102947 %
    // 100003 = 2944.
    for (int i = 0; xml.size() < (600u << 10); ++i)
        xml += "<STORY id=\"" + std::to_string(i) + "\" uuid=\"" + std::to_string(i * 7919 % 100003) +
               "\"><TEXTINFRAME x=\"" + std::to_string(i % 500) + ".25\"/>Story " + std::to_string(i) +
               ": a paragraph of editorial text.</STORY>";
    xml += "</CONTENT></MarletDoc>";
    // One byte above the largest file that is held whole, so this entry takes the other path.
    const std::string large = Pattern(static_cast<size_t>(OvZipDeflatedSource::kMaxFileBytes) + 1);
    const std::string styles = xml.substr(0, 100000), small = xml.substr(0, 300);
    // Guards the premise of the test: below kMinBytes this buffer would no longer exercise the
    // path it stands for.
    ASSERT_GE(styles.size(), OvZipDeflatedSource::kMinBytes);
    // The order matters. The same sequence is used when adding to the archive, in the zip command
    // line, when the two listings are compared by index, and by the forward-only reader.
    const std::pair<std::string, std::string> entries[] = {
        {"paragraph.xml", styles}, {"character.xml", small}, {"content.xml", xml}, {"large.txt", large}};
    for (const auto& [name, bytes] : entries)
        WriteFile(dir / name, bytes);
    const fs::path zipPath = home.Path() / "package.zip";
    {
        OvZip zip(zipPath.wstring(), true);
        ASSERT_TRUE(zip.AddBuffer(L"paragraph.xml", styles.data(), styles.size()));
        ASSERT_TRUE(zip.AddBuffer(L"character.xml", small.data(), small.size()));
        ASSERT_TRUE(zip.AddFile((dir / "content.xml").wstring(), L"", true));
        ASSERT_TRUE(zip.AddFile((dir / "large.txt").wstring(), L"", true));
        ASSERT_TRUE(zip.Close());
    }
    int status = -1;
    const std::string tested = RunCapture("unzip -t " + Quote(zipPath) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    // Running from inside the source folder keeps folder names out of the entries, so they match
    // ours. The reference archive lands one level up, in the home folder.
    RunCapture("cd " + Quote(dir) + " && zip -q -6 ../zip6.zip paragraph.xml character.xml content.xml large.txt",
               &status);
    ASSERT_EQ(status, 0);
    // unzip -v: length, method, compressed size, ratio, date, time, CRC, name.
    auto listing = [](const fs::path& archive) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(RunCapture("unzip -v " + Quote(archive)));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::vector<std::string> f{std::istream_iterator<std::string>(in), {}};
            // Keeps entry rows only. The column heading also has eight fields, but its second one
            // is "Method", and the totals line has fewer fields.
            if (f.size() == 8 && f[1].rfind("Defl", 0) == 0)
                rows.push_back(f);
        }
        return rows;
    };
    const auto ours = listing(zipPath), zip6 = listing(home.Path() / "zip6.zip");
    // Both counts are asserted before the loop, which indexes the two listings with the same i.
    ASSERT_EQ(ours.size(), 4u);
    ASSERT_EQ(zip6.size(), 4u);
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(entries[i].first);
        EXPECT_EQ(ours[i][7], entries[i].first);
        EXPECT_EQ(ours[i][1], "Defl:N");
        EXPECT_EQ(ours[i][0], zip6[i][0]); // length
        EXPECT_EQ(ours[i][6], zip6[i][6]); // CRC-32
        // The large file is deflated by libzip, so the promise of being no larger than zip -6 does
        // not cover it.
        if (entries[i].first != "large.txt") {
            // Compared as numbers, since as text "9" would sort after "10".
            EXPECT_LE(std::stoull(ours[i][2]), std::stoull(zip6[i][2]));
        }
    }

    TernCompression reader(zipPath.wstring());
    TernArchiveLimits limits;
    limits.maxRatio = 100000; // the large pattern deflates to almost nothing
    // Set before OpenForRead, so the bound is in force from the first entry.
    reader.SetLimits(limits);
    ASSERT_TRUE(reader.OpenForRead());
    // One pass without reopening: FindEntry only moves forward, so this also proves that the
    // entries lie in the archive in the order they were added.
    for (const auto& [name, bytes] : entries) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(reader.FindEntry(Utf8ToWide(name)));
        std::string read;
        const void* block = nullptr;
        size_t size = 0;
        int64_t offset = 0;
        while (reader.ReadBlock(&block, &size, &offset))
            read.append(static_cast<const char*>(block), size);
        // ReadBlock returns false both at the end of the entry and on an error. Failed() is what
        // tells a complete read from a broken one.
        EXPECT_FALSE(reader.Failed());
        // Compared inside EXPECT_TRUE so that a mismatch prints two sizes and not megabytes of
        // text.
        EXPECT_TRUE(read == bytes) << read.size() << " bytes read of " << bytes.size();
    }
    EXPECT_TRUE(reader.Close());

    const fs::path failed = home.Path() / "failed.zip";
    {
        OvZip zip(failed.wstring(), true);
        ASSERT_TRUE(zip.AddBuffer(L"paragraph.xml", styles.data(), styles.size()));
        ASSERT_TRUE(zip.AddFile((dir / "content.xml").wstring(), L"", true));
        // One entry is fine and one source is missing. The whole archive has to be refused, not
        // written with the entry that could be read.
        fs::remove(dir / "content.xml");
        EXPECT_FALSE(zip.Close());
    }
    EXPECT_FALSE(fs::exists(failed));
}

// ---- tar.gz ----------------------------------------------------------------

TEST(TernCompression, WritesPaxTarGzThatTarLists)
{
    terntest::TempHome home;
    // Neither "new" nor "folder" exists yet, so OpenForWrite has to create the missing parents.
    const fs::path tarPath = home.Path() / "new" / "folder" / "pkg.terne";
    const std::string doc = "<document/>";
    const std::string big = Pattern(25000);
    const std::wstring accented = L"EI-\u00d1and\u00fa.xml";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        EXPECT_TRUE(tar.AddEntry(L"document.xml", doc.data(), doc.size()));
        EXPECT_TRUE(tar.AddEntry(L"previews/big.bin", big.data(), big.size()));
        EXPECT_TRUE(tar.AddEntry(accented, "x", 1));
        // A null pointer is accepted together with size 0 and still makes an entry.
        EXPECT_TRUE(tar.AddEntry(L"empty.txt", nullptr, 0));
        EXPECT_TRUE(tar.Close());
    }

    int status = -1;
    // The fixed locale and time zone make tar print the same text on any machine.
    const std::string listing =
        RunCapture("LC_ALL=C.UTF-8 TZ=UTC tar -tzvf " + Quote(tarPath) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << listing;
    // Owner, mode and time are constants (0/0, rw-r--r--, the epoch) and not taken from the user
    // or the clock, which is why the listing can be compared as a whole.
    EXPECT_EQ(listing,
              "-rw-r--r-- 0/0              11 1970-01-01 00:00 document.xml\n"
              "-rw-r--r-- 0/0           25000 1970-01-01 00:00 previews/big.bin\n"
              "-rw-r--r-- 0/0               1 1970-01-01 00:00 EI-\xC3\x91" "and\xC3\xBA.xml\n"
              "-rw-r--r-- 0/0               0 1970-01-01 00:00 empty.txt\n");

    // POSIX ustar headers, with a pax extended header for the non-ASCII name.
    const std::string raw = RunCapture("gzip -dc " + Quote(tarPath));
    // The explicit length of 8 keeps the NUL inside the searched text. The literal is split
    // because "\000" would be read as one octal escape, losing the version digits "00".
    EXPECT_NE(raw.find(std::string("ustar\0" "00", 8)), std::string::npos);
    EXPECT_NE(raw.find("path=EI-\xC3\x91" "and\xC3\xBA.xml"), std::string::npos);

    // Read back through the class, in the process's "C" locale.
    TernCompression reader(tarPath.wstring());
    ASSERT_TRUE(reader.OpenForRead());
    ASSERT_TRUE(reader.FindEntry(accented));
    const void* block = nullptr;
    size_t size = 0;
    int64_t offset = -1;
    ASSERT_TRUE(reader.ReadBlock(&block, &size, &offset));
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), "x");
    // The one-byte entry is used up by the first block, and the next call ends the entry without
    // running on into empty.txt.
    EXPECT_FALSE(reader.ReadBlock(&block, &size, &offset));

    // The UTF-8 character type was this thread's for the calls only.
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
}

TEST(TernCompression, FindEntryMovesOnlyForwardAndMatchesExactly)
{
    terntest::TempHome home;
    const fs::path tarPath = home.Path() / "p.tar.gz";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        for (const wchar_t* name : {L"a.xml", L"previews/A.png", L"b.xml"})
            ASSERT_TRUE(tar.AddEntry(name, "1", 1));
        ASSERT_TRUE(tar.Close());
    }
    TernCompression reader(tarPath.wstring());
    EXPECT_FALSE(reader.FindEntry(L"a.xml")); // not open
    ASSERT_TRUE(reader.OpenForRead());
    EXPECT_FALSE(reader.FindEntry(L"previews/a.png")); // case differs; runs to the end
    // A search that failed has consumed the archive, so the reader is closed and opened again to
    // start from the first entry.
    EXPECT_TRUE(reader.Close());
    ASSERT_TRUE(reader.OpenForRead());
    EXPECT_TRUE(reader.FindEntry(L"b.xml"));
    EXPECT_FALSE(reader.FindEntry(L"a.xml")); // precedes the one found
    EXPECT_TRUE(reader.Close());

    // A missing archive fails at opening, and a later search on the same object simply returns
    // false.
    TernCompression missing((home.Path() / "none.tar.gz").wstring());
    EXPECT_FALSE(missing.OpenForRead());
    EXPECT_FALSE(missing.FindEntry(L"a.xml"));
}

TEST(TernCompression, WriterReportsFailures)
{
    terntest::TempHome home;
    TernCompression notOpen((home.Path() / "x.tar.gz").wstring());
    EXPECT_FALSE(notOpen.AddEntry(L"a", "a", 1));

    // The parent "folder" is a file.
    WriteFile(home.Path() / "file", "f");
    // "file" is a regular file, so it can't serve as a parent folder and opening fails before an
    // entry is written.
    TernCompression blocked((home.Path() / "file" / "x.tar.gz").wstring());
    EXPECT_FALSE(blocked.OpenForWrite());

    // A device that refuses every write: the package is not reported as written.
    TernCompression full(L"/dev/full");
    // Opening the device works; it is the writing that fails, so success here says nothing about
    // the package.
    ASSERT_TRUE(full.OpenForWrite());
    const std::string data = Pattern(200000);
    // The refusal may show here already or only when the buffers are flushed.
    static_cast<void>(full.AddEntry(L"data.bin", data.data(), data.size()));
    // Whichever call meets the error first, Close() has to report it, so callers may judge the
    // package by this result.
    EXPECT_FALSE(full.Close());
}

// ---- XML straight from an archive ------------------------------------------

TEST(XercesArchiveInput, ReadsAnEntryInRequestedBlocks)
{
    terntest::TempHome home;
    const fs::path tarPath = home.Path() / "p.tar.gz";
    const std::string big = Pattern(25000);
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        // An entry ahead of the wanted one, which the stream must skip and not deliver.
        ASSERT_TRUE(tar.AddEntry(L"first.txt", "skip me", 7));
        ASSERT_TRUE(tar.AddEntry(L"big.bin", big.data(), big.size()));
        ASSERT_TRUE(tar.Close());
    }
    XercesScope xerces;
    XercesArchiveInputStream stream(tarPath.wstring(), L"big.bin");
    ASSERT_TRUE(stream.Found());
    std::string read;
    std::vector<XMLSize_t> counts;
    XMLByte buffer[4096];
    for (;;) {
        // Each call should fill the buffer whatever block sizes the archive hands out, and 0 means
        // the end. The zero is recorded before the loop stops, so it belongs to the expected list.
        const XMLSize_t n = stream.readBytes(buffer, sizeof buffer);
        counts.push_back(n);
        read.append(reinterpret_cast<const char*>(buffer), n);
        if (n == 0)
            break;
    }
    // 25,000 = 6 * 4096 + 424: six full buffers, the rest, then the end.
    EXPECT_EQ(counts, (std::vector<XMLSize_t>{4096, 4096, 4096, 4096, 4096, 4096, 424, 0}));
    EXPECT_TRUE(read == big);

    XercesArchiveInputSource missingEntry(tarPath.wstring(), L"nothere.xml");
    // A null stream is how the input source says that the entry, or below the whole archive, can't
    // be found.
    EXPECT_EQ(missingEntry.makeStream(), nullptr);
    XercesArchiveInputSource missingArchive((home.Path() / "none.tgz").wstring(), L"big.bin");
    EXPECT_EQ(missingArchive.makeStream(), nullptr);
}

TEST(XercesArchiveInput, DomFromEntryEqualsXmllintOfExtractedFile)
{
    terntest::TempHome home;
    const fs::path tarPath = home.Path() / "pkg.terne";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CONTENT lastid=\"12\">\n";
    // The paragraphs mix entities in attributes and text with two- and three-byte UTF-8
    // characters, so characters cut at a block boundary or escaped wrongly would change the
    // result.
    for (int i = 0; i < 400; ++i)
        xml += "  <P nodeid=\"" + std::to_string(i) + "\" style=\"B&amp;W\">Ca\xC3\xB1\xC3\xB3n &lt;" +
               std::to_string(i) + "&gt; \xE2\x82\xAC</P>\n";
    xml += "  <!-- a comment -->\n  <GRAPHIC mat00=\"1.5\"/>\n</CONTENT>\n";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        // A decoy document in front: parsing the wrong entry would give a DOM of <x/> and fail the
        // comparison.
        ASSERT_TRUE(tar.AddEntry(L"layout.xml", "<x/>", 4));
        ASSERT_TRUE(tar.AddEntry(L"document.xml", xml.data(), xml.size()));
        ASSERT_TRUE(tar.Close());
    }

    XercesScope xerces;
    using namespace xercesc;
    XercesDOMParser parser;
    // The parser is set not to validate or fetch an external DTD, so the result depends on the
    // entry's bytes alone.
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    XercesArchiveInputSource source(tarPath.wstring(), L"document.xml");
    parser.parse(source);
    ASSERT_EQ(parser.getErrorCount(), 0u);
    // The document stays owned by the parser, so it is not released here and is valid while the
    // parser lives.
    DOMDocument* doc = parser.getDocument();
    ASSERT_NE(doc, nullptr);

    const fs::path ours = home.Path() / "ours.xml";
    {
        // Spelled as an array because XMLCh is a 16-bit character and an ordinary string literal
        // would not convert. The trailing 0 ends the string.
        XMLCh ls[] = {'L', 'S', 0};
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(ls);
        // Xerces DOM objects are given back with release() and not delete, hence the custom
        // deleters here and below.
        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
            impl->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(
            impl->createLSOutput(), [](DOMLSOutput* o) { o->release(); });
        // The enclosing block destroys the target, and so closes the file, before xmllint reads
        // it.
        LocalFileFormatTarget target(ours.c_str());
        output->setByteStream(&target);
        ASSERT_TRUE(writer->write(doc, output.get()));
    }

    fs::create_directories(home.Path() / "x");
    int status = -1;
    RunCapture("tar -xzf " + Quote(tarPath) + " -C " + Quote(home.Path() / "x"), &status);
    ASSERT_EQ(status, 0);
    // Canonical form removes differences that carry no meaning, such as quoting style or the XML
    // declaration, so the two documents can be compared byte by byte.
    const std::string theirs = RunCapture("xmllint --c14n " + Quote(home.Path() / "x" / "document.xml"), &status);
    ASSERT_EQ(status, 0);
    const std::string mine = RunCapture("xmllint --c14n " + Quote(ours), &status);
    ASSERT_EQ(status, 0);
    // Two empty outputs would also be equal, so a minimum size is required first.
    EXPECT_GT(theirs.size(), 20000u);
    EXPECT_TRUE(mine == theirs);
}

// ---- extraction ------------------------------------------------------------

TEST(TernCompression, ExtractEntryWritesOnlyRegularFilesInsideTheFolder)
{
    terntest::TempHome home;
    const fs::path out = home.Path() / "out";
    const fs::path outside = home.Path() / "outside.txt";
    fs::create_directories(out);
    WriteFile(outside, "precious");
    const fs::path absolute = home.Path() / "abs-target.txt";
    const fs::path tarPath = home.Path() / "hostile.tar.gz";
    // One entry for each thing an archive might try: a climbing name, an absolute name, a symlink
    // and a hard link to a file outside, setuid bits and a directory, followed by an ordinary
    // empty file and a nested one.
    WriteRawTar(tarPath, {
        {"../x", AE_IFREG, "dotdot", "", false, 0644},
        {absolute.string(), AE_IFREG, "absolute", "", false, 0644},
        {"link", AE_IFLNK, "", outside.string(), false, 0777},
        {"hard", AE_IFREG, "", outside.string(), true, 0644},
        {"setuid", AE_IFREG, "suid", "", false, 04777},
        {"dir", AE_IFDIR, "", "", false, 0755},
        {"empty", AE_IFREG, "", "", false, 0644},
        {"previews/a.png", AE_IFREG, "png", "", false, 0644},
    });

    struct Case {
        std::wstring entry;
        bool extracted;
        std::string data;
    };
    // The entry name only selects what to read; the destination comes from the caller. That is why
    // "../x" and the absolute name are extracted as plain data, while links and the directory are
    // refused.
    const std::vector<Case> cases = {
        {L"../x", true, "dotdot"},  {absolute.wstring(), true, "absolute"}, {L"link", false, ""},
        {L"hard", false, ""},       {L"setuid", true, "suid"},              {L"dir/", false, ""},
        {L"empty", true, ""},       {L"previews/a.png", true, "png"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
        // Each case gets its own destination (f0, f1 and so on), so one result can't be mistaken
        // for another.
        const fs::path dest = out / ("f" + std::to_string(n++));
        // A new reader for each case, since a reader can't go back to an earlier entry.
        TernCompression archive(tarPath.wstring());
        ASSERT_TRUE(archive.OpenForRead());
        EXPECT_EQ(archive.ExtractEntry(c.entry, dest.wstring()), c.extracted);
        struct stat st {};
        if (!c.extracted) {
            // lstat does not follow links, so a symlink left at the destination would be noticed
            // too, even a dangling one.
            EXPECT_NE(lstat(dest.c_str(), &st), 0);
            continue;
        }
        ASSERT_EQ(lstat(dest.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mask includes the setuid, setgid and sticky bits, so the entry stored as 04777 has
        // to come out as exactly 0644.
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        // The entries were stored with uid 4321; the extracted file must belong to the user who
        // runs the test.
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(terntest::ReadAll(dest), c.data);
    }

    EXPECT_EQ(terntest::ReadAll(outside), "precious");
    EXPECT_FALSE(fs::exists(absolute));
    // Where "../x" would land if its name were resolved against the out folder.
    EXPECT_FALSE(fs::exists(home.Path() / "x"));
    std::vector<std::string> top;
    for (fs::directory_iterator it(home.Path()), end; it != end; ++it)
        top.push_back(it->path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing. The exact list
    // also rules out temporary files left beside the out folder.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"hostile.tar.gz", "out", "outside.txt"}));
}

TEST(TernCompression, ExtractEntryRefusesUnsafeDestinations)
{
    terntest::TempHome home;
    const fs::path out = home.Path() / "out";
    fs::create_directories(out / "sub");
    const fs::path outside = home.Path() / "outside.txt";
    WriteFile(outside, "precious");
    const fs::path tarPath = home.Path() / "p.tar.gz";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        ASSERT_TRUE(tar.AddEntry(L"previews/a.png", "png", 3));
        ASSERT_TRUE(tar.Close());
    }
    // Opens the archive anew for each destination. EXPECT is used because ASSERT can't appear in a
    // lambda that returns a value.
    auto extract = [&](const fs::path& dest) {
        TernCompression archive(tarPath.wstring());
        EXPECT_TRUE(archive.OpenForRead());
        return archive.ExtractEntry(L"previews/a.png", OvPathToWide(dest));
    };

    // A name from outside input climbing out of the folder.
    EXPECT_FALSE(extract(out / "sub" / ".." / ".." / "escaped.png"));
    // out/sub/../../escaped.png resolves to this path. Both folders exist, so the file system
    // alone would have allowed the write.
    EXPECT_FALSE(fs::exists(home.Path() / "escaped.png"));

    // A link planted at the destination is replaced, not written through.
    fs::create_symlink(outside, out / "planted.png");
    EXPECT_TRUE(extract(out / "planted.png"));
    EXPECT_FALSE(fs::is_symlink(out / "planted.png"));
    EXPECT_EQ(terntest::ReadAll(out / "planted.png"), "png");
    EXPECT_EQ(terntest::ReadAll(outside), "precious");

    // The caller's own folder may be reached through a link.
    fs::create_directory_symlink(out, home.Path() / "linked-out");
    // Only the folder part goes through a link here, and the file appears in the real folder
    // behind it.
    EXPECT_TRUE(extract(home.Path() / "linked-out" / "b.png"));
    EXPECT_EQ(terntest::ReadAll(out / "b.png"), "png");

    // Missing parent folders are created; non-ASCII names survive.
    const fs::path deeper = out / "nuevo" / "se\xC3\xB1" "al" / "c\xE2\x82\xAC.png";
    EXPECT_TRUE(extract(deeper));
    EXPECT_EQ(terntest::ReadAll(deeper), "png");
}

TEST(TernCompression, ExtractEntryMatchesExactlyAndOnlyForward)
{
    terntest::TempHome home;
    const fs::path tarPath = home.Path() / "p.tar.gz";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        // Two near misses come before the wanted entry, one differing in case and one by a leading
        // "./". Their contents differ, so the data shows which entry was matched.
        ASSERT_TRUE(tar.AddEntry(L"previews/A.png", "upper", 5));
        ASSERT_TRUE(tar.AddEntry(L"./previews/a.png", "dot", 3));
        ASSERT_TRUE(tar.AddEntry(L"previews/a.png", "right", 5));
        ASSERT_TRUE(tar.Close());
    }
    const fs::path dest = home.Path() / "a.png";
    TernCompression archive(tarPath.wstring());
    EXPECT_FALSE(archive.ExtractEntry(L"previews/a.png", dest.wstring())); // not open
    ASSERT_TRUE(archive.OpenForRead());
    EXPECT_TRUE(archive.ExtractEntry(L"previews/a.png", dest.wstring()));
    EXPECT_EQ(terntest::ReadAll(dest), "right");
    // Removed so that the check after the second call can prove that no file was created.
    fs::remove(dest);
    // The reader now stands past the entry, so the same request fails until the archive is opened
    // again.
    EXPECT_FALSE(archive.ExtractEntry(L"previews/a.png", dest.wstring()));
    EXPECT_FALSE(fs::exists(dest));
}

// ---- damaged archives and bounds -------------------------------------------

namespace {

// gzip of raw made of stored deflate blocks: a flipped data bit inflates without
// error, so only the trailer can tell.
std::string GzipStored(const std::string& raw)
{
    // Zero-initialised, which makes zlib use its own allocation functions.
    z_stream z{};
    // Level 0 produces stored blocks, and adding 16 to the window bits asks for a gzip header and
    // trailer in place of the zlib ones.
    EXPECT_EQ(deflateInit2(&z, 0, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Stored blocks come out slightly larger than their input. The spare room lets a single call
    // with Z_FINISH complete; for 1,024 bytes it reserves 1024 + 10 + 1024 + 0 = 2,058.
    std::string out(raw.size() + raw.size() / 100 + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    // zlib counts in uInt, so raw has to fit in that type.
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One ustar header block; the size in base-256 so that any size fits.
std::string TarHeader(const std::string& name, uint64_t size)
{
    // Starting from 512 NULs gives the text fields their terminators and leaves unused fields
    // empty. The replacements below keep the length, and the name must fit its 100-byte field.
    std::string h(512, '\0');
    h.replace(0, name.size(), name);
    h.replace(100, 7, "0000644");
    h.replace(108, 7, "0000000");
    h.replace(116, 7, "0000000");
    // The high bit of the first size byte marks the field as binary instead of octal text.
    h[124] = static_cast<char>(0x80);
    // Fills the last eight bytes of the size field, highest byte first. For 10 GiB, 0x280000000,
    // h[131] becomes 0x02 and h[132] 0x80, and the others stay zero.
    for (int i = 0; i < 8; ++i)
        h[135 - i] = static_cast<char>((size >> (8 * i)) & 0xff);
    h.replace(136, 11, "00000000000");
    h[156] = '0';
    h.replace(257, 8, std::string("ustar\0" "00", 8));
    // The checksum is defined over the header with its own field holding spaces, so they must be
    // in place before the sum is taken.
    h.replace(148, 8, "        ");
    unsigned sum = 0;
    // Summed as unsigned char; the 0x80 in the size field would count as negative where char is
    // signed.
    for (unsigned char c : h)
        sum += c;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06o", sum);
    // Six octal digits and a NUL replace seven of the eight spaces, and the last space stays. The
    // largest possible sum, 512 * 255, still fits in six octal digits.
    h.replace(148, 7, std::string(digits, 6) + '\0');
    return h;
}

// Works on its own copy, so the intact archive can be reused for the next case. It changes one bit
// and never the length: 'a' (0x61) becomes 'q' (0x71). An offset past the end throws.
std::string Flip(std::string bytes, size_t at)
{
    bytes.at(at) ^= 0x10;
    return bytes;
}

// Offset of a zip's first entry data, from its local header.
size_t ZipDataOffset(const std::string& zip)
{
    // Zip numbers are little-endian. The uint8_t cast keeps bytes above 0x7f from being
    // sign-extended.
    auto u16 = [&](size_t at) { return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8; };
    // A local header has 30 fixed bytes, then the name and the extra field, whose lengths sit at
    // offsets 26 and 28. For "e.bin" with no extra field the data starts at 35. The string must
    // begin with a local header.
    return 30 + u16(26) + u16(28);
}

// Sorted names directly inside the folder, without descending, so a test can show that extraction
// left no temporary file.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the entry through ReadBlock as the XML stream does; the bytes read.
uint64_t StreamEntry(TernCompression& archive, const std::wstring& entry, bool* failed)
{
    // Stays 0 when the archive can't be opened or the entry isn't found. On damage the result is
    // what was delivered before the error, so read it together with *failed.
    uint64_t total = 0;
    if (archive.OpenForRead() && archive.FindEntry(entry)) {
        const void* block = nullptr;
        size_t size = 0;
        int64_t offset = 0;
        while (archive.ReadBlock(&block, &size, &offset))
            total += size;
    }
    *failed = archive.Failed();
    return total;
}

} // namespace

TEST(TernCompression, DamagedOrTruncatedArchivesAreFailuresAndKeepTheOldFile)
{
    terntest::TempHome home;
    const fs::path dir = home.Path();
    const std::string data = Pattern(20000);
    WriteFile(dir / "src" / "e.bin", data);

    // Zip, stored and deflated.
    std::string zipStored, zipDeflated;
    for (bool compress : {false, true}) {
        const fs::path p = dir / (compress ? "d.zip" : "s.zip");
        OvZip zip(p.wstring(), true);
        ASSERT_TRUE(zip.AddFile((dir / "src" / "e.bin").wstring(), L"e.bin", compress));
        ASSERT_TRUE(zip.Close());
        (compress ? zipDeflated : zipStored) = terntest::ReadAll(p);
    }
    // Confirms that the stored zip holds the data in plain form, so an offset into the data is an
    // offset into the archive.
    ASSERT_NE(zipStored.find(data), std::string::npos);
    // tar.gz, as written by the class, and one of stored blocks.
    const fs::path tarPath = dir / "t.tar.gz";
    {
        TernCompression tar(tarPath.wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        ASSERT_TRUE(tar.AddEntry(L"e.bin", data.data(), data.size()));
        ASSERT_TRUE(tar.Close());
    }
    const std::string tgz = terntest::ReadAll(tarPath);
    const std::string tgzStored = GzipStored(RunCapture("gzip -dc " + Quote(tarPath)));
    // Only the first 64 bytes are searched for, because a stored-block header may fall inside the
    // full 20,000.
    const size_t storedAt = tgzStored.find(data.substr(0, 64));
    ASSERT_NE(storedAt, std::string::npos);
    // Five bytes of content padded to one whole 512-byte tar block.
    const std::string tail = "hello" + std::string(507, '\0');

    struct Case {
        const char* what;
        std::string archive;
        bool intact;
    };
    // The gzip trailer is the last 8 bytes, CRC then length, so size - 6 falls in the CRC and size
    // - 3 in the length. In the case cut after the entry, the 20,000 bytes are padded by 480 to a
    // whole tar block, so 600 more go past the entry while the trailer is lost.
    const Case cases[] = {
        {"intact zip, stored", zipStored, true},
        {"intact zip, deflated", zipDeflated, true},
        {"intact tar.gz", tgz, true},
        {"intact tar.gz of stored blocks", tgzStored, true},
        {"zip stored, bit flipped in the data", Flip(zipStored, ZipDataOffset(zipStored) + 9000), false},
        {"zip deflated, bit flipped in the data", Flip(zipDeflated, ZipDataOffset(zipDeflated) + 100), false},
        {"tar.gz, bit flipped in the deflated data", Flip(tgz, tgz.size() / 2), false},
        {"tar.gz of stored blocks, bit flipped in the data", Flip(tgzStored, storedAt + 9000), false},
        {"tar.gz, bit flipped in the CRC trailer", Flip(tgz, tgz.size() - 6), false},
        {"tar.gz, bit flipped in the length trailer", Flip(tgz, tgz.size() - 3), false},
        {"tar.gz cut in half", tgz.substr(0, tgz.size() / 2), false},
        {"tar.gz of stored blocks cut after the entry", tgzStored.substr(0, storedAt + data.size() + 600), false},
        {"header claims 1 MiB, 5 bytes follow", GzipStored(TarHeader("e.bin", 1 << 20) + tail), false},
        {"header claims 10 GiB, 5 bytes follow", GzipStored(TarHeader("e.bin", uint64_t(10) << 30) + tail), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "case";
        fs::remove_all(folder);
        WriteFile(folder / "archive", c.archive);
        // An older file at the destination, to be replaced by a good extraction and left alone by
        // a failed one.
        WriteFile(folder / "out" / "e.bin", "old content");

        TernCompression archive((folder / "archive").wstring());
        // Damage found while opening counts the same.
        const bool opened = archive.OpenForRead();
        // Damage in the trailer lies behind the entry's data, yet it has to fail the extraction.
        // ExtractEntry therefore can't accept an entry as soon as its last byte has been read.
        EXPECT_EQ(opened && archive.ExtractEntry(L"e.bin", (folder / "out" / "e.bin").wstring()), c.intact);
        EXPECT_EQ(terntest::ReadAll(folder / "out" / "e.bin"), c.intact ? data : "old content");
        EXPECT_EQ(Leftovers(folder / "out"), std::vector<std::string>{"e.bin"});
        // For a reader, Close() returns true even after damage, so it is no test of the content;
        // the result of ExtractEntry or Failed() is.
        EXPECT_TRUE(archive.Close());

        bool failed = false;
        TernCompression stream((folder / "archive").wstring());
        const uint64_t read = StreamEntry(stream, L"e.bin", &failed);
        // An archive that can't even be opened may deliver nothing, so zero bytes counts as
        // detected damage as well.
        EXPECT_EQ(failed || read == 0, !c.intact);
    }

    // The XML stream turns damage into a parse error.
    std::string xml = "<a>" + Pattern(5000) + "</a>";
    {
        TernCompression tar((dir / "xml.tar.gz").wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        ASSERT_TRUE(tar.AddEntry(L"d.xml", xml.data(), xml.size()));
        ASSERT_TRUE(tar.Close());
    }
    std::string xmlStored = GzipStored(RunCapture("gzip -dc " + Quote(dir / "xml.tar.gz")));
    // The flipped byte lies in the letters between the tags and turns into another legal XML
    // character, neither '<' nor '&'. The text stays well-formed, so the parser can learn of the
    // damage only from the archive stream.
    WriteFile(dir / "xml.tar.gz", Flip(xmlStored, xmlStored.find(xml) + 2000));
    XercesScope xerces;
    xercesc::XercesDOMParser parser;
    parser.setLoadExternalDTD(false);
    XercesArchiveInputSource source((dir / "xml.tar.gz").wstring(), L"d.xml");
    // The parser may throw or only count the error. Either way the count checked below is what
    // decides.
    try {
        parser.parse(source);
    } catch (...) {
    }
    EXPECT_GT(parser.getErrorCount(), 0u);
}

TEST(TernCompression, EntriesStopAtTheSizeBound)
{
    // Pins the defaults, 4 GiB for an entry and a ratio of 100, so that a change to them is
    // noticed here.
    EXPECT_EQ(TernArchiveLimits::kDefaultMaxEntryBytes, uint64_t(4) << 30);
    EXPECT_EQ(TernArchiveLimits::kDefaultMaxRatio, 100u);

    terntest::TempHome home;
    const fs::path dir = home.Path();
    const std::string zeros(4 << 20, '\0');
    // A tar.gz bomb: a small archive that declares and holds 4 MiB.
    {
        TernCompression tar((dir / "bomb.tar.gz").wstring());
        ASSERT_TRUE(tar.OpenForWrite());
        ASSERT_TRUE(tar.AddEntry(L"z", zeros.data(), zeros.size()));
        ASSERT_TRUE(tar.Close());
    }
    // A zip bomb whose headers declare 1,000 bytes.
    {
        OvZip zip((dir / "bomb.zip").wstring(), true);
        ASSERT_TRUE(zip.AddBuffer(L"z", zeros.data(), zeros.size()));
        ASSERT_TRUE(zip.Close());
    }
    std::string zip = terntest::ReadAll(dir / "bomb.zip");
    // Writes four bytes in zip's little-endian order: 1000 is 0x3e8, stored as e8 03 00 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    // The uncompressed size is recorded twice, at offset 22 of the local header and at offset 24
    // of the central directory record. Both are changed so that the two copies agree on the false
    // value.
    put32(22, 1000);
    const size_t central = zip.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    put32(central + 24, 1000);
    WriteFile(dir / "lying.zip", zip);

    // Lowers the size cap to 1 MiB and the ratio floor to 64 KiB, so 4 MiB of zeros is over the
    // limit; maxRatio keeps its default.
    TernArchiveLimits small;
    small.maxEntryBytes = 1 << 20;
    small.ratioFloorBytes = 64 << 10;
    struct Case {
        const char* archive;
        TernArchiveLimits limits;
        bool extracted;
    };
    // The zip that declares 1,000 bytes would pass a check of its headers, so refusing it requires
    // counting the bytes that really come out.
    const Case cases[] = {
        {"bomb.tar.gz", TernArchiveLimits{}, true}, // 4 MiB stays under the default floor
        {"bomb.tar.gz", small, false},
        {"bomb.zip", small, false},
        {"lying.zip", small, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // The bound depends on the size of the archive file on disk, so it is worked out
        // separately for each case.
        const uint64_t bound = c.limits.EntryBound(fs::file_size(dir / c.archive));
        TernCompression archive((dir / c.archive).wstring());
        archive.SetLimits(c.limits);
        ASSERT_TRUE(archive.OpenForRead());
        const fs::path out = dir / "out" / "z";
        EXPECT_EQ(archive.ExtractEntry(L"z", out.wstring()), c.extracted);
        // A refused entry must leave no partial file behind.
        EXPECT_EQ(fs::exists(out), c.extracted);
        if (c.extracted) {
            EXPECT_EQ(fs::file_size(out), zeros.size());
        }
        // Cleared so that the next case's existence check does not see this one's output.
        fs::remove_all(dir / "out");
        EXPECT_TRUE(archive.Close());

        bool failed = false;
        TernCompression stream((dir / c.archive).wstring());
        stream.SetLimits(c.limits);
        const uint64_t read = StreamEntry(stream, L"z", &failed);
        EXPECT_EQ(failed, !c.extracted);
        if (!c.extracted) {
            // Streaming hands out blocks before the limit is reached, so some bytes may already
            // have been delivered, but never more than the bound.
            EXPECT_LE(read, bound);
        }
    }
}

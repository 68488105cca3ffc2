/*
 * Exercises the host library from outside, through Session and the command, geometry and
 * serialization calls, partly inside this process and partly by starting the test binary or
 * ternhost as a second one. Most tests build a small document with Pages and NewRect, change it
 * through commands, and then compare values, undo steps, files or the plug-in log with fixed
 * expectations. The fixture passes the log path on through an environment variable, so it must be
 * set before a session loads plug-ins or a child process starts. Registrations in the object model
 * outlast a single test, which is why static flags guard them.
 */
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/DocumentFile.h"

#include "TempHome.h"
#include "WaitUntil.h"
#include "plugin/TestData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

using namespace host;
namespace fs = std::filesystem;

using hosttest::ITestData;

namespace {
// The offset is the plug-in ID of HostTestA.so, 0xA000, so this interface is the one that plug-in
// A adds to its classes.
constexpr InterfaceID IID_TESTDATA_A{hosttest::kTestDataIID + 0xA000};

// The build supplies the folder as a macro. Its subfolder "pair" holds HostTestA and HostTestB,
// and "dup" holds a plug-in whose IDs clash with A.
const fs::path kPlugins = TERN_TEST_PLUGINS;

// A file that cannot be opened gives an empty list and no error, so callers can poll a log that
// has not been created yet. A last line without a line end is returned too, so a poll may see a
// line that is still being written.
std::vector<std::string> ReadLines(const fs::path& f)
{
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Each test gets its own HOME and working folder and a log the plug-ins write to.
class HostTest : public ::testing::Test {
protected:
    // Runs before each test body, so sessions made there, and processes forked from there, find
    // the variable already in the environment.
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        // Only the path is set here. The file appears once a plug-in writes its first line.
        log = fs::path(home->Path().string()) / "plugin.log";
        setenv("TERN_HOST_TEST_LOG", log.c_str(), 1);
    }
    // The variable goes first, so the environment never names a log below a home that is already
    // gone.
    void TearDown() override
    {
        unsetenv("TERN_HOST_TEST_LOG");
        home.reset();
    }
    // Valid between SetUp and TearDown only, since home is null outside them. Going through a
    // string keeps this independent of the path type that TempHome returns.
    fs::path Dir() const { return fs::path(home->Path().string()); }
    std::unique_ptr<terntest::TempHome> home;
    fs::path log;
};

// The document must have at least one spread, because front() on an empty list is undefined. The
// caller gets a plain pointer and must not delete it.
Spread* FirstSpread(Database* db) { return db->Get<Spread>(GetDocument(db)->Spreads().front()); }

// Creates the rectangle through the regular command, so each call outside a sequence adds one undo
// step. It uses EXPECT because the ASSERT macros need a function returning void; if the command
// fails without setting uid, the caller gets kInvalidUID.
UID NewRect(Database* db, UID parent, PMRect r)
{
    UID uid = kInvalidUID;
    EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, parent), kSplineItemBoss, r, ItemShape::kRectangle, &uid), kSuccess);
    return uid;
}

// Fields not named here keep the defaults of DocumentSetup. Tests that check coordinates pass
// round sizes such as 600 by 800 so the expected numbers stay exact.
DocumentSetup Pages(int32_t n, double w = 595.28, double h = 841.89, bool facing = false)
{
    DocumentSetup s;
    s.pages = n;
    s.pageWidth = w;
    s.pageHeight = h;
    s.facingPages = facing;
    return s;
}

// An absolute tolerance suits coordinates that went through a rotation, where the sine and cosine
// leave tiny remainders. A NaN compares false and so counts as not near.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

} // namespace

TEST_F(HostTest, AddInsPersistentDataBlackBoxAndLayoutSurviveReopen)
{
    fs::path file = Dir() / "doc.indd";
    // Declared outside the block because it is compared with the second process's output after the
    // session has ended.
    PMRect itemBounds;
    {
        Session session;
        EXPECT_TRUE(session.LoadPlugInFolder(kPlugins / "pair").empty());
        // Fatal on purpose: without both plug-ins the interface pointers below would be null.
        ASSERT_EQ(session.PlugIns().size(), 2u);
        UIDRef docRef = session.NewDocument(Pages(3));
        Database* db = docRef.db;
        Document* doc = GetDocument(db);
        UID page2 = doc->Pages()[1];

        // The same interface is asked for on three kinds of object: the document, a page and the
        // session's workspace. All three are checked before one is dereferenced.
        InterfacePtr<ITestData> docData(docRef, IID_TESTDATA_A);
        InterfacePtr<ITestData> pageData(UIDRef(db, page2), IID_TESTDATA_A);
        InterfacePtr<ITestData> wsData(session.GetWorkspace(), IID_TESTDATA_A);
        ASSERT_TRUE(docData && pageData && wsData);
        // Not on classes it was not added to.
        EXPECT_FALSE(InterfacePtr<ITestData>(UIDRef(db, doc->Layers()[0]), IID_TESTDATA_A));
        // Each object gets its own number (41, 7, -8 and 99), so data that came back on the wrong
        // object would show. The -8 also covers the sign.
        docData->Set(41);
        pageData->Set(7);
        InterfacePtr<ITestData>(UIDRef(db, doc->Workspace()), IID_TESTDATA_A)->Set(-8);

        // The spread is taken from the page itself, so the test does not depend on how pages are
        // spread out.
        UID spread2 = db->Get<Page>(page2)->GetSpread();
        UID item = NewRect(db, spread2, {-100, -50, 20, 30});
        // The rotation makes the bounds depend on the stored matrix as well as on the stored
        // rectangle, so both must survive the reopen.
        ASSERT_EQ(LayoutCmds::TransformItems(UIDList(UIDRef(db, item)), PMMatrix::Rotation(30)), kSuccess);
        itemBounds = Geometry::SpreadBounds(db, item);
        InterfacePtr<ITestData>(UIDRef(db, item), IID_TESTDATA_A)->Set(99);
        {
            DatabaseTransaction txn(db);
            // The length is given because the data contains zero bytes, which would end a C
            // string: 4 + 4 + 3 = 11 bytes.
            doc->WriteBlackBox(0xC1A00, "\x01\0\0\0\x03\0\0\0abc", 11);
            db->Get<Page>(page2)->WriteBlackBox(5, "page", 4);
            // A box of length zero must still exist after the reopen; ReadBack asks for it with
            // HasBlackBox.
            db->Get<PageItem>(item)->WriteBlackBox(-3, "", 0);
        }
        EXPECT_TRUE(db->IsModified());
        EXPECT_TRUE(session.NeedsSaveAs(db));
        // A document that has never had a file cannot simply be saved. It reports an error of its
        // own, which tells the caller to ask for a name.
        EXPECT_EQ(session.SaveDocument(db), kNeedsSaveAsError);
        ASSERT_EQ(session.SaveDocumentAs(db, file), kSuccess);
        EXPECT_FALSE(db->IsModified());
        EXPECT_FALSE(session.NeedsSaveAs(db));
        // After this the old db pointer is dead; everything below works on the database that the
        // reopen returns.
        EXPECT_EQ(session.CloseDocument(db), kSuccess);
        EXPECT_TRUE(session.Documents().empty());

        UIDRef again = session.OpenDocument(file);
        ASSERT_FALSE(again.IsNull());
        EXPECT_EQ(InterfacePtr<ITestData>(again, IID_TESTDATA_A)->Get(), 41);
        EXPECT_EQ(GetDocument(again.db)->GetName(), L"doc.indd");
        EXPECT_EQ(session.GetFrontDocument(), again);

        // Plug-in data changed inside a command sequence is undone with it.
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        seq->SetName("Set data");
        // The change joins the open sequence, so it becomes part of the single undo step that
        // EndCommandSequence closes.
        InterfacePtr<ITestData>(again, IID_TESTDATA_A)->Set(42);
        EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
        // Index 0 is the newest step. It carries the name given to the sequence.
        EXPECT_EQ(again.db->UndoStepAt(0)->name, "Set data");
        ASSERT_EQ(again.db->Undo(), kSuccess);
        EXPECT_EQ(InterfacePtr<ITestData>(again, IID_TESTDATA_A)->Get(), 41);
        ASSERT_EQ(again.db->Redo(), kSuccess);
        EXPECT_EQ(InterfacePtr<ITestData>(again, IID_TESTDATA_A)->Get(), 42);

        // Opened as a copy or read-only, the document must be saved under another name.
        struct FlagCase {
            uint32_t flags;
            bool needsSaveAs;
            // True when the database keeps the opened path as its own file. For a copy GetFile is
            // empty and GetSourceFile holds the path instead, so the two are checked as opposites.
            bool hasOwnFile;
        } flagCases[] = {{kOpenDefault, false, true}, {kOpenCopy, true, false}, {kOpenReadOnly, true, true}};
        // The document held by again stays open with its unsaved 42. The file therefore keeps 41,
        // which the second process expects.
        for (const auto& c : flagCases) {
            UIDRef r = session.OpenDocument(file, c.flags);
            ASSERT_FALSE(r.IsNull());
            EXPECT_EQ(session.NeedsSaveAs(r.db), c.needsSaveAs) << c.flags;
            EXPECT_EQ(!r.db->GetFile().empty(), c.hasOwnFile) << c.flags;
            EXPECT_EQ(r.db->GetSourceFile().empty(), c.hasOwnFile) << c.flags;
            // Saving must agree with NeedsSaveAs: the copy and the read-only document are turned
            // down, the normally opened one is not.
            EXPECT_EQ(session.SaveDocument(r.db) == kNeedsSaveAsError, c.needsSaveAs) << c.flags;
            EXPECT_EQ(session.CloseDocument(r.db), kSuccess) << c.flags;
        }
    }
    // A fresh process reads it back.
    std::string cmd = std::string("TERN_HOST_REOPEN=") + file.string() + " " + TERN_BINARY_DIR +
                      "/bin/test_host --gtest_filter=HostReopen.ReadBack 2>&1";
    int status = 0;
    // The command ends in 2>&1, so error output lands in the same string and is shown when a check
    // fails.
    std::string out = terntest::RunCapture(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    // An exit status of 0 is not enough, since a skipped test or a filter that matches nothing
    // also ends with 0. The text proves that one test really passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    // Both processes print with the default stream format, so the bounds are compared as text with
    // six significant digits. The order left, top, right, bottom must match the line that ReadBack
    // prints.
    std::ostringstream expect;
    expect << itemBounds.left << " " << itemBounds.top << " " << itemBounds.right << " " << itemBounds.bottom;
    EXPECT_NE(out.find("bounds " + expect.str()), std::string::npos) << out;
}

// Runs only as the second process of the test above.
TEST(HostReopen, ReadBack)
{
    // The parent test sets this in the command line. In a normal run of the whole suite it is
    // absent and the test skips itself.
    const char* file = std::getenv("TERN_HOST_REOPEN");
    if (!file) GTEST_SKIP() << "run by AddInsPersistentDataBlackBoxAndLayoutSurviveReopen";
    Session session;
    ASSERT_TRUE(session.LoadPlugInFolder(kPlugins / "pair").empty());
    UIDRef ref = session.OpenDocument(file);
    ASSERT_FALSE(ref.IsNull()) << std::string(ErrorUtils::PMGetGlobalErrorString().begin(),
                                              ErrorUtils::PMGetGlobalErrorString().end());
    Database* db = ref.db;
    Document* doc = GetDocument(db);
    ASSERT_EQ(doc->PageCount(), 3);
    EXPECT_EQ(InterfacePtr<ITestData>(ref, IID_TESTDATA_A)->Get(), 41);
    EXPECT_EQ(InterfacePtr<ITestData>(UIDRef(db, doc->Workspace()), IID_TESTDATA_A)->Get(), -8);
    UID page2 = doc->Pages()[1];
    EXPECT_EQ(InterfacePtr<ITestData>(UIDRef(db, page2), IID_TESTDATA_A)->Get(), 7);
    char buf[16] = {};
    // A buffer shorter than the box gets the first 8 bytes and the call returns 8, while the
    // stored length below is still the full 11.
    EXPECT_EQ(doc->ReadBlackBox(0xC1A00, buf, 8), 8);
    EXPECT_EQ(doc->BlackBoxLength(0xC1A00), 11);
    // Here the buffer is larger than the box, and the return value is the number of bytes stored,
    // 4.
    EXPECT_EQ(db->Get<Page>(page2)->ReadBlackBox(5, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "page");
    // The UID of the item is not handed over, so the item is found by its place: the only child in
    // the spread's part of the first document layer.
    Spread* sp = db->Get<Spread>(db->Get<Page>(page2)->GetSpread());
    UID layer = sp->LayerFor(doc->Layers()[0]);
    ASSERT_EQ(db->Get<SpreadLayer>(layer)->ChildCount(), 1);
    UID item = db->Get<SpreadLayer>(layer)->ChildUID(0);
    // The empty box written under -3 counts as present even though it holds no bytes.
    EXPECT_TRUE(db->Get<PageItem>(item)->HasBlackBox(-3));
    EXPECT_EQ(InterfacePtr<ITestData>(UIDRef(db, item), IID_TESTDATA_A)->Get(), 99);
    EXPECT_EQ(Geometry::OwnerPage(db, item), page2);
    PMRect b = Geometry::SpreadBounds(db, item);
    // The parent process searches for this line, so its wording and the order of the numbers are
    // part of the check.
    std::cout << "bounds " << b.left << " " << b.top << " " << b.right << " " << b.bottom << std::endl;
}

// Blocks written in place and texts written in blocks give the bytes of the value-by-value
// forms, and read back.
TEST(HostStreamTest, InPlaceBlocksAndBlockTextsKeepTheStoredBytes)
{
    std::wstring longText;
    // Every third character lies above 0xFFFF (0x1F600 for i = 0), the others are letters ('b' for
    // i = 1). This relies on a wchar_t wide enough to hold such a code in one unit.
    for (int i = 0; i < 700; ++i) longText += static_cast<wchar_t>(i % 3 == 0 ? 0x1F600 + i : L'a' + i % 26);
    // The lengths 0, 1, 256 and 700 cover the empty text, a single character and longer runs.
    for (const std::wstring& text : {std::wstring(), std::wstring(L"x"), std::wstring(256, L'q'), longText}) {
        HostStream inPlace, reference;
        // The Xfer calls both write and read, depending on the stream, so they take a non-const
        // reference. The loop's text is const and has to be copied.
        std::wstring t = text;
        // The returned position must be handed to EndBlock, after everything that belongs to the
        // block has been written.
        size_t at = inPlace.BeginBlock();
        inPlace.XferWString(t);
        // A value behind the text shows that writing goes on at the right place. Its eight bytes
        // all differ, so a shift would be seen.
        uint64_t tail = 0x0102030405060708ULL;
        inPlace.XferInt(tail);
        inPlace.EndBlock(at);

        // The reference is built value by value: the count, one 32-bit number per character, and
        // the tail. For "x" that is 4 + 4 + 8 = 16 bytes, which XferBytes then stores as one
        // block.
        HostStream inner;
        uint32_t n = static_cast<uint32_t>(text.size());
        inner.XferInt(n);
        for (wchar_t c : text) {
            uint32_t u = static_cast<uint32_t>(c);
            inner.XferInt(u);
        }
        inner.XferInt(tail);
        std::vector<uint8_t> block = inner.TakeBuffer();
        reference.XferBytes(block);
        ASSERT_EQ(inPlace.Buffer(), reference.Buffer()) << text.size();

        // A stream made from bytes reads, one made without them writes. The same XferWString call
        // therefore fills back here.
        HostStream in(inPlace.Buffer());
        std::vector<uint8_t> read;
        in.XferBytes(read);
        HostStream inner2(read);
        std::wstring back;
        inner2.XferWString(back);
        EXPECT_EQ(back, text);
        // Exactly the tail is left, so reading the text took neither too few nor too many bytes.
        EXPECT_EQ(inner2.Remaining(), sizeof tail);
    }
    std::string narrow = "narrow text", back;
    HostStream out;
    out.XferString(narrow);
    HostStream in(out.Buffer());
    in.XferString(back);
    EXPECT_EQ(back, narrow);
    // A 32-bit length and then the characters, with no terminator: 4 + 11 = 15 bytes.
    EXPECT_EQ(out.Size(), sizeof(uint32_t) + narrow.size());
}

TEST_F(HostTest, CorruptNewerAndUnknownFilesAreRefused)
{
    Session session;
    UIDRef ref = session.NewDocument(Pages(2));
    fs::path good = Dir() / "good.indd";
    ASSERT_EQ(session.SaveDocumentAs(ref.db, good), kSuccess);
    std::vector<uint8_t> bytes = DocumentFile::Serialize(ref.db);
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before its path is returned.
    auto write = [&](const std::string& name, std::vector<uint8_t> b) {
        std::ofstream(Dir() / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                            static_cast<std::streamsize>(b.size()));
        return Dir() / name;
    };
    auto flipped = bytes;
    // One changed bit in the middle of the data, with the stored checksum left as it was.
    flipped[bytes.size() / 2] ^= 0x40;
    auto newer = bytes;
    // Byte 8 lies in the 24-byte header, which the checksum does not cover. The file is thus
    // intact apart from its version and must give the version error, not the one for damage.
    newer[8] = DocumentFile::kFormatVersion + 1;
    auto truncated = std::vector<uint8_t>(bytes.begin(), bytes.end() - 10);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        ErrorCode code;
    } cases[] = {{"flipped.indd", flipped, kCorruptDocumentError},
                 {"newer.indd", newer, kNewerDocumentVersionError},
                 {"truncated.indd", truncated, kCorruptDocumentError},
                 {"text.indd", {'h', 'e', 'l', 'l', 'o'}, kCorruptDocumentError}};
    for (const auto& c : cases) {
        // Counted anew for each case: a refused file must not leave a half-opened document in the
        // session.
        size_t before = session.Documents().size();
        EXPECT_TRUE(session.OpenDocument(write(c.name, c.bytes)).IsNull()) << c.name;
        // The error code and text are global, so they are read right after the call that sets
        // them.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.code) << c.name;
        EXPECT_FALSE(ErrorUtils::PMGetGlobalErrorString().empty()) << c.name;
        EXPECT_EQ(session.Documents().size(), before) << c.name;
    }
    // A missing file or a folder is no document (and reading a folder never throws).
    for (const std::filesystem::path& notFile : {Dir() / "missing.indd", Dir()}) {
        EXPECT_TRUE(session.OpenDocument(notFile).IsNull()) << notFile;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFileNotFoundError) << notFile;
    }
    // The untouched file still opens, so the four refusals and the two missing files have not left
    // the session in a bad state.
    EXPECT_FALSE(session.OpenDocument(good).IsNull());
}

// A document file over the size limit is refused before any of it is read, with both
// sizes in the reason; one at the limit opens. The default limit is 2 GiB.
TEST_F(HostTest, DocumentOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    // The limit belongs to the process, not to the session. The destructor puts the default back
    // even when an ASSERT leaves the test early, so that later tests can open their files.
    struct RestoreLimit {
        ~RestoreLimit() { DocumentFile::SetMaxFileSize(DocumentFile::kDefaultMaxFileSize); }
    } restore;
    Session session;
    const fs::path good = Dir() / "good.indd";
    const UIDRef made = session.NewDocument(Pages(1));
    ASSERT_EQ(session.SaveDocumentAs(made.db, good), kSuccess);
    // Closed now because the loop expects the session to have no documents after a refusal.
    ASSERT_EQ(session.CloseDocument(made.db), kSuccess);
    // The exact file size serves as the bound in two cases: a limit of size opens the file, a
    // limit of size - 1 refuses it.
    const uint64_t size = fs::file_size(good);
    // Sparse: no disk used; reading it would cost over 2 GB of memory.
    const fs::path huge = Dir() / "huge.indd";
    {
        int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Sets the length to one byte over the default limit without writing data, so the smallest
        // size that must be refused is what gets tested.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(DocumentFile::kDefaultMaxFileSize + 1)), 0);
        ::close(fd);
    }
    // Checked before the loop changes the limit, so it also shows that the default was in force
    // until now.
    EXPECT_EQ(DocumentFile::MaxFileSize(), DocumentFile::kDefaultMaxFileSize);
    struct Case {
        fs::path file;
        uint64_t limit;
        bool opens;
    } cases[] = {{huge, DocumentFile::kDefaultMaxFileSize, false}, {good, size, true}, {good, size - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " limit " + std::to_string(c.limit));
        DocumentFile::SetMaxFileSize(c.limit);
        UIDRef ref = session.OpenDocument(c.file);
        EXPECT_EQ(!ref.IsNull(), c.opens);
        if (c.opens) {
            // Each case starts with no open documents; otherwise the emptiness check of the next
            // refusal would fail.
            EXPECT_EQ(session.CloseDocument(ref.db), kSuccess);
            continue;
        }
        // Too large is reported as a file error, not as damage, because the content has not been
        // looked at.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFileIOError);
        const std::wstring error = ErrorUtils::PMGetGlobalErrorString();
        EXPECT_NE(error.find(L"too large"), std::wstring::npos);
        EXPECT_NE(error.find(L"the limit is " + std::to_wstring(c.limit) + L" bytes"), std::wstring::npos);
        EXPECT_TRUE(session.Documents().empty());
    }
}

// Damaged content behind an intact checksum is refused too, never half-read.
// Blocks are read in place from the file's bytes: a block of several megabytes comes back
// whole, a second save gives the file's bytes, and a block longer than the data is refused.
TEST_F(HostTest, LargeBlockReadInPlaceKeepsTheFileBytes)
{
    const fs::path file = Dir() / "large.indd";
    // Over kLargeBufferBytes: the file's buffer and the block's copy are large buffers.
    std::vector<uint8_t> block((5u << 20) + 3);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    uint32_t seed = 7;
    // The multiplication wraps at 32 bits, which is well defined for unsigned numbers. The top
    // byte is used because the low bits of such a generator repeat after a short period.
    for (uint8_t& b : block) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    Session session;
    UIDRef ref = session.NewDocument(Pages(1));
    {
        DatabaseTransaction txn(ref.db);
        GetDocument(ref.db)->WriteBlackBox(9, block.data(), static_cast<int32_t>(block.size()));
        // A small box next to the big one shows that the reader finds the right place again after
        // the large block.
        GetDocument(ref.db)->WriteBlackBox(10, "tail", 4);
    }
    ASSERT_EQ(session.SaveDocumentAs(ref.db, file), kSuccess);
    ASSERT_EQ(session.CloseDocument(ref.db), kSuccess);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep the compiler from taking the line as a function declaration.
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    DocumentFile::FileBytes bytes;
    std::wstring error;
    ErrorCode code = kSuccess;
    ASSERT_TRUE(DocumentFile::ReadFile(file, bytes, error, code));
    ASSERT_EQ(std::vector<uint8_t>(bytes.data.get(), bytes.data.get() + bytes.size), stored);
    // Works without a session: the bytes from ReadFile are turned straight into a database that
    // this test owns.
    std::unique_ptr<Database> db = DocumentFile::Deserialize(bytes, error, code);
    ASSERT_NE(db, nullptr) << std::string(error.begin(), error.end());
    bytes = {}; // the blocks read must not point into the file's buffer
    std::vector<uint8_t> back(block.size());
    ASSERT_EQ(GetDocument(db.get())->ReadBlackBox(9, back.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(block.size()));
    EXPECT_TRUE(back == block);
    char tail[4] = {};
    EXPECT_EQ(GetDocument(db.get())->ReadBlackBox(10, tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
    // Serializing what was read gives the stored bytes again, so the read lost nothing and the
    // output depends on the content alone.
    EXPECT_TRUE(DocumentFile::Serialize(db.get()) == stored);
    // Cut short, the file is read and refused as damaged.
    fs::resize_file(file, stored.size() - 1000);
    // Reading the shortened file succeeds because ReadFile only fetches bytes. The damage is found
    // by Deserialize.
    ASSERT_TRUE(DocumentFile::ReadFile(file, bytes, error, code));
    EXPECT_EQ(DocumentFile::Deserialize(bytes, error, code), nullptr);
    EXPECT_EQ(code, kCorruptDocumentError);

    // In the first case the prefix, low byte first, promises 4 bytes and only 3 follow. In the
    // second the data ends inside the prefix itself.
    for (const std::vector<uint8_t>& truncated :
         {std::vector<uint8_t>{4, 0, 0, 0, 1, 2, 3}, std::vector<uint8_t>{1, 0}}) {
        HostStream s(truncated);
        EXPECT_THROW(s.ReadBlock(), StreamError);
        // A second stream starts at the beginning again, since the first one has already failed
        // partway through.
        HostStream t(truncated);
        std::string text;
        EXPECT_THROW(t.XferString(text), StreamError);
    }
}

TEST(LargeBufferTest, BuffersOfEverySizeHoldTheirBytes)
{
    // Takes in the empty size, both sides of the large-buffer bound, the bound itself, and a size
    // that is no multiple of a page.
    for (size_t size : {size_t{0}, size_t{1}, kLargeBufferBytes - 1, kLargeBufferBytes, kLargeBufferBytes + 1,
                        (size_t{9} << 20) + 5}) {
        auto* data = static_cast<uint8_t*>(AllocateLargeBuffer(size));
        ASSERT_NE(data, nullptr);
        // From the bound upwards the address must be a multiple of 2 MiB. Smaller buffers promise
        // no such alignment here.
        if (size >= kLargeBufferBytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % (size_t{2} << 20), 0u) << size;
        }
        // Writes the full length, so a buffer that came back too short has a chance to fail here.
        std::memset(data, 0x5A, size);
        // With size 0 the index size - 1 would wrap round to a huge number.
        if (size) {
            EXPECT_EQ(data[size - 1], 0x5A);
        }
        // The size is passed back with the pointer and must be the one given at allocation.
        FreeLargeBuffer(data, size);
    }
    // Stored bytes across the bound: copied, moved and replaced whole.
    std::vector<uint8_t> source(kLargeBufferBytes + 17);
    // Because 31 is odd, 256 neighbouring bytes all differ (0, 31, 62 and so on, wrapping at 256).
    // A copy that is off by one byte cannot match.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31);
    // Sizes are compared first, and memcmp is skipped for an empty range, whose pointer may be
    // null.
    auto holds = [](const LargeBytes& bytes, std::span<const uint8_t> expected) {
        return bytes.size() == expected.size() &&
               (expected.empty() || std::memcmp(bytes.data(), expected.data(), expected.size()) == 0);
    };
    for (size_t size : {size_t{0}, size_t{5}, source.size()}) {
        LargeBytes bytes;
        bytes.assign(source.data(), size);
        const std::span<const uint8_t> expected(source.data(), size);
        LargeBytes copy = bytes;
        EXPECT_TRUE(holds(copy, expected)) << size;
        LargeBytes moved = std::move(copy);
        // Looking at copy after the move is intended: a moved-from LargeBytes must report size 0.
        EXPECT_TRUE(holds(moved, expected) && copy.size() == 0) << size;
        // Replaces the content with three bytes starting at the second one, which for the biggest
        // case goes from a large buffer to a small one. The first object, bytes, must keep its own
        // content throughout.
        moved.assign(source.data() + 1, 3);
        EXPECT_TRUE(holds(moved, std::span<const uint8_t>(source.data() + 1, 3)) && holds(bytes, expected)) << size;
    }
}

TEST_F(HostTest, MutatedDocumentsAreRefusedOrReadWhole)
{
    Session session;
    UIDRef ref = session.NewDocument(Pages(3));
    Database* db = ref.db;
    // Two items, a group around them and a black box give the stored file parents, children and
    // free-form data that the changes below can hit.
    UID a = NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 10, 10});
    UID b = NewRect(db, FirstSpread(db)->GetUID(), {20, 0, 30, 10});
    UIDList pair(db);
    pair.push_back(a);
    pair.push_back(b);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(pair, &group), kSuccess);
    GetDocument(db)->WriteBlackBox(1, "abcdef", 6);
    EXPECT_TRUE(IsHierarchyConsistent(db));
    const std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
    // The first 24 bytes are left out of the random changes. Bytes 20 to 23 in them hold the
    // checksum of everything after the header.
    const size_t header = 24;
    // With a fixed seed the 400 damaged files are the same in each run.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int refused = 0;
    for (int k = 0; k < 400; ++k) {
        std::vector<uint8_t> m = bytes;
        // Changes one to four bytes, since 1 + k % 4 is 1 for k = 0 and 4 for k = 3. The XOR value
        // runs from 1 to 255 and is never 0, so each hit really alters its byte.
        for (int n = 0; n < 1 + k % 4; ++n) m[header + next() % (m.size() - header)] ^= static_cast<uint8_t>(1 + next() % 255);
        // The checksum is worked out again over the damaged data. Otherwise all files would be
        // turned away by the checksum and the reader's own checks would never be reached.
        uint32_t crc = static_cast<uint32_t>(crc32(0, m.data() + header, static_cast<uInt>(m.size() - header)));
        // Stores the checksum low byte first, at offsets 20 to 23.
        for (int i = 0; i < 4; ++i) m[20 + i] = static_cast<uint8_t>(crc >> (8 * i));
        std::wstring error;
        ErrorCode code = kSuccess;
        std::unique_ptr<Database> opened = DocumentFile::Deserialize(m, error, code);
        // Both outcomes are allowed, but a refusal must come with an error code and a text.
        if (!opened) {
            ++refused;
            EXPECT_NE(code, kSuccess);
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Whatever was read can be walked without harm.
        Document* doc = GetDocument(opened.get());
        ASSERT_TRUE(doc);
        // The results are thrown away. These calls are there to show a crash, an exception or an
        // endless walk on odd but accepted data.
        for (UID p : doc->Pages()) (void)Geometry::SpreadBounds(opened.get(), p);
        for (UID uid : opened->AllUIDs()) {
            (void)Geometry::InnerToPasteboard(opened.get(), uid);
            (void)Geometry::OwnerPage(opened.get(), uid);
            // Get gives null for an object that is not of the asked type, so each UID can be
            // tried.
            if (auto* o = opened->Get<ModelObject>(uid)) {
                (void)o->Root();
                (void)o->InnerBounds();
            }
        }
    }
    // If nothing were refused, the changes would not be reaching the reader's checks and the loop
    // would prove little.
    EXPECT_GT(refused, 0);

    // A group that holds itself would send every walk round in circles.
    db->Get<PageItem>(group)->InsertChild(group, -1);
    // The link is made in both directions, as child and as parent, so walks downwards and upwards
    // would both loop.
    db->Get<PageItem>(group)->SetParent(group);
    EXPECT_FALSE(IsHierarchyConsistent(db));
    std::wstring error;
    ErrorCode code = kSuccess;
    // Serialize writes the looped hierarchy with a fresh checksum, so the refusal must come from
    // looking at the hierarchy, not from the checksum.
    EXPECT_FALSE(DocumentFile::Deserialize(DocumentFile::Serialize(db), error, code));
    EXPECT_EQ(code, kCorruptDocumentError);
}

TEST_F(HostTest, DocumentSavedWithPlugInDataNeedsThatPlugIn)
{
    fs::path file = Dir() / "withdata.indd";
    {
        // This session ends with the block, before the one without plug-ins is created.
        Session session;
        ASSERT_TRUE(session.LoadPlugInFolder(kPlugins / "pair").empty());
        UIDRef ref = session.NewDocument();
        // Gives the document real plug-in data, so that the file depends on the plug-in.
        InterfacePtr<ITestData>(ref, IID_TESTDATA_A)->Set(3);
        ASSERT_EQ(session.SaveDocumentAs(ref.db, file), kSuccess);
    }
    // No plug-ins are loaded here, so the data stored under A's interface has no code to read it.
    Session bare;
    EXPECT_TRUE(bare.OpenDocument(file).IsNull());
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kMissingPlugInError);
    // To be looked at, it opens without that data, and only read-only.
    UIDRef looked = bare.OpenDocument(file, kOpenSkipMissingPlugInData);
    ASSERT_FALSE(looked.IsNull());
    EXPECT_TRUE(bare.IsReadOnly(looked.db));
    // The rest of the document is there: NewDocument without a setup makes one page.
    EXPECT_EQ(GetDocument(looked.db)->Pages().size(), 1u);
}

TEST_F(HostTest, SecondRegistrationOfAnIdIsReportedAndRefused)
{
    Session session;
    std::string error;
    ASSERT_TRUE(session.LoadPlugIn(kPlugins / "pair" / "HostTestA.so", error)) << error;
    // This plug-in brings an implementation ID that A already holds, 0xA001. The error text must
    // name the ID so that the clash can be found.
    EXPECT_FALSE(session.LoadPlugIn(kPlugins / "dup" / "HostTestDup.so", error));
    EXPECT_NE(error.find("0xA001"), std::string::npos) << error;
    EXPECT_NE(error.find("registered twice"), std::string::npos) << error;
    // Nothing of the refused plug-in stays registered; A is intact.
    EXPECT_FALSE(GetObjectModel().IsClassRegistered(ClassID(0xC010)));
    // Checks both sides: the disputed ID still belongs to A, while the refused plug-in's own
    // implementation, 0xC001, is gone again.
    EXPECT_TRUE(GetObjectModel().FindImplementation(ImplementationID(0xA001)));
    EXPECT_FALSE(GetObjectModel().FindImplementation(ImplementationID(0xC001)));
    EXPECT_EQ(session.PlugIns().size(), 1u);
    // The same plug-in twice: its plug-in ID is taken.
    EXPECT_FALSE(session.LoadPlugIn(kPlugins / "pair" / "HostTestA.so", error));
    // Loading A again is stopped by its plug-in ID, so the message differs from the one about an
    // implementation ID above.
    EXPECT_NE(error.find("plug-in ID 0xA000 is registered twice"), std::string::npos) << error;
    EXPECT_EQ(session.PlugIns().front().id, PluginID(0xA000));
    EXPECT_EQ(session.GetPlugInFile(PluginID(0xA000)).filename(), "HostTestA.so");
}

TEST_F(HostTest, ServicesRespondersAndIdleTasksRunInOrder)
{
    // Time moves only through Advance, which makes the idle runs predictable. The clock is
    // declared before the session and outlives it.
    ManualClock clock;
    {
        Session session(&clock);
        EXPECT_TRUE(session.LoadPlugInFolder(kPlugins / "pair").empty());
        session.Startup();
        session.Loop().RunUntilIdle();
        // Splits one second into 999 ms and 1 ms. The loop runs three times after the start-up,
        // yet only two idle lines are expected in the log.
        clock.Advance(999);
        session.Loop().RunUntilIdle();
        clock.Advance(1);
        session.Loop().RunUntilIdle();
        UIDRef ref = session.NewDocument();
        ASSERT_EQ(session.SaveDocumentAs(ref.db, Dir() / "x.indd"), kSuccess);
        // Changes the document after its first save, so the second save goes through SaveDocument
        // with something new to write.
        GetDocument(ref.db)->SetName(L"changed");
        ASSERT_EQ(session.SaveDocument(ref.db), kSuccess);
        ASSERT_EQ(session.CloseDocument(ref.db), kSuccess);
        ASSERT_FALSE(session.OpenDocument(Dir() / "x.indd").IsNull());
        session.Quit();
    }
    // Read after the session has been destroyed, so the shut-down lines are included.
    std::vector<std::string> lines = ReadLines(log);
    // Keeps the lines of plug-in A only and cuts off the ten characters of "HostTestA:".
    std::vector<std::string> a;
    for (auto& l : lines)
        if (l.rfind("HostTestA:", 0) == 0) a.push_back(l.substr(10));
    // The whole list is compared, so a missing, extra or misplaced line fails. The signals stand
    // in the order in which the session calls above caused them.
    std::vector<std::string> expected = {"load:HostTestA.so", "startup", "idle", "idle",
                                         "signal:0xE0C:1",    "signal:0xE13:1", "signal:0xE10:1",
                                         "signal:0xE11:1",    "signal:0xE19:1", "signal:0xE1A:0",
                                         "signal:0xE0F:1",    "signal:0xE19:1", "signal:0xE1A:0",
                                         "shutdown"};
    EXPECT_EQ(a, expected);
    // Start-up in load order, shut-down in reverse.
    auto pos = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    // Positions are taken from the full log, where the lines of both plug-ins are interleaved in
    // the order they were written.
    EXPECT_LT(pos("HostTestA:startup"), pos("HostTestB:startup"));
    EXPECT_LT(pos("HostTestB:shutdown"), pos("HostTestA:shutdown"));
}

namespace {
// Records what an observer sees.
struct Seen {
    ClassID change;
    InterfaceID protocol;
    // Copied at the moment of the call, because the command goes on changing its state; this is
    // how the calls before and after the work are told apart.
    ICommand::CommandState state;
    UIDList items;
};
// Stores each call in plain vectors, which the test clears between its parts.
class RecordingObserver : public CObserver {
public:
    using CObserver::CObserver;
    void Update(ClassID change, Subject*, InterfaceID protocol, void* by) override
    {
        // The sender must pass an ICommand here. The one ModelChange call in the test that passes
        // null uses an interface attached for lazy delivery only, so it does not arrive in this
        // method.
        auto* cmd = static_cast<ICommand*>(by);
        seen.push_back({change, protocol, cmd->GetCommandState(), cmd->GetItemList()});
    }
    // Only declared here, since its body needs TaggedLazy, which is defined further down.
    void LazyUpdate(Subject*, InterfaceID protocol, const LazyNotificationData* data) override;
    std::vector<Seen> seen;
    std::vector<InterfaceID> lazy;
    std::vector<std::string> lazyData;
};
// Lazy data that says how each delivered copy was made.
struct TaggedLazy : LazyNotificationData {
    std::string tag;
    explicit TaggedLazy(std::string t) : tag(std::move(t)) {}
    // Hands out a new object that the receiver of the copy owns. The suffix is added to this
    // object's own tag, so copies taken from the same original do not pile up suffixes.
    LazyNotificationData* Clone(bool undoing) const override { return new TaggedLazy(tag + (undoing ? ":undo" : ":copy")); }
};
void RecordingObserver::LazyUpdate(Subject*, InterfaceID protocol, const LazyNotificationData* data)
{
    // The interface is noted for each delivery, while the tag is noted only when data came along;
    // plain lazy notifications carry none.
    lazy.push_back(protocol);
    if (data) lazyData.push_back(static_cast<const TaggedLazy*>(data)->tag);
}
// Registers the observer class on the first call only, because a second registration of the same
// ID is refused, and then makes a new object on each call.
ObjRef<HostObject> MakeObserverBoss()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Creation and deletion convert through IObserver in mirrored order. A different path
        // could give a wrong address for a class that has more than one base.
        GetObjectModel().RegisterImplementation(
            {ImplementationID(0xF0001), [](HostObject* b) -> IPMUnknown* { return static_cast<IObserver*>(new RecordingObserver(b)); },
             [](IPMUnknown* p) { delete static_cast<RecordingObserver*>(static_cast<IObserver*>(p)); }, nullptr, nullptr,
             PluginID()});
        GetObjectModel().RegisterClass({ClassID(0xF0010), ClassID(), {{IID_IOBSERVER, ImplementationID(0xF0001)}}});
    }
    return GetObjectModel().CreateObject(ClassID(0xF0010));
}
} // namespace

TEST_F(HostTest, ObserversSeeBeforeAndAfterAndLazyOncePerBatch)
{
    Session session;
    UIDRef ref = session.NewDocument(Pages(2));
    Database* db = ref.db;
    ObjRef<HostObject> boss = MakeObserverBoss();
    InterfacePtr<IObserver> obs(boss.get(), IID_IOBSERVER);
    // The cast holds because the class made above supplies RecordingObserver for IID_IOBSERVER.
    auto* rec = static_cast<RecordingObserver*>(obs.get());
    Subject* subject = GetDocument(db)->GetSubject();
    subject->AttachObserver(obs.get(), IID_IDOCUMENT_COMMANDS, InterfaceID(0x55));
    // Attached for both kinds, so a change to page items arrives at once and again later, through
    // the loop.
    subject->AttachObserver(obs.get(), IID_IPAGEITEM_CHANGES, InterfaceID(0x55), AttachKind::kRegularAndLazy);

    UID item = NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 10, 10});
    // Two interfaces, each told before and after the command, make four calls.
    ASSERT_EQ(rec->seen.size(), 4u);
    EXPECT_EQ(rec->seen[0].change, kNewPageItemCmdBoss);
    EXPECT_EQ(rec->seen[0].state, ICommand::kNotDone);
    // The same command reports under another change ID here: observers of page items are told what
    // happened, observers of document commands which command ran.
    EXPECT_EQ(rec->seen[1].change, kItemsCreatedChange);
    EXPECT_EQ(rec->seen[1].protocol, IID_IPAGEITEM_CHANGES);
    EXPECT_EQ(rec->seen[3].state, ICommand::kDone);
    // By the time of the last call the new item is in the command's list.
    EXPECT_EQ(rec->seen[3].items, UIDList(UIDRef(db, item)));

    rec->seen.clear();
    UIDList items(UIDRef(db, item));
    ASSERT_EQ(LayoutCmds::DeleteItems(items), kSuccess);
    std::vector<std::pair<uint32_t, int>> got;
    // Reduced to number pairs, so that the nesting can be compared as one list.
    for (auto& s : rec->seen) got.emplace_back(s.change.value, s.state);
    // The delete command wraps the per-item delete, both seen before and after.
    std::vector<std::pair<uint32_t, int>> want = {{0xF02, 0}, {0xF03, 0}, {0xF03, 2}, {0xF02, 2}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(rec->seen[1].items, items);

    // Three creations in one sequence: one lazy notification.
    session.Loop().RunUntilIdle();
    // The loop has just delivered what was pending from the creation and the deletion. Clearing
    // afterwards leaves the list to the sequence alone.
    rec->lazy.clear();
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    for (int k = 0; k < 3; ++k) NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 5, 5});
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    // Ending the sequence does not deliver lazy notifications yet; they wait for the loop.
    EXPECT_TRUE(rec->lazy.empty());
    session.Loop().RunUntilIdle();
    EXPECT_EQ(rec->lazy, std::vector<InterfaceID>{IID_IPAGEITEM_CHANGES});
    EXPECT_EQ(db->CountUndoSteps(), 3); // create, delete, the sequence

    // Lazy data is copied for each delivery and delivered again after undo and redo.
    constexpr InterfaceID kCustom{0xC1A3B};
    subject->AttachObserver(obs.get(), kCustom, InterfaceID(0x55), AttachKind::kLazy);
    seq = CmdUtils::BeginCommandSequence();
    NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 5, 5});
    // Sent inside the sequence, so the lazy data belongs to that undo step and is delivered again
    // when the step is undone or redone.
    subject->ModelChange(ClassID(0xC1A56), kCustom, nullptr, std::make_shared<TaggedLazy>("placed"));
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    session.Loop().RunUntilIdle();
    ASSERT_EQ(db->Undo(), kSuccess);
    session.Loop().RunUntilIdle();
    ASSERT_EQ(db->Redo(), kSuccess);
    session.Loop().RunUntilIdle();
    // The three entries come from the sequence, the undo and the redo. Each is copied from the
    // original, so there is no "placed:copy:undo".
    EXPECT_EQ(rec->lazyData, (std::vector<std::string>{"placed:copy", "placed:undo", "placed:copy"}));
    subject->DetachObserver(obs.get(), kCustom, InterfaceID(0x55), AttachKind::kLazy);

    // A disabled observer hears nothing; a detached one neither.
    rec->seen.clear();
    rec->SetEnabled(false);
    NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 5, 5});
    EXPECT_TRUE(rec->seen.empty());
    rec->SetEnabled(true);
    subject->DetachObserver(obs.get(), IID_IDOCUMENT_COMMANDS, InterfaceID(0x55));
    EXPECT_FALSE(subject->IsAttached(obs.get(), IID_IDOCUMENT_COMMANDS, InterfaceID(0x55)));
    // The observer is still attached for page item changes at this point, and closing must cope
    // with that.
    EXPECT_EQ(session.CloseDocument(db), kSuccess);
}

TEST_F(HostTest, DatabaseObserversSeeCreationChangesAndDeletion)
{
    Session session;
    std::string error;
    ASSERT_TRUE(session.LoadPlugIn(kPlugins / "pair" / "HostTestA.so", error)) << error;
    UIDRef ref = session.NewDocument(Pages(1));
    Database* db = ref.db;
    struct Observer : CPMUnknown<IDatabaseObserver> {
        using CPMUnknown::CPMUnknown;
        // Notes which implementation is about to change. An ID of 0 stands for the object itself,
        // a plug-in's ID for data added to it.
        void Changing(Database*, UID uid, ClassID cls, ImplementationID impl) override
        {
            events.push_back({'c', uid, cls.value, impl.value});
        }
        // The implementation ID is left out here and stored as 0, so the expected events need not
        // name it.
        void Created(Database*, UID uid, ClassID cls, ImplementationID) override { events.push_back({'n', uid, cls.value, 0}); }
        void Deleting(Database*, UID uid, ClassID cls, ImplementationID) override { events.push_back({'d', uid, cls.value, 0}); }
        struct Event {
            char kind;
            UID uid;
            uint32_t cls, impl;
            // Compares all four fields, which lets whole event lists be checked at once.
            bool operator==(const Event&) const = default;
        };
        std::vector<Event> events;
    };
    HostObject boss(ClassID(1));
    // The object lives on the stack, so the test holds a reference of its own on it.
    boss.AddRef();
    Observer obs(&boss);
    db->AddObserver(&obs);
    UID item = NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 10, 10});
    ASSERT_FALSE(obs.events.empty());
    // Only the first event is fixed; creating an item may also report other objects, such as its
    // parent.
    EXPECT_EQ(obs.events.front(), (Observer::Event{'n', item, 0x6201, 0}));
    obs.events.clear();
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, item)), {1, 1}), kSuccess);
    // A move gives exactly one event, for the moved item and no one else.
    EXPECT_EQ(obs.events, (std::vector<Observer::Event>{{'c', item, 0x6201, 0}}));
    obs.events.clear();
    InterfacePtr<ITestData>(UIDRef(db, item), IID_TESTDATA_A)->Set(5);
    // Plug-in data reports the same item and class as the move, but with the plug-in's
    // implementation ID 0xA001.
    EXPECT_EQ(obs.events, (std::vector<Observer::Event>{{'c', item, 0x6201, 0xA001}}));
    obs.events.clear();
    ASSERT_EQ(db->Undo(), kSuccess);
    // Undo restores the old value without calling this observer, so an observer that keeps its own
    // copy is not told about it here.
    EXPECT_TRUE(obs.events.empty());
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, item))), kSuccess);
    // Searched for rather than compared, because a deletion may report further objects.
    EXPECT_NE(std::find(obs.events.begin(), obs.events.end(), Observer::Event{'d', item, 0x6201, 0}), obs.events.end());
    // Must happen while obs is still alive. The rectangle created below shows that nothing arrives
    // any more.
    db->RemoveObserver(&obs);
    obs.events.clear();
    NewRect(db, FirstSpread(db)->GetUID(), {0, 0, 10, 10});
    EXPECT_TRUE(obs.events.empty());
}

// Children lists of a layer and a group, through inserts and removals at several places,
// each step undone and redone: every list comes back in its order.
TEST_F(HostTest, ChildOrderComesBackThroughUndoAndRedo)
{
    Session session;
    Database* db = session.NewDocument(Pages(1)).db;
    const UID spread = FirstSpread(db)->GetUID();
    std::vector<UID> r;
    for (int i = 0; i < 5; ++i) r.push_back(NewRect(db, spread, {10.0 * i, 0, 10.0 * i + 5, 5}));
    // The rectangles were all made on the same spread, so the layer of the first serves for all of
    // them.
    const UID layer = db->Get<PageItem>(r[0])->Parent();
    UID group = kInvalidUID;
    // Adds the group's list only while the group exists. The number of lists thus tells whether
    // undo has removed the group again.
    auto lists = [&] {
        std::vector<std::vector<UID>> out{db->Get<ModelObject>(layer)->Children()};
        if (auto* g = db->Get<ModelObject>(group)) out.push_back(g->Children());
        return out;
    };
    // Entry 0 is the state before the first step, so undoing step i must give entry i - 1.
    std::vector<std::vector<std::vector<UID>>> states{lists()};
    // The command runs while the argument is being worked out, so lists() already sees its result.
    // Each call must leave exactly one undo step, or the loops below get out of line.
    auto step = [&](ErrorCode err) {
        ASSERT_EQ(err, kSuccess);
        states.push_back(lists());
    };
    step(LayoutCmds::DeleteItems(UIDList(UIDRef(db, r[2]))));                 // from the middle
    step(LayoutCmds::DeleteItems(UIDList(UIDRef(db, r[0]))));                 // the first
    // The members are listed out of their stacking order, r[4] before r[1].
    UIDList members(db);
    members.push_back(r[4]);
    members.push_back(r[1]);
    step(LayoutCmds::GroupItems(members, &group));                            // out of the layer, into a group
    step(NewRect(db, spread, {0, 20, 5, 25}) != kInvalidUID ? kSuccess : kFailure); // at the end
    step(LayoutCmds::DeleteItems(UIDList(UIDRef(db, r[1]))));                 // out of the group
    step(LayoutCmds::Arrange(UIDRef(db, r[3]), 0));                           // to a given index
    step(LayoutCmds::Arrange(UIDRef(db, group), 1));
    // Goes back through the seven steps, from the last state to the first, comparing after each
    // single undo.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_EQ(db->Undo(), kSuccess);
        EXPECT_EQ(lists(), states[i - 1]) << "after undoing step " << i;
    }
    // The same way forwards. The second pass would fail if an undo had left a list right to look
    // at but its redo data wrong.
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(db->Redo(), kSuccess);
        EXPECT_EQ(lists(), states[i]) << "after redoing step " << i;
    }
}

TEST_F(HostTest, UndoRedoRestoreLayoutAndFailuresLeaveNothing)
{
    Session session;
    UIDRef ref = session.NewDocument(Pages(2));
    Database* db = ref.db;
    Document* doc = GetDocument(db);
    UID spread = FirstSpread(db)->GetUID();
    // Levels are compared relative to this one, so the test does not depend on what creating the
    // document left behind.
    int level0 = db->GetUndoLevel();
    UID a = NewRect(db, spread, {0, 0, 100, 50});
    UID b = NewRect(db, spread, {10, 10, 20, 20});
    PMRect aBounds = Geometry::SpreadBounds(db, a);
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {30, 40}), kSuccess);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, b))), kSuccess);
    ASSERT_EQ(LayoutCmds::NewPages(UIDRef(db, doc->Spreads().back()), -1, 2), kSuccess);
    EXPECT_EQ(doc->PageCount(), 4);
    EXPECT_FALSE(db->IsValidUID(b));
    int level = db->GetUndoLevel();
    // Five commands, five levels: two rectangles, the move, the deletion and the new pages.
    EXPECT_EQ(level, level0 + 5);

    ASSERT_EQ(db->Undo(), kSuccess); // pages
    EXPECT_EQ(doc->PageCount(), 2);
    ASSERT_EQ(db->Undo(), kSuccess); // delete
    ASSERT_TRUE(db->IsValidUID(b));
    // The restored item is back under its old parent, which it shares with a.
    EXPECT_EQ(db->Get<PageItem>(b)->Parent(), db->Get<PageItem>(a)->Parent());
    ASSERT_EQ(db->Undo(), kSuccess); // move
    EXPECT_EQ(Geometry::SpreadBounds(db, a), aBounds);
    EXPECT_EQ(db->CountRedoSteps(), 3);
    // Goes forwards as well as back: the current level is level - 3, and the three undone steps
    // are done again in one call.
    ASSERT_EQ(db->ReturnToUndoLevel(level), kSuccess);
    EXPECT_FALSE(db->IsValidUID(b));
    EXPECT_EQ(doc->PageCount(), 4);
    EXPECT_TRUE(Near(Geometry::SpreadBounds(db, a).left, aBounds.left + 30));
    // Back to before the first rectangle, so one redo brings back a alone.
    ASSERT_EQ(db->ReturnToUndoLevel(level0), kSuccess);
    EXPECT_FALSE(db->IsValidUID(a));
    EXPECT_EQ(db->Redo(), kSuccess);
    EXPECT_TRUE(db->IsValidUID(a));

    // A new command drops the redo side.
    NewRect(db, spread, {0, 0, 1, 1});
    EXPECT_EQ(db->CountRedoSteps(), 0);

    // Layers: attributes are undoable like the rest.
    UID layer = GetDocument(db)->Layers()[0];
    // The three flags are visible, locked and printable, as the check below reads them.
    ASSERT_EQ(LayoutCmds::SetLayerAttributes(UIDRef(db, layer), L"Ads", false, true, false), kSuccess);
    // The pointer is used again after the undo, which puts the old values back into the same
    // object.
    auto* dl = db->Get<DocumentLayer>(layer);
    EXPECT_TRUE(dl->GetName() == L"Ads" && !dl->IsVisible() && dl->IsLocked() && !dl->IsPrintable());
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_TRUE(dl->GetName() == L"Layer 1" && dl->IsVisible() && !dl->IsLocked() && dl->IsPrintable());
    UID second = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewLayer(db, L"Notes", &second), kSuccess);
    // A new document layer also gets its part on spreads that already exist.
    EXPECT_TRUE(FirstSpread(db)->LayerFor(second) != kInvalidUID);

    // A locked item cannot be deleted.
    ASSERT_EQ(LayoutCmds::SetLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    EXPECT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, a))), kItemLockedError);
    EXPECT_TRUE(db->IsValidUID(a));
    // Unlocked again, so that the next refusal can only come from the position lock.
    ASSERT_EQ(LayoutCmds::SetLocked(UIDList(UIDRef(db, a)), false), kSuccess);

    // A locked item refuses to move and the failed command changes nothing.
    int before = db->GetUndoLevel();
    ASSERT_EQ(LayoutCmds::SetPositionLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    PMRect locked = Geometry::SpreadBounds(db, a);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {5, 5}), kItemLockedError);
    EXPECT_EQ(Geometry::SpreadBounds(db, a), locked);
    // The one new level is the lock itself. The refused move adds none.
    EXPECT_EQ(db->GetUndoLevel(), before + 1);

    // A failing command inside a sequence undoes the whole sequence.
    size_t count = db->Count();
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    NewRect(db, spread, {0, 0, 1, 1});
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {5, 5}), kItemLockedError);
    // The sequence reports the error of the command that failed, although the rectangle before it
    // had succeeded.
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kItemLockedError);
    // The object count is the one from before the sequence, so the rectangle is gone together with
    // what was created for it.
    EXPECT_EQ(db->Count(), count);
    EXPECT_EQ(db->GetUndoLevel(), before + 1);

    // Lock changes mixed with whole-state changes of the same item: undone, redone and
    // rolled back in order.
    auto* item = db->Get<PageItem>(a);
    // Both locks and the bounds are read together, so a step that restores one and forgets another
    // is noticed.
    auto state = [&] { return std::tuple(item->IsLocked(), item->IsPositionLocked(), Geometry::SpreadBounds(db, a)); };
    const auto start = state(); // position locked, at `locked`
    seq = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(LayoutCmds::SetPositionLocked(UIDList(UIDRef(db, a)), false), kSuccess);
    // Works only because the line before took the position lock off; the same move was refused
    // above.
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, a)), {5, 5}), kSuccess);
    ASSERT_EQ(LayoutCmds::SetLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    ASSERT_EQ(LayoutCmds::SetPositionLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    const auto done = state();
    // The move by (5, 5) added to the bounds that were noted while the position was locked.
    EXPECT_EQ(done, std::tuple(true, true, PMRect{locked.left + 5, locked.top + 5, locked.right + 5, locked.bottom + 5}));
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(state(), start);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(state(), done);
    // Returns to the start state, so the failing sequence below has the same state to roll back
    // to.
    ASSERT_EQ(db->Undo(), kSuccess);
    seq = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(LayoutCmds::SetPositionLocked(UIDList(UIDRef(db, a)), false), kSuccess);
    ASSERT_EQ(LayoutCmds::SetLocked(UIDList(UIDRef(db, a)), true), kSuccess);
    // Fails because of the lock set one line earlier, inside the same sequence, which leaves two
    // lock changes to roll back.
    EXPECT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, a))), kItemLockedError);
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kItemLockedError);
    EXPECT_EQ(state(), start);
}

namespace {
// State that undo keeps but documents do not.
class SnapshotData : public CPMUnknown<ITestData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return mValue; }
    void Set(int32_t v) override
    {
        // Must come before the assignment, so that the state kept for undo is the old value.
        PreDirty();
        mValue = v;
    }
    // One function both saves and restores the value, as the stream decides the direction. It is
    // static because the registration takes a plain function.
    static void Snapshot(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        s.XferInt(static_cast<SnapshotData*>(static_cast<ITestData*>(p))->mValue);
    }
    // A newly made object starts at 0, which is what a reopened document is expected to show.
    int32_t mValue = 0;
};
constexpr InterfaceID IID_SNAPSHOT{0xF0102};
} // namespace

TEST_F(HostTest, SnapshotOnlyStateFollowsUndoButIsNotSaved)
{
    // The registration stays for the rest of the process, so documents made by later tests carry
    // this interface as well.
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Of the functions that could carry state only the last, Snapshot, is given; the two
        // before the plug-in ID are null.
        ImplementationEntry e{ImplementationID(0xF0002),
                              [](HostObject* b) -> IPMUnknown* { return static_cast<ITestData*>(new SnapshotData(b)); },
                              [](IPMUnknown* p) { delete static_cast<SnapshotData*>(static_cast<ITestData*>(p)); },
                              nullptr, nullptr, PluginID(), &SnapshotData::Snapshot};
        // Registration returns the error as text, and an empty string means success.
        ASSERT_EQ(GetObjectModel().RegisterImplementation(e), "");
        ASSERT_EQ(GetObjectModel().RegisterAddIn({kDocBoss, {{IID_SNAPSHOT, ImplementationID(0xF0002)}}}), "");
    }
    Session session;
    UIDRef ref = session.NewDocument(Pages(1));
    InterfacePtr<ITestData> data(ref, IID_SNAPSHOT);
    ASSERT_TRUE(data);
    // Set outside a sequence, so that the value 2 below forms a step of its own and undoing it
    // stops at 1.
    data->Set(1);
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    data->Set(2);
    ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    ASSERT_EQ(ref.db->Undo(), kSuccess);
    EXPECT_EQ(data->Get(), 1);
    ASSERT_EQ(ref.db->Redo(), kSuccess);
    EXPECT_EQ(data->Get(), 2);
    // Saved while the value is 2, so a 0 after reopening shows that the number was not written to
    // the file.
    ASSERT_EQ(session.SaveDocumentAs(ref.db, Dir() / "snap.indd"), kSuccess);
    UIDRef again = session.OpenDocument(Dir() / "snap.indd");
    ASSERT_FALSE(again.IsNull());
    EXPECT_EQ(InterfacePtr<ITestData>(again, IID_SNAPSHOT)->Get(), 0);
}

namespace {
// A command that changes the document and then throws.
struct ThrowingCmd : Command {
    using Command::Command;
    // The rectangle is made by a nested command that succeeds. The exception then has to undo work
    // that was already finished.
    void Do() override
    {
        UID spread = GetDocument(GetTarget())->Spreads()[0];
        NewRect(GetTarget(), spread, {0, 0, 1, 1});
        throw std::runtime_error("broken");
    }
};
} // namespace

TEST_F(HostTest, ThrowingCommandFailsAndLeavesNothing)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        GetObjectModel().RegisterImplementation(
            {ImplementationID(0xF0003), [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new ThrowingCmd(b)); },
             [](IPMUnknown* p) { delete static_cast<ThrowingCmd*>(static_cast<ICommand*>(p)); }, nullptr, nullptr,
             PluginID()});
        // ICommand is the only interface in this class; CreateCommand makes the object from the
        // class ID.
        GetObjectModel().RegisterClass({ClassID(0xF0030), ClassID(), {{IID_ICOMMAND, ImplementationID(0xF0003)}}});
    }
    Session session;
    UIDRef ref = session.NewDocument(Pages(1));
    size_t count = ref.db->Count();
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(ClassID(0xF0030));
    ASSERT_TRUE(cmd);
    // Do reads the target to find the spread, so it has to be set before the command is processed.
    cmd->SetTarget(ref.db);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    // The text of the exception becomes the global error text.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString(), L"broken");
    EXPECT_EQ(ref.db->Count(), count);
    EXPECT_EQ(ref.db->GetUndoLevel(), 0);
    // The undo batch must be closed even though the command left by an exception; otherwise the
    // next command would land in the old batch and not form a step of its own.
    EXPECT_EQ(UndoBatch::Depth(), 0);
    NewRect(ref.db, FirstSpread(ref.db)->GetUID(), {0, 0, 1, 1});
    EXPECT_EQ(ref.db->GetUndoLevel(), 1);
}

TEST_F(HostTest, ComposedMatricesGiveSpreadCoordinates)
{
    Session session;
    // The size is given so that the page bounds come out as whole numbers.
    UIDRef ref = session.NewDocument(Pages(1, 600, 800));
    Database* db = ref.db;
    UID spread = FirstSpread(db)->GetUID();
    // Page of 600 x 800 centred on the spread's origin.
    UID page = FirstSpread(db)->Pages()[0];
    EXPECT_EQ(Geometry::SpreadBounds(db, page), (PMRect{-300, -400, 300, 400}));

    UID outer = NewRect(db, spread, {100, 50, 200, 150});
    UID other = NewRect(db, spread, {0, 0, 10, 10});
    UID group = kInvalidUID;
    // An empty list cannot be grouped and gives an error of its own.
    ASSERT_EQ(LayoutCmds::GroupItems(UIDList(db), &group), kInvalidItemError);
    UIDList pair(db);
    pair.push_back(outer);
    pair.push_back(other);
    ASSERT_EQ(LayoutCmds::GroupItems(pair, &group), kSuccess);
    ASSERT_EQ(LayoutCmds::TransformItems(UIDList(UIDRef(db, group)), PMMatrix::Rotation(90)), kSuccess);
    // Applied after the rotation, so the 1000 is added along the spread's x axis and is not
    // turned.
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(UIDRef(db, group)), {1000, 0}), kSuccess);

    // inner is a point in the item's own coordinates, which start at the upper left corner of its
    // rectangle; spread is where that point must end up.
    struct Case {
        UID uid;
        PMPoint inner;
        PMPoint spread;
    } cases[] = {
        // Rotation by 90 degrees maps (x, y) to (y, -x); then the move.
        {outer, {0, 0}, {1050, -100}},
        {outer, {100, 100}, {1150, -200}},
        {other, {10, 0}, {1000, -10}},
        {group, {0, 0}, {1000, 0}},
    };
    for (const auto& c : cases) {
        // For outer, the inner point (0, 0) lies at (100, 50) on the spread. The rotation gives
        // (50, -100) and the move (1050, -100).
        PMPoint p = Geometry::InnerToSpread(db, c.uid).Transform(c.inner);
        EXPECT_TRUE(Near(p.x, c.spread.x) && Near(p.y, c.spread.y)) << c.uid << ": " << p.x << "," << p.y;
    }
    // Inner to the group, and the pasteboard offset of the first spread (none).
    PMPoint g = Geometry::InnerToArbitraryParent(db, outer, group).Transform(PMPoint{0, 0});
    // Stops at the group, so the group's own rotation and move are left out and the point stays at
    // (100, 50).
    EXPECT_TRUE(Near(g.x, 100) && Near(g.y, 50));
    EXPECT_EQ(Geometry::InnerToPasteboard(db, outer), Geometry::InnerToSpread(db, outer));
    // The two rectangles together cover 200 by 150. After a turn by 90 degrees the old height is
    // the width.
    EXPECT_TRUE(Near(Geometry::SpreadBounds(db, group).Width(), 150));
    EXPECT_EQ(Geometry::SpreadLevelAncestor(db, outer), group);
    EXPECT_EQ(Geometry::OwnerPage(db, group), kInvalidUID); // moved onto the pasteboard
}

TEST_F(HostTest, PagesOwnerPageAndStackingWalk)
{
    Session session;
    // Facing pages of 100 by 200, which gives round spread coordinates for the items below.
    UIDRef ref = session.NewDocument(Pages(5, 100, 200, true));
    Database* db = ref.db;
    Document* doc = GetDocument(db);
    ASSERT_EQ(doc->Spreads().size(), 3u); // 1, 2, 2
    std::vector<UID> pages = doc->Pages();
    std::vector<std::wstring> folios;
    std::vector<PageSide> sides;
    for (UID p : pages) {
        folios.push_back(db->Get<Page>(p)->FolioText());
        sides.push_back(db->Get<Page>(p)->Side());
    }
    EXPECT_EQ(folios, (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5"}));
    EXPECT_EQ(sides, (std::vector<PageSide>{PageSide::kRight, PageSide::kLeft, PageSide::kRight, PageSide::kLeft,
                                            PageSide::kRight}));
    // Page 3 is the second page of the spread that it shares with page 2.
    EXPECT_EQ(db->Get<Page>(pages[2])->IndexInSpread(), 1);
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMaster(), doc->MasterSpreads()[0]);
    EXPECT_EQ(db->Get<Page>(pages[2])->InnerBounds(), (PMRect{0, 0, 100, 200}));
    // Two separate commands, which is why it takes two undos below to get both values back.
    ASSERT_EQ(LayoutCmds::SetPageMargins(UIDRef(db, pages[2]), Margins{1, 2, 3, 4}), kSuccess);
    ASSERT_EQ(LayoutCmds::SetMaster(UIDRef(db, pages[2]), kInvalidUID), kSuccess);
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMargins(), (Margins{1, 2, 3, 4}));
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMaster(), kInvalidUID);
    ASSERT_EQ(db->Undo(), kSuccess);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMargins(), Margins{});
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMaster(), doc->MasterSpreads()[0]);
    EXPECT_EQ(db->Get<Spread>(doc->MasterSpreads()[0])->GetMasterName(), L"A-Master");
    const auto& masterPages = db->Get<Spread>(doc->MasterSpreads()[0])->Pages();
    ASSERT_EQ(masterPages.size(), 2u);
    EXPECT_EQ(db->Get<Page>(masterPages[0])->Side(), PageSide::kLeft);
    EXPECT_EQ(db->Get<Page>(masterPages[1])->Side(), PageSide::kRight);
    EXPECT_EQ(db->Get<Page>(db->Get<Spread>(doc->MasterSpreads()[0])->Pages()[0])->FolioText(), L"A");
    // The master page under a page follows its side: left pages take the master's first.
    EXPECT_EQ(db->Get<Page>(pages[1])->GetMasterPage(), masterPages[0]);
    EXPECT_EQ(db->Get<Page>(pages[2])->GetMasterPage(), masterPages[1]);
    EXPECT_EQ(db->Get<Page>(masterPages[0])->GetMasterPage(), kInvalidUID);

    // Spread 2 holds pages 2 and 3 side by side: x in [-100, 0] and [0, 100].
    UID spread = doc->Spreads()[1];
    UID left = NewRect(db, spread, {-90, 0, -60, 10});
    UID straddle = NewRect(db, spread, {-40, 0, 20, 10}); // centre at -10: left page
    // Its centre at x = 20 lies on the right page. It starts at x = 10, which later gives the
    // image its offset.
    UID right = NewRect(db, spread, {10, 0, 30, 10});
    // The centre at x = 310 is beyond the right page's edge at 100, so the item belongs to no
    // page.
    UID off = NewRect(db, spread, {300, 0, 320, 10});
    EXPECT_EQ(Geometry::OwnerPage(db, left), pages[1]);
    EXPECT_EQ(Geometry::OwnerPage(db, straddle), pages[1]);
    EXPECT_EQ(Geometry::OwnerPage(db, right), pages[2]);
    EXPECT_EQ(Geometry::OwnerPage(db, off), kInvalidUID);
    UID master = NewRect(db, doc->MasterSpreads()[0], {0, 0, 10, 10});
    // Items on a master spread are not counted as being on a document page.
    EXPECT_EQ(Geometry::OwnerPage(db, master), kInvalidUID);

    // Placed content is the child of its frame, which makes the frame a graphic frame.
    EXPECT_FALSE(db->Get<PageItem>(right)->IsGraphicFrame());
    UID image = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, right), kImageItemBoss, {-5, -5, 25, 15}, ItemShape::kNone, &image),
              kSuccess);
    EXPECT_TRUE(db->Get<PageItem>(right)->IsGraphicFrame());
    EXPECT_TRUE(db->Get<PageItem>(image)->IsPlacedContent());
    // The image's rectangle is in the frame's coordinates, which start at (10, 0): -5 + 10 = 5 and
    // 25 + 10 = 35. The bounds are not cut to the frame, which ends at x = 30.
    EXPECT_EQ(Geometry::SpreadBounds(db, image), (PMRect{5, -5, 35, 15}));
    EXPECT_EQ(Geometry::SpreadLevelAncestor(db, image), right);
    UID poly = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {10, 20, 30, 40}, ItemShape::kPolygon, &poly,
                                      {{10, 20}, {30, 20}, {20, 40}}),
              kSuccess);
    // Points are kept relative to the item's upper left corner: (20, 40) minus (10, 20) is (10,
    // 20).
    EXPECT_EQ(db->Get<PageItem>(poly)->PathPoints()[2], (PMPoint{10, 20}));
    // Removed again, so that the child counts further down stay at three.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, poly))), kSuccess);

    // Moving page 3 to the front takes its item along.
    PMRect before = Geometry::SpreadBounds(db, right);
    PMRect pageBefore = Geometry::SpreadBounds(db, pages[2]);
    ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, pages[2]), 0), kSuccess);
    EXPECT_EQ(doc->Pages()[0], pages[2]);
    EXPECT_EQ(Geometry::OwnerPage(db, right), pages[2]);
    PMRect after = Geometry::SpreadBounds(db, right), pageAfter = Geometry::SpreadBounds(db, pages[2]);
    // The page may lie elsewhere in its new spread, so the distance between item and page is
    // compared, not the position.
    EXPECT_TRUE(Near(after.left - pageAfter.left, before.left - pageBefore.left));

    // The stacking walk callers run over the hierarchy: pre-order, counting the nodes
    // popped before the item plus one.
    auto stacking = [db](UID item) {
        auto* o = db->Get<ModelObject>(item);
        UID root = o->Root();
        // The root has no parent list in which it could be found, so it is answered directly.
        if (root == item) return 1;
        int position = 0;
        std::vector<UID> stack{root};
        while (!stack.empty()) {
            UID n = stack.back();
            stack.pop_back();
            // Counts each node taken from the stack, including those that come after the item has
            // been found.
            ++position;
            std::vector<UID> remembered;
            auto* node = db->Get<ModelObject>(n);
            // Looks through the children for the item. On a match one is added and the loop ends,
            // so neither the item nor its later siblings are put on the stack.
            for (int32_t i = 0; i < node->ChildCount(); ++i) {
                if (node->ChildUID(i) == item) {
                    ++position;
                    break;
                }
                remembered.push_back(node->ChildUID(i));
            }
            // Pushed in reverse, so that the first child is taken from the stack first.
            for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) stack.push_back(*it);
        }
        return position;
    };
    // Looked up again, because the move may have changed the list of spreads.
    spread = doc->Spreads()[1];
    Spread* sp = db->Get<Spread>(spread);
    // Spread -> [pages layer (1 page after the move), content layer's two parts] -> items.
    ASSERT_EQ(sp->ChildCount(), 3);
    UID layer = sp->ChildUID(1);
    auto* content = db->Get<SpreadLayer>(layer);
    // The rectangle named right is missing, since it went along with page 3.
    ASSERT_EQ(content->ChildCount(), 3); // left, straddle, off
    EXPECT_EQ(stacking(spread), 1);
    // Spread, pages layer, page, content layer, +1, then the layer's second part; earlier
    // siblings are popped after.
    EXPECT_EQ(stacking(content->ChildUID(0)), 6);
    // The content layer is node 4, the match makes 5, the two earlier siblings 6 and 7, and the
    // layer's second part 8.
    EXPECT_EQ(stacking(content->ChildUID(2)), 8);
    // Spread and pages layer give 2 and the match 3. The content layer, its three items and the
    // second part bring it to 8.
    EXPECT_EQ(stacking(sp->Pages()[0]), 8); // the walk goes on through the content layers
    EXPECT_EQ(content->ChildUID(0), left);
    ASSERT_EQ(LayoutCmds::Arrange(UIDRef(db, off), 0), kSuccess);
    EXPECT_EQ(content->ChildUID(0), off);

    // Deleting a page deletes the items on it; the last page of a spread takes the
    // spread with it, pasteboard items included.
    UID onP4 = NewRect(db, doc->Spreads()[2], {-90, 0, -60, 10});
    // Lies beyond the pages of its spread, so clearing or deleting a single page must leave it
    // alone.
    UID pasteboard = NewRect(db, doc->Spreads()[2], {300, 0, 320, 10});
    // Clearing a page deletes the items on it and keeps the page.
    {
        UID cleared = NewRect(db, doc->Spreads()[2], {-80, 0, -70, 10});
        ASSERT_EQ(LayoutCmds::ClearPages(UIDList(UIDRef(db, pages[3]))), kSuccess);
        EXPECT_FALSE(db->IsValidUID(cleared));
        EXPECT_FALSE(db->IsValidUID(onP4));
        EXPECT_TRUE(db->IsValidUID(pasteboard));
        EXPECT_TRUE(db->IsValidUID(pages[3]));
        EXPECT_EQ(doc->PageCount(), 5);
        // The call takes pages only; the UID of an item is refused.
        EXPECT_NE(LayoutCmds::ClearPages(UIDList(UIDRef(db, pasteboard))), kSuccess);
        // Clearing removed the first one, so the deletion of the page needs a new item to take
        // along.
        onP4 = NewRect(db, doc->Spreads()[2], {-90, 0, -60, 10});
    }
    ASSERT_EQ(LayoutCmds::DeletePage(UIDRef(db, pages[3])), kSuccess);
    EXPECT_FALSE(db->IsValidUID(onP4));
    // The spread still has its other page, so both it and its pasteboard item stay.
    EXPECT_TRUE(db->IsValidUID(pasteboard));
    EXPECT_EQ(doc->PageCount(), 4);
    // This was the last page left on the spread that held pages 2 and 3, so off goes too although
    // it lies on no page.
    ASSERT_EQ(LayoutCmds::DeletePage(UIDRef(db, pages[1])), kSuccess);
    EXPECT_FALSE(db->IsValidUID(left));
    EXPECT_FALSE(db->IsValidUID(straddle));
    EXPECT_FALSE(db->IsValidUID(off));
    EXPECT_FALSE(db->IsValidUID(spread));
    EXPECT_EQ(doc->PageCount(), 3);
    EXPECT_EQ(doc->Spreads().size(), 2u);
}

TEST_F(HostTest, MainLoopRunsPostedWorkAndIdleTasksByDelay)
{
    ManualClock clock;
    Session session(&clock);
    struct Task : CPMUnknown<IIdleTask> {
        using CPMUnknown::CPMUnknown;
        // The return value tells the loop when to call again: after a delay in milliseconds, or
        // once the flags change if the loop is busy now.
        uint32_t RunTask(uint32_t flags) override
        {
            ++runs;
            return flags ? kOnFlagChange : next;
        }
        std::string TaskName() const override { return "t"; }
        int runs = 0;
        uint32_t next = 500;
    };
    HostObject boss(ClassID(1));
    boss.AddRef();
    Task task(&boss);
    // The first run is due after 100 ms, so the loop run right below must not start the task.
    session.Loop().Install(&task, 100);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 0);
    clock.Advance(100);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 1);
    // The task asked for 500 ms after its run at 100. At 599 it must still wait, at 600 it runs.
    clock.Advance(499);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 1);
    clock.Advance(1);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 2);
    // Busy flags: the task waits for them to change.
    session.Loop().SetIdleFlags(0x04);
    clock.Advance(500);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 3);
    // The third run returned kOnFlagChange, so time alone does not start the task again, however
    // long it is.
    clock.Advance(5000);
    session.Loop().RunUntilIdle();
    EXPECT_EQ(task.runs, 3);
    session.Loop().SetIdleFlags(0);
    // The clock has not moved since the flags were cleared; the change itself makes the task due.
    session.Loop().RunOnce();
    EXPECT_EQ(task.runs, 4);
    // Takes effect with the next run, 500 ms later. That run returns kEndOfTime, and the loop then
    // removes the task.
    task.next = IIdleTask::kEndOfTime;
    clock.Advance(500);
    session.Loop().RunUntilIdle();
    EXPECT_FALSE(session.Loop().IsInstalled(&task));

    // Work from other threads runs on the main thread.
    std::thread::id ranOn;
    std::thread t([&] { session.Loop().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // The join makes sure that the work has been posted before the loop looks for it, and that the
    // thread is finished when the IDs are compared.
    t.join();
    session.Loop().RunOnce();
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // One-by-one work: one item per cycle, in order.
    std::vector<int> order;
    // The last argument asks for one item per cycle. k is captured by value, as the loop variable
    // is gone when the work runs.
    for (int k = 0; k < 3; ++k) session.Loop().Post([&order, k] { order.push_back(k); }, true);
    session.Loop().RunOnce();
    EXPECT_EQ(order, std::vector<int>{0});
    session.Loop().RunUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// A main thread that never returns to its loop: SIGTERM still ends the process once the
// grace period is over, with the watchdog's status and line.
TEST_F(HostTest, TernhostEndsOnSigtermWhenTheMainThreadStaysBusy)
{
    const std::string program = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
    const fs::path err = Dir() / "ternhost.err";
    // Built before the fork, so the child only has to redirect its output and start the program.
    const std::string plugins = (kPlugins / "pair").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Set in the child alone, so neither the test process nor later tests see it.
        setenv("TERN_HOST_TEST_BUSY", "1", 1);
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        execl(program.c_str(), program.c_str(), "--plugins", plugins.c_str(), "--shutdown-grace", "0.5", nullptr);
        // Reached only if the program could not be started. _exit ends the child without running
        // the exit handlers of the copied test process.
        _exit(127);
    }
    // Looks for a line ending in ":busy", the sign that an idle task holds the main thread.
    auto busy = [&] {
        const std::vector<std::string> lines = ReadLines(log);
        return std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                   return l.size() > 5 && l.compare(l.size() - 5, 5, ":busy") == 0;
               }) != lines.end();
    };
    // The signal must not be sent before the main thread is busy, or an ordinary shut-down would
    // be tested. The check is not fatal, so the child is still stopped and collected below.
    EXPECT_TRUE(terntest::WaitUntil(busy, std::chrono::seconds(60))) << "ternhost's idle task did not start";
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG waitpid returns 0 while the child is running, so polling ends at the first
    // other value.
    if (!terntest::WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; }, std::chrono::seconds(60))) {
        // Without this a stuck child would outlive the test. The second waitpid collects it.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "ternhost did not end on SIGTERM while its main thread was busy";
    }
    // The process must have ended by itself; a death by signal, SIGTERM included, does not count.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::string text;
    for (auto& l : ReadLines(err)) text += l + "\n";
    // The 0.5 seconds from the command line appear in the message as 500 ms.
    EXPECT_NE(text.find("shut-down did not end within 500 ms"), std::string::npos) << text;
}

TEST_F(HostTest, TernhostLoadsPlugInsAndStopsOnSigterm)
{
    std::string program = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
    fs::path out = Dir() / "ternhost.out";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output is redirected here, as the lines about loaded plug-ins are expected
        // there.
        dup2(fd, 1);
        std::string plugins = (kPlugins / "pair").string();
        execl(program.c_str(), program.c_str(), "--plugins", plugins.c_str(), nullptr);
        _exit(127);
    }
    // Wait until it has started (its idle tasks log), then stop it.
    const bool started = terntest::WaitUntil([&] { return ReadLines(log).size() >= 6; }, std::chrono::seconds(10));
    // The six lines waited for are two load, two start-up and at least two further ones from the
    // idle tasks. As the check is not fatal, the child is stopped in either case.
    EXPECT_TRUE(started) << "ternhost did not start its plug-ins";
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    if (!terntest::WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; }, std::chrono::seconds(10))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "ternhost did not stop on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    // A normal end after SIGTERM gives 0, in contrast to the 3 of the busy case above.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> lines = ReadLines(log);
    std::vector<std::string> want = {"HostTestA:load:HostTestA.so", "HostTestB:load:HostTestB.so", "HostTestA:startup",
                                     "HostTestB:startup"};
    // Two lines each for load, start-up, idle and shut-down make eight. The check also guards the
    // index arithmetic below.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), want);
    // How often and in which order the idle tasks run depends on timing, so their lines are only
    // searched for.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HostTestA:idle"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HostTestB:idle"), lines.end());
    // Shut-down runs in the reverse of the load order, and nothing may be logged after it.
    EXPECT_EQ(lines[lines.size() - 2], "HostTestB:shutdown");
    EXPECT_EQ(lines.back(), "HostTestA:shutdown");
    std::string text;
    for (auto& l : ReadLines(out)) text += l + "\n";
    EXPECT_NE(text.find("loaded HostTestA.so"), std::string::npos) << text;
}

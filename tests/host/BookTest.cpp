// Books: content lists of document files kept in the host's own file format; documents
// found by shown name and by file, and opened again without a second copy.
#include "app/Session.h"
#include "model/Layout.h"
#include "output/Book.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace host;
namespace fs = std::filesystem;

namespace booktest {

std::vector<uint8_t> Bytes(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& f, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct BookFixture : ::testing::Test {
    fs::path Home() const { return fs::path(home.Path().string()); }
    // A saved one-page document.
    fs::path SavedDocument(const std::string& name)
    {
        const fs::path file = Home() / name;
        UIDRef doc = session.NewDocument();
        EXPECT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        EXPECT_EQ(session.CloseDocument(doc.db), kSuccess);
        return file;
    }
    terntest::TempHome home;
    Session session;
};

TEST_F(BookFixture, EntriesAreAddedRemovedSavedAndReadBack)
{
    const fs::path a = SavedDocument("a.indd"), b = SavedDocument("b.indd"), c = SavedDocument("c.indd");
    const fs::path file = Home() / "Issue.indb";
    std::wstring error;
    Book* book = Books::Create(file, error);
    ASSERT_NE(book, nullptr) << error;
    EXPECT_EQ(book->GetFile(), file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(book->Count(), 0);

    ASSERT_EQ(book->AddEntries({b, a}), kSuccess);
    ASSERT_EQ(book->AddEntries({c}), kSuccess);
    // A missing file adds nothing, not even the files before it.
    EXPECT_EQ(book->AddEntries({a, Home() / "missing.indd"}), kFileNotFoundError);
    EXPECT_EQ(book->Entries(), (std::vector<fs::path>{b, a, c}));
    ASSERT_EQ(book->RemoveEntry(1), kSuccess);
    EXPECT_EQ(book->RemoveEntry(2), kFailure);
    EXPECT_TRUE(book->IsModified());
    ASSERT_EQ(book->Save(), kSuccess);
    EXPECT_FALSE(book->IsModified());

    // Listed with its file while open; opening it again gives the same book.
    ASSERT_EQ(Books::OpenBooks(), std::vector<Book*>{book});
    EXPECT_EQ(Books::Open(Home() / "." / "Issue.indb", error), book);
    // Creating over an open book is refused.
    EXPECT_EQ(Books::Create(file, error), nullptr);
    EXPECT_NE(error.find(L"open"), std::wstring::npos);

    // Unsaved changes go with the close.
    ASSERT_EQ(book->AddEntries({a}), kSuccess);
    ASSERT_EQ(Books::Close(book), kSuccess);
    EXPECT_EQ(Books::Close(book), kFailure);
    EXPECT_TRUE(Books::OpenBooks().empty());

    Book* again = Books::Open(file, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->Entries(), (std::vector<fs::path>{b, c}));
    ASSERT_EQ(Books::Close(again), kSuccess);

    // Create replaces a closed book's file with an empty one.
    Book* fresh = Books::Create(file, error);
    ASSERT_NE(fresh, nullptr) << error;
    EXPECT_EQ(fresh->Count(), 0);
    ASSERT_EQ(Books::Close(fresh), kSuccess);
    Book* reread = Books::Open(file, error);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Count(), 0);
}

TEST_F(BookFixture, DamagedNewerAndMissingFilesAreRefused)
{
    const fs::path doc = SavedDocument("a.indd");
    const fs::path file = Home() / "Issue.indb";
    std::wstring error;
    Book* book = Books::Create(file, error);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->AddEntries({doc}), kSuccess);
    ASSERT_EQ(book->Save(), kSuccess);
    ASSERT_EQ(Books::Close(book), kSuccess);
    const std::vector<uint8_t> good = Bytes(file);
    ASSERT_GT(good.size(), 24u);

    std::vector<uint8_t> newer = good;
    newer[8] = static_cast<uint8_t>(Book::kFormatVersion + 1); // the version follows the 8-byte magic
    std::vector<uint8_t> flipped = good;
    flipped.back() ^= 0x20;
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"newer format", newer, L"newer version"},
        {"changed byte", flipped, L"damaged"},
        {"truncated", truncated, L"damaged"},
        {"other file", foreign, L"not a book"},
    };
    for (const auto& c : cases) {
        Write(file, c.bytes);
        error.clear();
        EXPECT_EQ(Books::Open(file, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << c.what;
        EXPECT_TRUE(Books::OpenBooks().empty()) << c.what;
    }
    EXPECT_EQ(Books::Open(Home() / "none.indb", error), nullptr);
    EXPECT_NE(error.find(L"cannot be found"), std::wstring::npos);

    Write(file, good);
    Book* back = Books::Open(file, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->Entries(), std::vector<fs::path>{doc});
}

TEST_F(BookFixture, DocumentsAreFoundByShownNameAndFileAndReusedOnOpen)
{
    const fs::path a = SavedDocument("Front.indd"), b = SavedDocument("front.indd");
    UIDRef first = session.OpenDocument(a);
    ASSERT_FALSE(first.IsNull());
    UIDRef second = session.OpenDocument(b);
    ASSERT_FALSE(second.IsNull());

    EXPECT_EQ(session.FindDocumentByName(L"Front.indd"), first.db);
    EXPECT_EQ(session.FindDocumentByName(L"front.indd"), second.db); // exact name only
    EXPECT_EQ(session.FindDocumentByName(L"Front"), nullptr);
    EXPECT_EQ(session.FindDocumentByFile(Home() / "." / "Front.indd"), first.db);
    EXPECT_EQ(session.FindDocumentByFile(Home() / "none.indd"), nullptr);

    // Reuse returns the open document; a plain open or a copy still makes another one.
    EXPECT_EQ(session.OpenDocument(Home() / "." / "Front.indd", kOpenReuse).db, first.db);
    EXPECT_EQ(session.Documents().size(), 2u);
    UIDRef copy = session.OpenDocument(a, kOpenReuse | kOpenCopy);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy.db, first.db);
    EXPECT_EQ(session.FindDocumentByFile(a), first.db); // the untitled copy has no file
    // A file that is not open is opened.
    ASSERT_EQ(session.CloseDocument(second.db), kSuccess);
    UIDRef reopened = session.OpenDocument(b, kOpenReuse);
    ASSERT_FALSE(reopened.IsNull());
    EXPECT_EQ(session.Documents().size(), 3u);
}

} // namespace booktest

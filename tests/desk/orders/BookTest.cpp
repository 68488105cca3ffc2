// The book of system documents built from the open checked-out documents.
#include "DeskSession.h"
#include "LxOBookIndesign.h"
#include "document/LxPage.h"
#include "OvPathConv.h"

#include "output/Book.h"

#include <gtest/gtest.h>

#include <fstream>

namespace deskbooktest {

namespace fs = boost::filesystem;
using Paths = std::vector<std::filesystem::path>;

struct BookDesk : ::testing::Test {
    // A saved system document (kind 1) whose pages get the ids and server orders given.
    std::filesystem::path Document(int id, const std::vector<std::pair<int, int>>& pageIdsAndOrders,
                                   const std::wstring& name = L"")
    {
        const fs::path file = OvWideToPath(desk.Repository().GetPagesPath(id)) /
                              OvWideToPath(name.empty() ? L"Doc " + std::to_wstring(id) + L".indd" : name);
        LxDocument document = desk.NewSavedDocument(file, static_cast<int>(pageIdsAndOrders.size()));
        EXPECT_TRUE(document.IsValid());
        EXPECT_TRUE(document.SetDocumentId(id));
        document.SetKind(1);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        for (size_t i = 0; i < pages.size() && i < pageIdsAndOrders.size(); ++i) {
            pages[i].SetPageId(pageIdsAndOrders[i].first);
            pages[i].SetOrder(pageIdsAndOrders[i].second);
        }
        EXPECT_TRUE(document.Save());
        return std::filesystem::path(file.string());
    }

    std::filesystem::path Temp() const { return OvWideToFsPath(desk.Repository().GetTempPath()); }

    // Runs the order directly, as a menu action would.
    int Run(const std::wstring& name, const std::vector<std::pair<int, std::vector<int>>>& request)
    {
        LxOBookIndesign order(false);
        order.SetFileName(name);
        for (const auto& [documentId, pages] : request)
            for (int page : pages)
                order.AddPage(documentId, page);
        order.Ejecutar();
        text = order.GetResultText();
        return order.GetResultCode();
    }

    // The entries a book file holds on disk.
    static Paths OnDisk(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Paths entries;
        std::wstring error;
        EXPECT_TRUE(host::Book::Deserialize(bytes, entries, error)) << error;
        return entries;
    }

    terntest::DeskSession desk;
    std::wstring text;
};

TEST_F(BookDesk, DocumentsEnterByTheLowestOrderOfTheirRequestedPagesAndUnopenedOnesAreSkipped)
{
    // Page 103 (order 1) is not requested, so document 10 ranks by order 3.
    const auto ten = Document(10, {{101, 5}, {102, 3}, {103, 1}});
    const auto twenty = Document(20, {{201, 1}});

    ASSERT_EQ(Run(L"Issue", {{10, {101, 102}}, {20, {201}}, {30, {301}}}), 0) << text;
    const std::filesystem::path file = Temp() / "Issue.indb";
    ASSERT_EQ(host::Books::OpenBooks().size(), 1u);
    host::Book* book = host::Books::OpenBooks().front();
    EXPECT_EQ(book->GetFile(), file);
    EXPECT_EQ(book->Entries(), (Paths{twenty, ten}));
    EXPECT_FALSE(book->IsModified());
    EXPECT_EQ(OnDisk(file), (Paths{twenty, ten}));
}

TEST_F(BookDesk, AnOpenBookOfTheNameIsRefilledAndANameWithExtensionNeverMatches)
{
    const auto ten = Document(10, {{101, 2}});
    const auto twenty = Document(20, {{201, 1}});
    // An open book elsewhere whose stem matches "Issue" once upper-cased.
    const std::filesystem::path other = std::filesystem::path(desk.home.Path().string()) / "issue.indb";
    std::wstring error;
    host::Book* open = host::Books::Create(other, error);
    ASSERT_NE(open, nullptr) << error;
    ASSERT_EQ(open->AddEntries({ten, ten, twenty}), host::kSuccess);

    ASSERT_EQ(Run(L"Issue", {{10, {101}}, {20, {201}}}), 0) << text;
    EXPECT_EQ(host::Books::OpenBooks(), std::vector<host::Book*>{open});
    EXPECT_EQ(open->Entries(), (Paths{twenty, ten}));
    EXPECT_EQ(OnDisk(other), (Paths{twenty, ten}));
    EXPECT_FALSE(std::filesystem::exists(Temp() / "Issue.indb"));

    // "Issue.indb" is compared whole with the stem "issue": a new book in Temp.
    ASSERT_EQ(Run(L"Issue.indb", {{20, {201}}}), 0) << text;
    ASSERT_EQ(host::Books::OpenBooks().size(), 2u);
    EXPECT_EQ(host::Books::OpenBooks()[1]->GetFile(), Temp() / "Issue.indb");
    EXPECT_EQ(OnDisk(Temp() / "Issue.indb"), Paths{twenty});
    EXPECT_EQ(open->Entries(), (Paths{twenty, ten}));
}

TEST_F(BookDesk, ABookThatCannotBeCreatedOpenedOrSavedGives36)
{
    Document(10, {{101, 1}});
    // A folder where the book file would go.
    std::filesystem::create_directories(Temp() / "Blocked.indb");
    for (const wchar_t* name : {L"", L"sub/", L"..", L"Blocked"}) {
        EXPECT_EQ(Run(name, {{10, {101}}}), 36) << name;
        EXPECT_FALSE(text.empty()) << name;
    }
    EXPECT_TRUE(host::Books::OpenBooks().empty());
    // An open book whose file can no longer be written fails at the save.
    const std::filesystem::path stuck = std::filesystem::path(desk.home.Path().string()) / "Stuck.indb";
    std::wstring error;
    host::Book* open = host::Books::Create(stuck, error);
    ASSERT_NE(open, nullptr) << error;
    std::filesystem::remove(stuck);
    std::filesystem::create_directories(stuck / "in the way");
    EXPECT_EQ(Run(L"Stuck", {{10, {101}}}), 36);
    EXPECT_NE(text.find(L"saved"), std::wstring::npos) << text;
    ASSERT_EQ(host::Books::Close(open), host::kSuccess);
    // A name with folders is reduced to its last component inside Temp.
    ASSERT_EQ(Run(L"../../Elsewhere", {{10, {101}}}), 0) << text;
    ASSERT_EQ(host::Books::OpenBooks().size(), 1u);
    EXPECT_EQ(host::Books::OpenBooks().front()->GetFile(), Temp() / "Elsewhere.indb");
}

// File names are UTF-8 on disk: a book and its documents named with accents.
TEST_F(BookDesk, ABookAndDocumentsNamedWithAccentsAreBuilt)
{
    const auto ten = Document(10, {{101, 2}}, L"P\u00e1gina \u00fcber.indd");
    const auto twenty = Document(20, {{201, 1}});
    ASSERT_EQ(Run(L"\u00c9dici\u00f3n", {{10, {101}}, {20, {201}}}), 0) << text;
    const std::filesystem::path file = Temp() / OvWideToFsPath(L"\u00c9dici\u00f3n.indb");
    ASSERT_EQ(host::Books::OpenBooks().size(), 1u);
    EXPECT_EQ(host::Books::OpenBooks().front()->GetFile(), file);
    EXPECT_EQ(OnDisk(file), (Paths{twenty, ten}));
    // The open book of the name is found again and refilled.
    ASSERT_EQ(Run(L"\u00c9dici\u00f3n", {{10, {101}}}), 0) << text;
    EXPECT_EQ(host::Books::OpenBooks().size(), 1u);
    EXPECT_EQ(OnDisk(file), Paths{ten});
}

} // namespace deskbooktest

// The binary server actions against the demo store: the import's fields, attachments and
// thumbnails, check-out into the Binaries folder and its refusals, undo check-out, deletion
// and the one load of the file types.
#include "AssetsTestSupport.h"
#include "TernBinaryFileType.h"
#include "TernBinaryServerActions.h"

#include <gtest/gtest.h>

namespace binaryactionstest {

using namespace assetstest;

bool Exists(const fs::path& path) { return fs::exists(path); }

TEST(BinaryActions, ImportSendsTheFilesAndThumbnailsItIsGiven)
{
    AssetsDesk assets;
    // One wide and one tall image, so the shape of the thumbnails tells which of the two files
    // they were made from.
    const fs::path editable = WriteJpeg(assets.Scratch() / "harbour.jpg", 800, 600);
    const fs::path exchange = WriteJpeg(assets.Scratch() / "tall.jpg", 300, 900);
    struct Case {
        const char* name;
        bool sameFile;
        fs::path exchange;
        std::vector<int> fields;               // fields sent with a value
        std::vector<std::string> attachments;  // saved names, in order
        bool thumbnails;
        bool portrait; // the thumbnails' source is taller than wide
    };
    // Field 9 is sent only with a separate exchange file, and fields 12 to 15 only when there are
    // thumbnails. These come from the exchange file, or from the editable file when it serves as
    // both, and take their source's name. A file serving as both is attached once.
    const std::vector<Case> cases = {
        {"same file", true, {}, {0, 2, 3, 10, 12, 13, 14, 15, 16, 18, 19},
         {"harbour.jpg", "harbour_small.png", "harbour_medium.png"}, true, false},
        {"exchange file", false, exchange, {0, 2, 3, 9, 10, 12, 13, 14, 15, 16, 18, 19},
         {"harbour.jpg", "tall.jpg", "tall_small.png", "tall_medium.png"}, true, true},
        {"neither", false, {}, {0, 2, 3, 10, 16, 18, 19}, {"harbour.jpg"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are handed out once, so this empties the log and the count below covers only
        // this case's import.
        static_cast<void>(RequestsOf(80));
        const int32_t id = DAMImportBinary(0, L"Harbour", editable.wstring(), 3, 8, c.exchange.wstring(), true, c.sameFile);
        // New binaries get ids from 920 up, clear of the demo store's 900 to 902.
        EXPECT_GE(id, 920);
        EXPECT_TRUE(assets.Store().HasBinary(id));
        const auto sent = RequestsOf(80);
        ASSERT_EQ(sent.size(), 1u);
        const ovs__array* record = FirstRecord(sent[0]);
        EXPECT_EQ(SetFields(record), c.fields);
        EXPECT_EQ(record->GetStringAt(2), L"Harbour");
        EXPECT_EQ(record->GetIntAt(10), 3);
        EXPECT_EQ(record->GetIntAt(19), 8);
        EXPECT_TRUE(record->GetBoolAt(16));
        EXPECT_EQ(record->GetBoolAt(18), c.sameFile);
        std::vector<std::string> names;
        for (const std::string& saved : sent[0].savedFiles)
            names.push_back(fs::path(saved).filename().string());
        EXPECT_EQ(names, c.attachments);
        // The thumbnails are the last two attachments, small before medium: entries 1 and 2 of
        // three, or 2 and 3 of four.
        if (c.thumbnails) {
            // Each fits its box, touching it on the source's longer side.
            for (const auto& [saved, box] : {std::pair{sent[0].savedFiles[names.size() - 2], 200},
                                             std::pair{sent[0].savedFiles[names.size() - 1], 500}}) {
                const auto [width, height] = ImageSize(saved);
                // 800 x 600 in the box of 200 gives 200 x 150, so the width touches; 300 x 900
                // gives about 67 x 200, so the height does. An unreadable file has size (0, 0) and
                // fails here.
                EXPECT_EQ(c.portrait ? height : width, box) << saved;
                EXPECT_LT(c.portrait ? width : height, box) << saved;
            }
        }
        // The thumbnails are made in the local repository and removed after the call.
        for (fs::recursive_directory_iterator it(assets.desk.home.Path()), end; it != end; ++it) {
            const std::string file = it->path().filename().string();
            EXPECT_TRUE(file.find("_small.png") == std::string::npos && file.find("_medium.png") == std::string::npos)
                << it->path();
        }
    }
}

TEST(BinaryActions, ImportOfAMissingFileSendsNothing)
{
    AssetsDesk assets;
    const fs::path present = WriteJpeg(assets.Scratch() / "present.jpg", 40, 30);
    const std::wstring missing = (assets.Scratch() / "missing.jpg").wstring();
    const std::wstring folder = assets.Scratch().wstring();
    static_cast<void>(RequestsOf(80));
    EXPECT_EQ(DAMImportBinary(0, L"x", missing, 3, 8, L"", true, true), 0);
    // The editable file exists here; the missing exchange file alone has to stop the import before
    // anything is sent.
    EXPECT_EQ(DAMImportBinary(0, L"x", present.wstring(), 3, 8, missing, true, false), 0);
    EXPECT_EQ(DAMImportBinary(0, L"x", folder, 3, 8, L"", true, false), 0) << "a folder is no file";
    // Nothing empties the log between the three calls, so one check covers them all.
    EXPECT_TRUE(RequestsOf(80).empty());
}

TEST(BinaryActions, ImportFileNamesTheAssetAfterTheExchangeFile)
{
    AssetsDesk assets;
    const fs::path file = WriteJpeg(assets.Scratch() / "photo.jpg", 40, 30);
    // Only the last extension is cut, so "archive.tar.gz" keeps ".tar", and a name without a dot
    // stays whole.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"photo.jpg", L"photo"}, {L"README", L"README"}, {L"archive.tar.gz", L"archive.tar"}};
    for (const auto& [exchangeName, asset] : cases) {
        static_cast<void>(RequestsOf(80));
        // The file on disk is photo.jpg in every case, so the asset's name can only come from the
        // first argument.
        EXPECT_GT(DAMImportFile(exchangeName, file.wstring(), 3, 8, false, 0), 0);
        const auto sent = RequestsOf(80);
        ASSERT_EQ(sent.size(), 1u);
        const ovs__array* record = FirstRecord(sent[0]);
        EXPECT_EQ(record->GetStringAt(2), asset);
        // Field 3, which goes with an editable file, is absent, while field 9 of the exchange file
        // is there.
        EXPECT_EQ(SetFields(record), (std::vector<int>{0, 2, 9, 10, 12, 13, 14, 15, 16, 18, 19}))
            << "the exchange file only";
    }
}

TEST(BinaryActions, CheckOutWritesTheEditableFileIntoBinaries)
{
    AssetsDesk assets;
    TernItemRef free = Binary(900, L"photo.jpg");
    // A value the check-out must overwrite, so the comparison below cannot pass by chance.
    std::wstring name = L"before";
    ASSERT_TRUE(DAMCheckOutBinaries(free.Get(), name));
    EXPECT_EQ(name, L"photo.jpg");
    EXPECT_TRUE(Exists(assets.Binaries() / "photo.jpg"));
    EXPECT_EQ(assets.Store().BinaryHolder(900), kDemoUser);

    // The user's own check-out passes the holder test and is sent again.
    TernItemRef mine = Binary(901, L"map.tif", 4);
    // Drops the request of the first check-out, which would otherwise make the count below 2.
    static_cast<void>(RequestsOf(78));
    EXPECT_TRUE(DAMCheckOutBinaries(mine.Get(), name));
    EXPECT_EQ(name, L"map.tif");
    EXPECT_EQ(RequestsOf(78).size(), 1u);
}

TEST(BinaryActions, CheckOutOfAnotherUsersBinaryIsRefused)
{
    AssetsDesk assets;
    struct Case {
        const char* name;
        bool failHolder; // 91 fails: the holder cannot be read
    };
    for (const Case& c : {Case{"held by user 13", false}, Case{"holder unreadable", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one desk, so the messages of the first must not be taken for those of
        // the second.
        assets.desk.dialogs.calls.clear();
        if (c.failHolder) {
            // The failed lookup leaves the holder unknown, and an unknown holder must be treated
            // like another user: refused, with the same message.
            ternpeers::StandinAnswer refusal;
            refusal.errorCode = 36;
            refusal.errorText = L"refused";
            terntest::DeskServer().Queue(91, refusal);
        }
        TernItemRef held = Binary(902, L"logo.eps", 5);
        std::wstring name = L"kept";
        static_cast<void>(RequestsOf(78));
        EXPECT_FALSE(DAMCheckOutBinaries(held.Get(), name));
        // On refusal the caller's name stays as it was, and no check-out request leaves the desk.
        EXPECT_EQ(name, L"kept");
        EXPECT_TRUE(RequestsOf(78).empty());
        const auto shown = assets.Shown();
        ASSERT_FALSE(shown.empty());
        // Only the last message is compared, which leaves room for an earlier one about the failed
        // lookup.
        EXPECT_EQ(shown.back(), "Tern: The file is check out by another user");
    }
}

TEST(BinaryActions, UndoCheckOutDeletesTheLocalCopyOnlyWhenTheServerFreedIt)
{
    AssetsDesk assets;
    TernItemRef mine = Binary(901, L"map.tif", 4);
    std::wstring name;
    // The check-out puts the local copy in place that the undo has to keep first and delete later.
    ASSERT_TRUE(DAMCheckOutBinaries(mine.Get(), name));
    const fs::path local = assets.Binaries() / "map.tif";
    ASSERT_TRUE(Exists(local));

    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 36;
    refusal.errorText = L"refused";
    // The queued refusal answers the first undo; the second one reaches the demo store and
    // succeeds.
    terntest::DeskServer().Queue(79, refusal);
    EXPECT_FALSE(DAMUndoCheckOutBinaries(mine.Get()));
    // The local copy may go only after the server has agreed. Deleting it first would lose the
    // user's work while the binary is still checked out to them.
    EXPECT_TRUE(Exists(local)) << "the check-out still stands";
    EXPECT_EQ(assets.Store().BinaryHolder(901), kDemoUser);

    EXPECT_TRUE(DAMUndoCheckOutBinaries(mine.Get()));
    EXPECT_FALSE(Exists(local));
    EXPECT_EQ(assets.Store().BinaryHolder(901), 0);
}

TEST(BinaryActions, UndoCheckOutRefusals)
{
    struct Case {
        const char* name;
        int id;
        std::vector<int> privileges;
        bool sent;
        const char* message; // null: none
    };
    // Two things decide: whether the binary is held at all, and whether its holder is the user or
    // the user has privilege 1055. Binary 902 is held by user 13, so it goes from refused to sent
    // on that privilege alone.
    const std::vector<Case> cases = {
        {"nobody holds it", 900, kAllPrivileges, false, "Tern: The file is not checked out"},
        {"another user's, without 1055", 902, {1050}, false, "Tern: This file is checked out by another user."},
        {"another user's, with 1055", 902, {1055}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desk for each case, because the privileges are granted while it is constructed.
        AssetsDesk assets(c.privileges);
        // No check-out ran on this desk, so the case that is sent must also succeed without a
        // local copy made by one.
        TernItemRef binary = Binary(c.id, L"x.jpg");
        static_cast<void>(RequestsOf(79));
        EXPECT_EQ(DAMUndoCheckOutBinaries(binary.Get()), c.sent);
        EXPECT_EQ(RequestsOf(79).size(), c.sent ? 1u : 0u);
        const auto shown = assets.Shown();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.message);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST(BinaryActions, DeletionStopsAtTheFirstFailure)
{
    AssetsDesk assets;
    // The store does not know 999, so the second of the three deletions fails.
    TernItemRef first = Binary(900, L"photo.jpg"), unknown = Binary(999, L"none.jpg"), third = Binary(901, L"map.tif");
    const std::vector<TernItem*> three = {first.Get(), unknown.Get(), third.Get()};

    // Cancel must stop everything before the first request, though the question itself has been
    // shown.
    assets.desk.dialogs.answers = {2}; // Cancel
    static_cast<void>(RequestsOf(98));
    EXPECT_FALSE(DAMDeleteBinaries(three));
    EXPECT_TRUE(RequestsOf(98).empty());
    ASSERT_FALSE(assets.desk.dialogs.calls.empty());
    EXPECT_EQ(assets.desk.dialogs.calls[0].message.toStdString(), "Are you sure to delete these binaries?");

    assets.desk.dialogs.answers = {1}; // OK
    EXPECT_FALSE(DAMDeleteBinaries(three));
    // One request for 900 and one for 999. The failure ends the loop, so 901 is never sent and
    // survives, while 900 stays deleted: nothing is rolled back.
    EXPECT_EQ(RequestsOf(98).size(), 2u);
    EXPECT_FALSE(assets.Store().HasBinary(900));
    EXPECT_TRUE(assets.Store().HasBinary(901));
    // An empty list counts as not deleted, so callers get false rather than an empty success.
    EXPECT_FALSE(DAMDeleteBinaries({}));
}

TEST(BinaryActions, FileTypesAreAskedOnce)
{
    AssetsDesk assets;
    const std::vector<TernBinaryFileType>& types = LoadBinaryFileTypes();
    // Clears whatever the first load sent, so the check below sees only the second call.
    static_cast<void>(terntest::DeskServer().Requests());
    // Comparing addresses shows that both calls hand out the same stored list, not an equal copy.
    EXPECT_EQ(&LoadBinaryFileTypes(), &types);
    EXPECT_TRUE(RequestsOf(89).empty());
    std::vector<std::pair<int, std::wstring>> seen;
    for (const TernBinaryFileType& type : types)
        seen.emplace_back(type.id, type.name);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::wstring>>{{3, L"Image"}, {4, L"graphics.tiff"}, {5, L"vector.eps"}}));
}

} // namespace binaryactionstest

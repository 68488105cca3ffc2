// The check-out of libraries into the local repository and their opening in the host,
// and the two ways start-up gathers library ids, against the scripted stand-in.
#include "DeskSession.h"
#include "LxLibraryCheckout.h"
#include "SCLibraryCommands.h"
#include "document/TernLibrary.h"
#include "TernLoginData.h"

#include "output/Library.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>

#include <string>
#include <vector>

namespace librariestest {

namespace fs = boost::filesystem;

constexpr int kCheckoutLibraries = 160, kAutoload = 289;

// A library file at `file` whose value "Marker" is `marker`.
void MakeLibraryFile(const fs::path& file, const std::wstring& marker)
{
    // The folder has to exist before the host creates the library file in it; several tests make
    // more than one file there, and an existing folder is no error.
    fs::create_directories(file.parent_path());
    std::wstring error;
    host::Library* library = host::Libraries::Open(std::filesystem::path(file.string()), false, error);
    // A failing ASSERT_ needs a void function and leaves only this one: the caller records the
    // failure and goes on with the path. That is why the checks sit here and not in Source, which
    // returns a string.
    ASSERT_NE(library, nullptr) << file;
    ASSERT_EQ(library->SetValue(L"Marker", marker), host::kSuccess);
    // Closed before it is served, because the tests count the host's open libraries and this
    // source file must not be among them.
    ASSERT_EQ(host::Libraries::Close(library), host::kSuccess);
    ASSERT_TRUE(fs::exists(file));
}

// One library record served by the check-out: id, and the file attached under `name`.
struct Served {
    int id;
    std::string file;
    std::wstring name;
};
ternpeers::StandinAnswer CheckoutAnswer(const std::vector<Served>& records)
{
    ternpeers::StandinAnswer answer;
    // Captured by value: callers pass a braced temporary that is gone by the time the answer is
    // filled. A reference would dangle.
    answer.fillWithFiles = [records](ovs__CResponseData& d,
                                     const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        // Allocated in the response's soap context, which owns the array and frees it with the
        // rest of the answer; nothing here may delete it.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        for (const Served& r : records) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(SDLibrary::kFields);
            for (int i = 0; i < SDLibrary::kFields; ++i) // the wire ends a list at its first empty slot
                record->SetIntAt(i, 0);
            record->SetIntAt(0, r.id);
            record->SetStringAt(1, L"library");
            auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(r.file));
            // The name sent is independent of the file on disk, so "a.indl" can arrive as
            // "Name(12).indl".
            attached->SetName(r.name);
            // Replaces the 0 that the loop above put into slot 2.
            record->__ptr[2] = attached;
            d.mData->GetOrCreateArrayAt(0)->Append(record);
        }
    };
    return answer;
}

// The open library checked out with that id and flag: its file, read-only state and values.
struct OpenLibrary {
    bool open = false;
    std::wstring file;
    bool hostReadOnly = false;
    // Starts at -1 because 0 is an expected value for both: a field that was never read cannot
    // pass for a real 0.
    int32_t id = -1, readOnlyId = -1;
    std::wstring marker;
};
// Looks the library up by id and flag together, so the same id asked with the other flag is a
// different lookup. Without a database behind the reference it returns early with `open` false and
// the other fields at their defaults; tests therefore check `open` before the rest.
OpenLibrary Find(int32_t id, bool readOnly)
{
    OpenLibrary out;
    TernLibrary library(id, readOnly);
    if (!library.GetUIDRef().GetDataBase())
        return out;
    out.open = true;
    EXPECT_TRUE(library.GetFilePath(out.file));
    out.hostReadOnly = host::Libraries::Find(library.GetUIDRef().GetDataBase())->IsReadOnly();
    EXPECT_TRUE(library.GetIntValue(TernLibrary::kIdKey, out.id, 0));
    out.readOnlyId = library.GetReadOnlyId();
    EXPECT_TRUE(library.GetStringValue(L"Marker", out.marker, L""));
    return out;
}

// A missing request, parameter list or list in slot 0 gives an empty vector instead of a crash, so
// callers assert the number of requests first where that matters.
std::vector<int> IntsOfParam0(const ternpeers::StandinRequest& request)
{
    std::vector<int> ids;
    const ovs__array* params = request.request ? request.request->mParams : nullptr;
    const ovs__array* list = params ? params->GetArrayAt(0) : nullptr;
    for (int i = 0; list && i < list->__size; ++i)
        ids.push_back(list->GetIntAt(static_cast<size_t>(i)));
    return ids;
}

class LibrariesTest : public ::testing::Test {
protected:
    // The host's open libraries are static state that outlives a test. This also runs after a
    // failed ASSERT_, and before `desk` is destroyed, so no library stays open into the next test.
    void TearDown() override { host::Libraries::CloseAll(); }

    // A library file made outside the repository, to be served.
    std::string Source(const std::string& name, const std::wstring& marker)
    {
        const fs::path file = fs::path(desk.home.Path().string()) / "served" / name;
        MakeLibraryFile(file, marker);
        return file.string();
    }
    fs::path LibrariesFolder(int32_t id) const { return fs::path(desk.Repository().GetLibrariesPath(id)); }
    // A folder that was never created counts as empty; the existence test comes first because
    // is_empty throws for a missing path.
    bool TempIsEmpty() const
    {
        const fs::path temp(desk.Repository().GetTempPath());
        return !fs::exists(temp) || fs::is_empty(temp);
    }

    terntest::DeskSession desk;
};

TEST_F(LibrariesTest, LocalNameLosesTheFormattedIdOnly)
{
    // What goes is "(id)" directly followed by a dot, at every place: with id 12,
    // "a(12).b(12).indl" becomes "a.b.indl". "Name(12)indl" has no dot after the bracket and
    // "Name(13).indl" carries another id, so both stay whole.
    const struct {
        std::wstring name;
        int32_t id;
        std::wstring expected;
    } cases[] = {{L"Name(12).indl", 12, L"Name.indl"},
                 {L"Name(13).indl", 12, L"Name(13).indl"},
                 {L"a(12).b(12).indl", 12, L"a.b.indl"},
                 {L"Name(12)indl", 12, L"Name(12)indl"},
                 {L"Name.indl", 12, L"Name.indl"}};
    for (const auto& c : cases)
        EXPECT_EQ(LibraryLocalFileName(c.name, c.id), c.expected) << c.name;
}

// Read-only: "ID" 0 and "ReadOnly" = id, opened read-only; editable: the reverse. The
// server's file name loses "(12).".
TEST_F(LibrariesTest, CheckOutStoresUnderTheLocalNameAndOpensWithTheValuesOfTheFlag)
{
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        terntest::DeskServer().Queue(kCheckoutLibraries,
                                     CheckoutAnswer({{12, Source("a.indl", L"served"), L"Name(12).indl"}}));
        CheckOutLibraries({12}, readOnly, false, true);

        const auto requests = terntest::DeskServer().Requests();
        // One request in the second round too: this counts on Requests() handing over the record
        // and emptying it.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].request->mCommandType, kCheckoutLibraries);
        EXPECT_EQ(IntsOfParam0(requests[0]), std::vector<int>{12});
        EXPECT_EQ(requests[0].request->mParams->GetBoolAt(1), readOnly);

        const fs::path stored = LibrariesFolder(12) / "Name.indl";
        EXPECT_TRUE(fs::exists(stored));
        const OpenLibrary open = Find(12, readOnly);
        ASSERT_TRUE(open.open);
        EXPECT_EQ(fs::path(open.file), stored);
        EXPECT_EQ(open.hostReadOnly, readOnly);
        EXPECT_EQ(open.id, readOnly ? 0 : 12);
        EXPECT_EQ(open.readOnlyId, readOnly ? 12 : 0);
        EXPECT_EQ(open.marker, L"served");
        EXPECT_TRUE(TempIsEmpty());
        // Both rounds store to the same path, so the read-only library must be closed before the
        // editable round opens that file.
        host::Libraries::CloseAll();
    }
}

// The repository of a user "x(12).y" keeps its folder name.
TEST(LibrariesFolderTest, FoldersKeepTheFormattedId)
{
    // The user name contains the very text that is cut from file names. Were the cut applied to
    // the whole path, the folder would turn into "x.y" and the search for "x(12).y" below would
    // fail.
    terntest::DeskSession desk(L"x(12).y");
    const fs::path source = fs::path(desk.home.Path().string()) / "served" / "a.indl";
    MakeLibraryFile(source, L"served");
    terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{12, source.string(), L"Name(12).indl"}}));
    CheckOutLibraries({12}, true, false, false);
    const fs::path stored = fs::path(desk.Repository().GetLibrariesPath(12)) / "Name.indl";
    EXPECT_NE(stored.string().find("x(12).y"), std::string::npos) << stored;
    EXPECT_TRUE(fs::exists(stored)) << stored;
    EXPECT_TRUE(Find(12, true).open);
    // A plain TEST has no fixture TearDown, so the closing is done by hand.
    host::Libraries::CloseAll();
}

// A user name that would leave the repository root gives no repository: nothing is sent
// or opened, and nothing throws.
TEST(LibrariesFolderTest, AUserNameOutsideTheRootChecksOutNothing)
{
    terntest::DeskSession desk(L"../escape");
    EXPECT_NO_THROW(CheckOutLibraries({12}, true, true, true));
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_TRUE(host::Libraries::OpenLibraries().empty());
}

// Reopen replaces a library open read-only with the download; without it the open
// library stays as it was and the download is deleted.
TEST_F(LibrariesTest, AnOpenLibraryIsReplacedOnlyWhenReopening)
{
    for (bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "reopen" : "keep");
        // Both downloads carry the name "L.indl" and so the same target path; only the marker
        // tells which content is open.
        terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{12, Source("old.indl", L"old"), L"L.indl"}}));
        CheckOutLibraries({12}, true, true, false);
        ASSERT_EQ(Find(12, true).marker, L"old");

        terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{12, Source("new.indl", L"new"), L"L.indl"}}));
        CheckOutLibraries({12}, true, reopen, false);
        const OpenLibrary open = Find(12, true);
        ASSERT_TRUE(open.open);
        EXPECT_EQ(open.marker, reopen ? L"new" : L"old");
        EXPECT_EQ(open.readOnlyId, 12);
        // Exactly one: a replaced library must not stay open beside the new one.
        EXPECT_EQ(host::Libraries::OpenLibraries().size(), 1u);
        EXPECT_TRUE(TempIsEmpty());
        (void)terntest::DeskServer().Requests();
        host::Libraries::CloseAll();
    }
}

// An empty set still asks (with an empty list) and handles no record; a failed open
// leaves no file and stops before the next record; a command error moves nothing.
TEST_F(LibrariesTest, EmptySetFailedOpenAndServerError)
{
    // A usable record is queued although no id is asked for, so finding nothing open below shows
    // that the record was ignored, not that none came.
    terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{12, Source("a.indl", L"x"), L"A.indl"}}));
    CheckOutLibraries({}, true, true, false);
    auto requests = terntest::DeskServer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mCommandType, kCheckoutLibraries);
    EXPECT_TRUE(IntsOfParam0(requests[0]).empty());
    EXPECT_TRUE(host::Libraries::OpenLibraries().empty());
    EXPECT_FALSE(fs::exists(LibrariesFolder(12) / "A.indl"));

    const fs::path notALibrary = fs::path(desk.home.Path().string()) / "served" / "text.indl";
    fs::create_directories(notALibrary.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is served.
    fs::ofstream(notALibrary) << "not a library";
    // The unusable file comes first and 13 is a real library. Its absence afterwards shows that
    // handling stopped at 12, although both ids were sent.
    terntest::DeskServer().Queue(kCheckoutLibraries,
                                 CheckoutAnswer({{12, notALibrary.string(), L"Bad(12).indl"},
                                                 {13, Source("b.indl", L"x"), L"B.indl"}}));
    CheckOutLibraries({12, 13}, true, true, false);
    EXPECT_EQ(IntsOfParam0(terntest::DeskServer().Requests().at(0)), (std::vector<int>{12, 13}));
    EXPECT_FALSE(fs::exists(LibrariesFolder(12) / "Bad.indl"));
    EXPECT_FALSE(Find(12, true).open);
    EXPECT_FALSE(Find(13, true).open);
    EXPECT_FALSE(fs::exists(LibrariesFolder(13) / "B.indl"));

    // The refusal still carries a valid library, so only the error code can be what keeps it from
    // being stored.
    ternpeers::StandinAnswer refusal = CheckoutAnswer({{14, Source("c.indl", L"x"), L"C.indl"}});
    refusal.errorCode = 9;
    refusal.errorText = L"refused";
    terntest::DeskServer().Queue(kCheckoutLibraries, refusal);
    CheckOutLibraries({14}, true, true, false);
    EXPECT_FALSE(fs::exists(LibrariesFolder(14) / "C.indl"));
    EXPECT_TRUE(host::Libraries::OpenLibraries().empty());
}

// Autoload ids come from command 289 for the user; the open read-only libraries add theirs.
TEST_F(LibrariesTest, AutoloadAndOpenReadOnlyIdsFillTheSet)
{
    ternpeers::StandinAnswer autoload;
    autoload.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        d.mData->GetOrCreateArrayAt(0);
        for (int id : {9, 3})
            d.mData->AppendIntToArrayAt(0, id);
    };
    terntest::DeskServer().Queue(kAutoload, autoload);
    // Starts with an id the server does not send: 5 must survive while 9 and 3 are added, giving
    // 3, 5, 9.
    std::set<int32_t> ids{5};
    LoadAutoloadLibraries(ids);
    EXPECT_EQ(ids, (std::set<int32_t>{3, 5, 9}));
    const auto requests = terntest::DeskServer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mCommandType, kAutoload);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), TernLoginData::Instance().GetUserId());

    terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{21, Source("r.indl", L"r"), L"R.indl"}}));
    CheckOutLibraries({21}, true, false, false);
    terntest::DeskServer().Queue(kCheckoutLibraries, CheckoutAnswer({{22, Source("w.indl", L"w"), L"W.indl"}}));
    // Opened editable, so its "ReadOnly" value is 0. Neither 22 nor that 0 may enter the set; from
    // {3} only 21 is added.
    CheckOutLibraries({22}, false, false, false);
    std::set<int32_t> open{3};
    AddOpenManagedLibraries(open);
    EXPECT_EQ(open, (std::set<int32_t>{3, 21}));
}

} // namespace librariestest

// The main road against the editorial-server stand-in in demo mode: login,
// preferences, privileges, check-out, download, upload and check-in, each answered
// from the stand-in's store.
#include "CommandsTestEnv.h"
#include "OvFile.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "SCLibraryCommands.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "ReadAll.h"
#include "TempFolder.h"
#include "output/PdfPresets.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <sstream>

namespace {

namespace fs = boost::filesystem;
using namespace commandstest;

using terntest::ReadAll;

// Leaves demo mode and the session however the test ends.
struct DemoMode {
    DemoMode()
    {
        GetEnv();
        TernLoginData::Instance().Open();
        Login()->SetSessionId(0);
        Login()->SetUserId(0);
    }
    // Runs on an early return from a failed ASSERT as well. It zeroes the ids again, since the
    // login data is shared and the demo session means nothing once the demo has stopped.
    ~DemoMode()
    {
        GetEnv().standin->StopDemo();
        Login()->SetSessionId(0);
        Login()->SetUserId(0);
    }
};

// Loads the demo store and logs the demo user in.
void LoadDemoAndLogIn(ternpeers::DemoStore** store)
{
    // An ASSERT returns from this helper alone, not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. `*store` is set once the demo is loaded and stays as the caller
    // left it if loading fails.
    std::string error;
    ASSERT_TRUE(GetEnv().standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error)) << error;
    *store = GetEnv().standin->Demo();
    TernServerCall call;
    SCLogin login;
    login.SetClientKind(2);
    login.SetUserName(L"demo");
    login.SetPassword(L"demo");
    ASSERT_TRUE(call.Execute(login, nullptr, ShowErrors::No));
    // Later calls run in the session recorded here; the store answers a request in another session
    // with kSessionError.
    Login()->SetSessionId(login.GetSessionId());
    Login()->SetUserId(login.GetLoggedUserId());
}

} // namespace

// Takes document 301 through check-out, download, page sync, upload, check-in and unlock, after
// the login and the settings that come first. The steps share state through the store and through
// `pageIds`, `fileName`, `local` and `checkIn`, so a block cannot be moved before the one that
// fills what it reads. Each request has its own command object and its own TernServerCall.
TEST(MainRoad, ConversationWithTheDemoStore)
{
    DemoMode demo;
    Env& env = GetEnv();
    std::string error;
    ASSERT_TRUE(env.standin->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error)) << error;
    ternpeers::DemoStore& store = *env.standin->Demo();

    // Wrong password, then the demo user.
    {
        TernServerCall call;
        SCLogin login;
        login.SetClientKind(2);
        login.SetUserName(L"demo");
        login.SetPassword(L"wrong");
        // A refusal shows twice: Execute returns false and the command carries the store's error
        // code.
        EXPECT_FALSE(call.Execute(login, nullptr, ShowErrors::No));
        EXPECT_EQ(login.GetErrorCode(), ternpeers::DemoStore::kLoginError);
    }
    {
        TernServerCall call;
        SCLogin login;
        login.SetClientKind(2);
        login.SetMachineId(L"machine-1");
        login.SetUserName(L"demo");
        login.SetPassword(L"demo");
        login.SetClientVersionNumbers();
        ASSERT_TRUE(call.Execute(login, nullptr, ShowErrors::No));
        EXPECT_EQ(login.GetSessionId(), store.SessionId());
        EXPECT_EQ(login.GetLoggedUserId(), 5);
        EXPECT_EQ(login.GetLoggedUserName(), L"Demo User");
        EXPECT_EQ(login.GetRefreshMinutes(), 5);
        // A request in another session is refused.
        Login()->SetSessionId(login.GetSessionId() + 1);
        SCGetPreferences stray;
        TernServerCall other;
        EXPECT_FALSE(other.Execute(stray, nullptr, ShowErrors::No));
        EXPECT_EQ(stray.GetErrorCode(), ternpeers::DemoStore::kSessionError);
        // Puts the real session back; left one too high, the requests that follow would be refused
        // like the stray one.
        Login()->SetSessionId(login.GetSessionId());
        Login()->SetUserId(login.GetLoggedUserId());
    }
    {
        TernServerCall call;
        SCGetPreferences prefs;
        ASSERT_TRUE(call.Execute(prefs, nullptr, ShowErrors::No));
        EXPECT_EQ(prefs.GetInt(18), 10); // the row limit of stored queries
        EXPECT_EQ(prefs.GetString(22), L"http://%TernHOST%/web");
        // The formula address names the stand-in's own port after the host macro.
        EXPECT_EQ(prefs.GetString(23),
                  L"http://%TernHOST%:" + std::to_wstring(env.standin->Port()) + L"/formula?mml=");
        EXPECT_EQ(prefs.GetString(37), L"demo-editor");
        EXPECT_FALSE(prefs.GetBool(0));
    }
    {
        TernServerCall call;
        SCGetUserPrivileges privileges;
        privileges.SetPrivilegesUserId(5);
        ASSERT_TRUE(call.Execute(privileges, nullptr, ShowErrors::No));
        // The same grants in group 0 (no object) and in the configuration's group 1: the
        // store's twenty-one and the content palette's two (1084, 1085) at every stage, then 104
        // and 1100 at some stages only.
        ASSERT_EQ(privileges.GetGroupCount(), 2);
        // The 25 are 21 + 2 + 2, so index 24 is the last, 1100, the one checked for stages. Both
        // groups must carry the same entries, and a group's key equals its index.
        for (int g = 0; g < 2; ++g) {
            // The cast selects the constructor that takes an array. The wrapper starts over no
            // array and GetGroup fills it; the other result wrappers below follow the same
            // pattern.
            SDPrivilegeGroup group(static_cast<ovs__array*>(nullptr));
            ASSERT_TRUE(privileges.GetGroup(g, group));
            EXPECT_EQ(group.GetGroupKey(), g);
            ASSERT_EQ(group.GetPrivilegeCount(), 25);
            SDPrivilege privilege(static_cast<ovs__array*>(nullptr));
            ASSERT_TRUE(group.GetPrivilege(1, privilege));
            EXPECT_EQ(privilege.GetPrivilegeId(), 620); // the presets entry
            ASSERT_TRUE(group.GetPrivilege(2, privilege));
            EXPECT_EQ(privilege.GetPrivilegeId(), 1055);
            EXPECT_TRUE(privilege.IsGranted());
            EXPECT_FALSE(privilege.DependsOnStage());
            ASSERT_TRUE(group.GetPrivilege(24, privilege));
            EXPECT_EQ(privilege.GetPrivilegeId(), 1100);
            EXPECT_TRUE(privilege.DependsOnStage());
            std::vector<int> stages;
            for (int s = 0; s < privilege.GetStageCount(); ++s) {
                SDPermisoEtapa stage(static_cast<ovs__array*>(nullptr));
                if (privilege.GetStage(s, stage))
                    stages.push_back(stage.GetStageId());
            }
            EXPECT_EQ(stages, (std::vector<int>{4, 5}));
        }
        EXPECT_EQ(privileges.GetScopeCount(), 0);
    }
    {
        TernServerCall call;
        SCGetAutoloadLibrary libraries;
        libraries.SetUserId(5);
        ASSERT_TRUE(call.Execute(libraries, nullptr, ShowErrors::No));
        int id = 0;
        ASSERT_EQ(libraries.GetLibraryCount(), 1);
        ASSERT_TRUE(libraries.GetLibraryId(0, id));
        EXPECT_EQ(id, 70);
    }
    {
        // Master data: a list result and one held in mData itself.
        TernServerCall call;
        SCGetCEPageStages stages;
        stages.SetCEId(1);
        ASSERT_TRUE(call.Execute(stages, nullptr, ShowErrors::No));
        SDCEPageStage stage(static_cast<ovs__array*>(nullptr));
        ASSERT_EQ(stages.GetRecordCount(), 2);
        ASSERT_TRUE(stages.GetRecord(1, stage));
        EXPECT_EQ(stage.GetName(), L"Closed");
        TernServerCall second;
        SCGetUsers users;
        ASSERT_TRUE(second.Execute(users, nullptr, ShowErrors::No));
        SOUser user(static_cast<ovs__array*>(nullptr));
        ASSERT_EQ(users.GetRecordCount(), 2);
        ASSERT_TRUE(users.GetRecord(0, user));
        EXPECT_EQ(user.GetName(), L"Demo User");
    }

    // Check-out of the document's pages.
    std::vector<int> pageIds;
    {
        TernServerCall call;
        SCGetPagesToCheckout pages;
        pages.AddObject(301, kObjDocument);
        ASSERT_TRUE(call.Execute(pages, nullptr, ShowErrors::No));
        SDPagesToCheckout page(static_cast<ovs__array*>(nullptr));
        // GetPage returns false past the last page, which ends the loop. The ids found, 11 and 12,
        // feed the check-out, and their order gives the positions sent in the sync.
        for (int i = 0; pages.GetPage(i, page); ++i)
            pageIds.push_back(page.GetPageId());
        EXPECT_EQ(pageIds, (std::vector<int>{11, 12}));
    }
    std::wstring fileName;
    {
        TernServerCall call;
        // Asks for both pages with layout and content, and for all their EIs rather than single
        // ones. The answer describes one document; its local name is kept because the download
        // asks for the file by it.
        SCCheckOut checkOut;
        checkOut.SetReadOnly(false);
        checkOut.SetCheckOutLayout(true);
        checkOut.SetCheckOutContent(true);
        for (int id : pageIds)
            checkOut.AddPageId(id);
        checkOut.SetClientKind(2);
        checkOut.SetAllEis(true);
        ASSERT_TRUE(call.Execute(checkOut, nullptr, ShowErrors::No));
        ASSERT_EQ(checkOut.GetInfoDocCount(), 1);
        SDInfoDoc doc(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(checkOut.GetInfoDoc(0, doc));
        EXPECT_EQ(doc.GetDocumentId(), 301);
        EXPECT_EQ(doc.GetVersion(), 1);
        EXPECT_EQ(doc.GetPubInstanceId(), 40);
        EXPECT_EQ(doc.GetReferenceNumber(), 11);
        EXPECT_TRUE(doc.NeedsDownload(false, false));
        fileName = doc.GetLocalName();
        ASSERT_EQ(doc.GetInfoEICount(), 5); // 21 to 23 and the pages' own EIs 41 and 42
        SDInfoEI ei(static_cast<ovs__array*>(nullptr));
        // Index 2 is the third of 21, 22, 23, 41, 42, and both of its parts must be out because
        // layout and content were asked for.
        ASSERT_TRUE(doc.GetInfoEI(2, ei));
        EXPECT_EQ(ei.GetEiId(), 23);
        EXPECT_TRUE(ei.GetLayoutCheckedOut());
        EXPECT_TRUE(ei.GetContentCheckedOut());
        SDInfoPages page(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(doc.GetInfoPages(1, page));
        EXPECT_EQ(page.GetPageNumber(), 2);
        EXPECT_EQ(page.GetPageSide(), 2);
    }
    // Asks the store directly: the answer alone would not show that the check-out was recorded.
    EXPECT_TRUE(store.DocumentCheckedOut(301));
    terntest::TempFolder local;
    {
        TernServerCall call;
        SCDownloadDoc download;
        download.SetFileName(fileName);
        download.SetDownloadKind(1);
        download.SetClientKind(2);
        // The context tells the call where to put the attached file and gives back the name it
        // came under. Comparing the bytes with the store's own file shows that the content arrived
        // unchanged.
        SoapUserContext context;
        context.SetFolder(local.path.wstring());
        ASSERT_TRUE(call.Execute(download, &context, ShowErrors::No));
        EXPECT_EQ(context.GetAttachmentName(), L"p301.indd");
        EXPECT_EQ(ReadAll(local.path / "p301.indd"), ReadAll(store.DocumentFile(301)));
    }

    // Before the check-in: deleted objects, stages, image preferences, pages, presets.
    {
        TernServerCall call;
        // The answer lists just what the store does not hold: of 21 and 99, 99 comes back.
        SCCheckDeletedObjects deleted;
        deleted.AddObject(21, kObjEi);
        deleted.AddObject(99, kObjEi);
        ASSERT_TRUE(call.Execute(deleted, nullptr, ShowErrors::No));
        SDObject gone(static_cast<ovs__array*>(nullptr));
        ASSERT_EQ(deleted.GetDeletedCount(), 1);
        ASSERT_TRUE(deleted.GetDeleted(0, gone));
        EXPECT_EQ(gone.GetObjectId(), 99);
    }
    {
        TernServerCall call;
        SCGetObjectStageInfo stages;
        SDObjectStageInfo page(11, kObjPage), ei(21, kObjEi);
        stages.AddObject(page);
        stages.AddObject(ei);
        ASSERT_TRUE(call.Execute(stages, nullptr, ShowErrors::No));
        SDObjectStageInfo info(static_cast<ovs__array*>(nullptr));
        // Answers follow the order of the request, so index 1 belongs to EI 21 and not to page 11.
        ASSERT_TRUE(stages.GetInfo(1, info));
        EXPECT_EQ(info.GetStageId(), 4);
        EXPECT_EQ(info.GetName(), L"Lead story");
    }
    {
        TernServerCall call;
        SCGetDocImagesPref prefs;
        prefs.SetDocumentId(301);
        ASSERT_TRUE(call.Execute(prefs, nullptr, ShowErrors::No));
        EXPECT_EQ(prefs.GetResult0(), 72);   // ppi
        EXPECT_EQ(prefs.GetResult1(), 1000); // scale in thousandths
        EXPECT_EQ(prefs.GetResult2(), 0);
    }
    // Declared outside the blocks because it is filled in two steps: the sync answer gives it the
    // pages, and a later block adds the document and the EI before sending it.
    SCCheckIn checkIn;
    {
        TernServerCall call;
        SCSyncDocPages sync;
        sync.SetDocumentId(301);
        sync.SetVersion(1);
        // The page index counts from 1 and the vector from 0: index 1 sends page 11 and index 2
        // sends page 12, which the answer's second record returns as page number 2.
        for (int index = 1; index <= 2; ++index) {
            SDInfoSyncDocPages page;
            page.SetPageIndex(index);
            page.SetPageId(pageIds[static_cast<size_t>(index - 1)]);
            page.SetSlot15();
            sync.AddPage(page);
        }
        sync.SetClientKind(2);
        sync.SetReferenceNumber(11);
        ASSERT_TRUE(call.Execute(sync, nullptr, ShowErrors::No));
        ASSERT_EQ(sync.GetPageCount(), 2);
        SDInfoSyncDocPages page(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(sync.GetPage(1, page));
        EXPECT_EQ(page.GetPageNumber(), 2); // the position sent
        EXPECT_EQ(page.GetPageId(), 12);
        EXPECT_EQ(page.GetPresetName(), L"Press");
        EXPECT_FALSE(sync.GetUnlock());
        for (int i = 0; sync.GetPage(i, page); ++i)
            checkIn.AddSyncPage(page); // copied while the response lives
        TernServerCall presetsCall;
        SCGetPresets presets;
        presets.SetWithoutFiles(true);
        ASSERT_TRUE(presetsCall.Execute(presets, nullptr, ShowErrors::No));
        SDPresetInfo preset(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(presets.GetPreset(0, preset));
        EXPECT_EQ(preset.GetPresetId(), 6);
    }

    // Upload of the edited document, then the check-in.
    const std::string edited = "demo page document p301, edited";
    // Overwrites the downloaded copy. The temporary stream closes at the end of the statement, so
    // the full text is on disk before OvFile opens the file below.
    std::ofstream((local.path / "p301.indd").string(), std::ios::binary | std::ios::trunc) << edited;
    {
        TernServerCall call;
        // The upload has to come before the check-in, which carries no file itself but names
        // p301.indd; the store's document file afterwards holds the uploaded text. The new OvFile
        // is passed on without keeping a pointer, so the test must not use it again.
        SCUploadFile upload;
        upload.SetFile(new OvFile((local.path / "p301.indd").wstring(), std::ios::in | std::ios::binary, false),
                       TernFileType::kIndesignPage);
        ASSERT_TRUE(call.Execute(upload, nullptr, ShowErrors::No));
    }
    {
        SDInfoDoc doc;
        doc.SetDocumentId(301);
        doc.SetFileName(L"p301.indd");
        doc.SetDocumentKind(1);
        checkIn.SetKeepCheckedOut(false);
        checkIn.SetInfoDoc(doc);
        // EI 21 is the one that sends content; the pages were added earlier from the sync answer.
        SDInfoEI ei;
        ei.SetEiId(21);
        ei.SetPageId(11);
        ei.SetDocumentId(301);
        ei.SetContent("<story>edited</story>");
        checkIn.AddInfoEI(ei);
        checkIn.SetSlot14();
        checkIn.SetReferenceNumber(11);
        TernServerCall call;
        ASSERT_TRUE(call.Execute(checkIn, nullptr, ShowErrors::No));
        SDInfoDoc result(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(checkIn.GetInfoDoc(result));
        // The document went out at version 1, so the check-in stores 2. KeepCheckedOut false also
        // ends the check-out, which the store confirms below.
        EXPECT_EQ(result.GetVersion(), 2);
    }
    EXPECT_EQ(store.DocumentVersion(301), 2);
    EXPECT_EQ(ReadAll(store.DocumentFile(301)), edited);
    EXPECT_FALSE(store.DocumentCheckedOut(301));
    EXPECT_EQ(store.EiContent(21), "<story>edited</story>");
    {
        TernServerCall call;
        SCUnlockDocument unlock;
        unlock.AddDocumentId(301);
        // Check-out and lock are separate states: the document is no longer checked out at this
        // point but stays locked until this request names it.
        EXPECT_TRUE(store.DocumentLocked(301));
        ASSERT_TRUE(call.Execute(unlock, nullptr, ShowErrors::No));
        EXPECT_FALSE(store.DocumentLocked(301));
    }
    {
        // The newest version as the server now tells it.
        TernServerCall call;
        SCGetDocumentInfo info;
        info.SetDocumentId(301);
        ASSERT_TRUE(call.Execute(info, nullptr, ShowErrors::No));
        EXPECT_EQ(info.GetDocumentKind(), 1);
        EXPECT_EQ(info.GetVersion(), 2);
        terntest::TempFolder newest;
        TernServerCall second;
        // Sends version 1 and receives the newer one, 2, together with its file.
        SCGetLastDocument last;
        last.SetDocumentId(301);
        last.SetVersion(1);
        SoapUserContext context;
        context.SetFolder(newest.path.wstring());
        ASSERT_TRUE(second.Execute(last, &context, ShowErrors::No));
        SDInfoDoc doc(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(last.GetInfoDoc(doc));
        EXPECT_EQ(doc.GetVersion(), 2);
        // An empty name would make the path below the folder itself, so the test stops here
        // instead.
        ASSERT_FALSE(doc.GetAttachedFileName().empty());
        EXPECT_EQ(ReadAll(newest.path / doc.GetAttachedFileName()), edited);
    }
}

// Covers older versions by number, then the check-out, check-in, undo and import of
// document-styles documents. The styles blocks build on one another: the check-in sends an edited
// copy of the file the check-out wrote to `local`, and the undo must leave the version that
// check-in made.
TEST(MainRoad, DocumentStylesAndVersionsFromTheDemoStore)
{
    DemoMode demo;
    ternpeers::DemoStore* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadDemoAndLogIn(&loaded));
    ternpeers::DemoStore& store = *loaded;

    // Versions: the current one and the one held from before each come with their own
    // file; a version the store does not hold is refused.
    for (int version : {1, 0}) {
        terntest::TempFolder temp;
        TernServerCall call;
        SCDownloadDocVersion download;
        download.SetDocumentId(301);
        download.SetVersion(version);
        download.SetFlag(false);
        SoapUserContext context;
        context.SetFolder(temp.path.wstring());
        ASSERT_TRUE(call.Execute(download, &context, ShowErrors::No)) << version;
        EXPECT_EQ(download.GetNameSuffix(), L"v" + std::to_wstring(version));
        // The store gives a full path while the answer is expected to hold the bare file name. The
        // bytes are compared with the file of that very version.
        const std::string held = store.VersionFile(301, version);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(download.GetFileName(), fs::path(held).filename().wstring());
        EXPECT_EQ(ReadAll(temp.path / download.GetFileName()), ReadAll(held));
    }
    // Without this the loop would pass even if both versions were served from files with the same
    // content.
    EXPECT_NE(ReadAll(store.VersionFile(301, 0)), ReadAll(store.VersionFile(301, 1)));
    // The first pair is a held document with a version it does not have, the second a document the
    // store does not know; both end in the same error code.
    for (auto [document, version] : {std::pair{301, 7}, std::pair{999, 1}}) {
        TernServerCall call;
        SCDownloadDocVersion download;
        download.SetDocumentId(document);
        download.SetVersion(version);
        EXPECT_FALSE(call.Execute(download, nullptr, ShowErrors::No));
        EXPECT_EQ(download.GetErrorCode(), ternpeers::DemoStore::kInternalError);
    }

    // Document styles: check-out with the file; an unknown id refuses the whole list.
    terntest::TempFolder local;
    {
        TernServerCall call;
        SCCheckoutDocStyles checkOut;
        checkOut.AddDocumentId(950);
        SoapUserContext context;
        context.SetFolder(local.path.wstring());
        ASSERT_TRUE(call.Execute(checkOut, &context, ShowErrors::No));
        ASSERT_EQ(checkOut.GetDocStyleCount(), 1);
        SDDocStyle styles(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(checkOut.GetDocStyle(0, styles));
        EXPECT_EQ(styles.GetDocumentId(), 950);
        EXPECT_EQ(styles.GetFileName(), L"styles950.indd");
        EXPECT_EQ(ReadAll(local.path / "styles950.indd"), ReadAll(store.DocumentStyles(950).file));
        EXPECT_TRUE(store.DocumentStyles(950).checkedOut);
        TernServerCall second;
        SCCheckoutDocStyles unknown;
        unknown.AddDocumentId(950);
        unknown.AddDocumentId(9);
        EXPECT_FALSE(second.Execute(unknown, nullptr, ShowErrors::No));
        EXPECT_EQ(unknown.GetErrorCode(), ternpeers::DemoStore::kInternalError);
    }
    // Check-in keeping it checked out: a new version with the file and styles sent;
    // then an undo of the check-out frees it and keeps that version.
    const std::string edited = "document styles, edited";
    std::ofstream((local.path / "styles950.indd").string(), std::ios::binary | std::ios::trunc) << edited;
    {
        TernServerCall call;
        SCCheckinDocStyles checkIn;
        // This record carries the file along, where the check-in of a page document has it
        // uploaded beforehand by a request of its own.
        SDDocStyle sent;
        sent.SetDocumentId(950);
        sent.SetFile(new OvFile((local.path / "styles950.indd").wstring(), std::ios::in | std::ios::binary, false),
                     TernFileType::kIndesignPage);
        checkIn.AddDocStyle(sent);
        checkIn.SetUndoCheckOut(false);
        checkIn.SetKeepCheckedOut(true);
        SDCharacterStyleInfo style({L"Group", L"Bold"});
        checkIn.AddStyle(style);
        ASSERT_TRUE(call.Execute(checkIn, nullptr, ShowErrors::No));
    }
    // A copy taken before the undo; the checks after the undo read the store afresh.
    ternpeers::DemoStore::DocStyles held = store.DocumentStyles(950);
    EXPECT_EQ(held.version, 2);
    EXPECT_TRUE(held.checkedOut);
    EXPECT_EQ(ReadAll(held.file), edited);
    // A style's parts are kept in two joined forms: Group and Bold become Group/Bold and, with the
    // three characters #\# between them, the second text. A single part such as Caption below
    // needs no separator, so both forms are equal.
    EXPECT_EQ(held.styles, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Group/Bold", L"Group#\\#Bold"}}));
    {
        TernServerCall call;
        // The undo sends just the id, with no file and no style, and must not count as a new
        // version: the number stays 2.
        SCCheckinDocStyles undo;
        SDDocStyle sent;
        sent.SetDocumentId(950);
        undo.AddDocStyle(sent);
        undo.SetUndoCheckOut(true);
        ASSERT_TRUE(call.Execute(undo, nullptr, ShowErrors::No));
    }
    EXPECT_FALSE(store.DocumentStyles(950).checkedOut);
    EXPECT_EQ(store.DocumentStyles(950).version, 2);

    // Import: a new document-styles document under the bare file name, with its styles;
    // without the file it is refused.
    std::ofstream((local.path / "House styles.indd").string(), std::ios::binary) << "house styles";
    {
        TernServerCall call;
        // The sent name starts with a parent folder, which the store must strip: the lookup below
        // finds the document as House styles.indd.
        SCImportDocStyles import;
        import.SetFileName(L"../House styles.indd");
        import.SetFile(new OvFile((local.path / "House styles.indd").wstring(), std::ios::in | std::ios::binary, false),
                       TernFileType::kIndesignPage);
        SDCharacterStyleInfo style({L"Caption"});
        import.AddStyle(style);
        ASSERT_TRUE(call.Execute(import, nullptr, ShowErrors::No));
        TernServerCall second;
        SCImportDocStyles empty;
        empty.SetFileName(L"Other.indd");
        EXPECT_FALSE(second.Execute(empty, nullptr, ShowErrors::No));
        EXPECT_EQ(empty.GetErrorCode(), ternpeers::DemoStore::kInternalError);
    }
    const ternpeers::DemoStore::DocStyles imported = store.DocumentStylesNamed(L"House styles.indd");
    EXPECT_GE(imported.id, 960);
    EXPECT_EQ(ReadAll(imported.file), "house styles");
    EXPECT_EQ(imported.styles, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Caption", L"Caption"}}));
    // Id 0 is the answer for a name the store does not hold, so the refused import left no
    // document behind.
    EXPECT_EQ(store.DocumentStylesNamed(L"Other.indd").id, 0);
}

// What the check-in and the engine's put ask besides the road above: the preferences that
// switch check-in PDFs and their optimised copies on, the preset with its job options, no
// document-styles document, content edits and files, the put storing version + 1, and
// another user's version published while the document is out.
TEST(MainRoad, CheckInAndPutAnswersOfTheDemoStore)
{
    DemoMode demo;
    ternpeers::DemoStore* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadDemoAndLogIn(&loaded));
    ternpeers::DemoStore& store = *loaded;
    {
        TernServerCall call;
        SCGetPreferences prefs;
        ASSERT_TRUE(call.Execute(prefs, nullptr, ShowErrors::No));
        EXPECT_TRUE(prefs.GetBool(3));      // page PDFs at check-in
        EXPECT_EQ(prefs.GetInt(14), 150);   // their optimised copies, at this resolution
    }
    terntest::TempFolder local;
    {
        TernServerCall call;
        SCGetPresets presets;
        // Asks for one preset by id and, unlike the main road, with its file. The bytes come with
        // their length in `count`, so they are written by length and not as a string that would
        // end at a zero byte.
        presets.SetPresetId(6);
        presets.SetWithoutFiles(false);
        ASSERT_TRUE(call.Execute(presets, nullptr, ShowErrors::No));
        ASSERT_EQ(presets.GetPresetCount(), 1);
        SDPresetInfo preset(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(presets.GetPreset(0, preset));
        EXPECT_EQ(preset.GetPresetId(), 6);
        EXPECT_EQ(preset.GetName(), L"Press");
        int count = 0;
        const unsigned char* bytes = preset.GetFileContents(count);
        ASSERT_NE(bytes, nullptr);
        const fs::path file = local.path / "Press.joboptions";
        // The stream is a temporary and closes at the end of the statement, so LoadFile reads a
        // complete file.
        std::ofstream(file.string(), std::ios::binary).write(reinterpret_cast<const char*>(bytes), count);
        // Hides the outer `loaded`, the pointer to the store, until the end of this block; `store`
        // is still usable.
        host::PdfExportPreset loaded;
        std::wstring why;
        EXPECT_TRUE(host::PdfPresets::LoadFile(file.string(), loaded, why, L"Press")) << why;
    }
    {
        TernServerCall call;
        SCDownloadDocStyles styles;
        styles.AddDocumentId(301);
        ASSERT_TRUE(call.Execute(styles, nullptr, ShowErrors::No));
        // A document without styles gives a successful answer with an empty list, not a refusal.
        EXPECT_EQ(styles.GetDocStyleCount(), 0);
    }
    {
        TernServerCall call;
        SCImportContent content;
        content.SetObjectId(23);
        // 6 is the kind number of an EI, the same one that ends key 506 in the item tests. The
        // content replaces what the store held for EI 23, while the unknown EI 99 is refused.
        content.SetObjectType(6);
        content.SetContent("<NEWS nodeid=\"1\"/>");
        ASSERT_TRUE(call.Execute(content, nullptr, ShowErrors::No));
        EXPECT_EQ(store.EiContent(23), "<NEWS nodeid=\"1\"/>");
        TernServerCall second;
        SCImportContent unknown;
        unknown.SetObjectId(99);
        unknown.SetObjectType(6);
        unknown.SetContent("<NEWS/>");
        EXPECT_FALSE(second.Execute(unknown, nullptr, ShowErrors::No));
    }
    std::ofstream((local.path / "p11.jpg").string(), std::ios::binary) << "preview";
    {
        TernServerCall call;
        SCPutContentFiles files;
        files.SetObjectType(6);
        files.SetObjectId(21);
        files.AddContentFile(new OvFile((local.path / "p11.jpg").wstring(), std::ios::in | std::ios::binary, false));
        files.AddContentName(L"p11.jpg");
        ASSERT_TRUE(call.Execute(files, nullptr, ShowErrors::No));
        // The store keeps the files under object type and id, so the pair sent above is used to
        // read them back.
        const std::vector<std::string> kept = store.ContentFiles(6, 21);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadAll(kept[0]), "preview");
    }

    // Another user's version 2 of 301 while page 11 is out with EI 22: the current file is
    // kept as version 1, EI 21 takes the new content, EI 22 (its content checked out) keeps
    // its own; publishing again moves nothing.
    {
        TernServerCall call;
        SCCheckOut checkOut;
        checkOut.SetReadOnly(false);
        checkOut.SetCheckOutLayout(true);
        checkOut.SetCheckOutContent(true);
        checkOut.AddPageId(11);
        // Names EI 22 and does not ask for all EIs, so the content of EI 21 is not checked out.
        // That difference decides which contents the publish below may replace.
        checkOut.AddEiId(22);
        checkOut.SetClientKind(2);
        ASSERT_TRUE(call.Execute(checkOut, nullptr, ShowErrors::No));
    }
    // Taken before the publish, which makes another file current. The old path then has to turn up
    // as version 1.
    const std::string version1 = store.DocumentFile(301);
    const std::string content22 = store.EiContent(22);
    ASSERT_EQ(store.PublishNextVersions(), (std::vector<std::pair<int, int>>{{301, 2}}));
    EXPECT_EQ(store.DocumentVersion(301), 2);
    EXPECT_EQ(store.VersionFile(301, 1), version1);
    EXPECT_EQ(fs::path(store.DocumentFile(301)).filename(), "p301-v2.indd");
    EXPECT_NE(store.EiContent(21).find("The harbour reopened to all ships on Tuesday."), std::string::npos);
    EXPECT_EQ(store.EiContent(22), content22);
    // A second publish finds nothing to do, so the version does not move to 3; the put below
    // relies on 2 being current.
    EXPECT_TRUE(store.PublishNextVersions().empty());

    // The put stores the attached document as version + 1.
    std::ofstream((local.path / "p301.indd").string(), std::ios::binary) << "put by the engine";
    {
        TernServerCall call;
        SCPutDocument put;
        SDInfoDoc doc;
        doc.SetDocumentId(301);
        // The file travels inside the document record, so no upload request comes first. The put
        // stores it as 2 + 1 = 3, the 2 being the version published above.
        doc.AttachFile(new OvFile((local.path / "p301.indd").wstring(), std::ios::in | std::ios::binary, false),
                       "DocumentoInDesign", std::wstring());
        put.SetInfoDoc(doc);
        put.SetClientKind(2);
        ASSERT_TRUE(call.Execute(put, nullptr, ShowErrors::No));
        SDInfoDoc result(static_cast<ovs__array*>(nullptr));
        ASSERT_TRUE(put.GetInfoDoc(result));
        EXPECT_EQ(result.GetVersion(), 3);
    }
    EXPECT_EQ(store.DocumentVersion(301), 3);
    EXPECT_EQ(ReadAll(store.DocumentFile(301)), "put by the engine");
}

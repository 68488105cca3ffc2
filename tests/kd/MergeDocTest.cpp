// Merging server versions into open documents against the scripted editorial-server stand-in.
#include "FakeAutotagDoc.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "FakeTransDocData.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "document/OvKdPageData.h"
#include "SCCheckOutCommands.h"
#include "content/TernEiPackageMerge.h"
#include "TernLoginData.h"
#include "document/TernMergeDoc.h"

#include "EditorialStandin.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "app/Session.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace mergedoctest {

namespace fs = std::filesystem;
using namespace host;

constexpr int kGetLastDocument = 69, kDownloadDoc = 49;

// One page of a version record: page id, 1-based page number, order, extra EI id.
struct VersionPage {
    int id, number, order, extraEi;
};

// A version record (SDInfoDoc) as result 0 of an answer; field 5 carries `sentFile` as an
// attachment, named `attachedName` (or, without a file, only that name).
ternpeers::StandinAnswer VersionAnswer(int documentId, int version, const std::wstring& fileName, int kind,
                                       const std::wstring& attachedName, const std::vector<VersionPage>& pages,
                                       const std::string& sentFile)
{
    ternpeers::StandinAnswer answer;
    answer.fillWithFiles = [=](ovs__CResponseData& data,
                               const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        if (!data.mData)
            data.mData = soap_new_ovs__array(data.soap, -1);
        data.mData->Resize(1);
        // One result holding one record; the indexes below are the field positions of SDInfoDoc.
        ovs__array* record = data.mData->GetOrCreateArrayAt(0);
        record->Resize(SDInfoDoc::kFields);
        record->SetIntAt(0, documentId);
        record->SetIntAt(1, version);
        record->SetStringAt(2, fileName);
        record->SetIntAt(3, kind);
        if (sentFile.empty()) {
            auto* named = soap_new_ovs__attachedDataFile(data.soap, -1);
            named->mName = attachedName;
            // A null file leaves an attachment that carries nothing but its name.
            named->file = nullptr;
            record->SetAt(5, named);
        } else {
            // Placed, not SetAt: a copy would not carry the stream, so nothing would be sent.
            auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(sentFile));
            // Replaces the name with the one the test wants, so the file on disk can be called
            // otherwise, even something like "../x.indd".
            attached->SetName(attachedName);
            record->__ptr[5] = attached;
        }
        ovs__array* list = record->GetOrCreateArrayAt(9);
        list->Resize(static_cast<int>(pages.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            ovs__array* page = list->GetOrCreateArrayAt(i);
            page->Resize(SDInfoPages::kFields);
            // Page {202, 2, 5, 33} becomes 202 in field 0, 2 in field 7, 5 in field 8 and 33 in
            // field 19; the rest are filled as empty.
            page->SetIntAt(0, pages[i].id);
            page->SetIntAt(7, pages[i].number);
            page->SetIntAt(8, pages[i].order);
            page->SetIntAt(19, pages[i].extraEi);
            page->FillEmpty();
        }
        // Unset fields go out as empty items; left null they would drop out on the wire
        // and move the later fields down.
        record->FillEmpty();
    };
    return answer;
}

std::wstring StoryTextOf(const LxPageItem& item)
{
    const UID story = TextModel::StoryOfFrame(item.GetUIDRef().db, item.GetUIDRef().uid);
    std::wstring text = item.GetUIDRef().db->Get<Story>(story)->WideText();
    // Drops one closing paragraph mark, so a box filled with "local" compares equal to "local" and
    // not to "local\r".
    if (!text.empty() && text.back() == L'\r')
        text.pop_back();
    return text;
}

// The commands done on a document.
struct MergeCommandObserver : CObserver {
    MergeCommandObserver() : CObserver(nullptr) {}
    void Update(ClassID change, Subject*, InterfaceID protocol, void* by) override
    {
        // Only commands that report themselves done are kept, so a notification sent in another
        // state does not count. The null test has to come before the cast.
        if (protocol == IID_IDOCUMENT_COMMANDS && by &&
            static_cast<ICommand*>(by)->GetCommandState() == ICommand::kDone)
            done.insert(change);
    }
    std::set<ClassID> done;
};

// Records what the document merge hands to the EI package merge.
struct PackageMergeLog {
    // Kept apart from the recorder because the merge receives that object as a unique_ptr and may
    // destroy it before the test looks at the results.
    std::set<int32_t> checkedOut;
    std::wstring package;
    // Starts at -1 so that a recorded mode of 0 can only come from the installed factory.
    int32_t mode = -1;
    int merges = 0;
};

class RecordingPackageMerge : public TernEiPackageMerge {
public:
    explicit RecordingPackageMerge(PackageMergeLog& log) : mLog(log) {}
    void SetCheckedOutEiIds(const std::set<int32_t>& eiIds) override { mLog.checkedOut = eiIds; }
    void SetEiIdMap(const std::map<int32_t, int32_t>&) override {}
    void SetMergeOption(bool, const std::wstring&) override {}
    void MakeMerge(const std::wstring& packagePath) override
    {
        // Notes the path and counts the call without opening the file, so the package need not be
        // a real archive.
        mLog.package = packagePath;
        ++mLog.merges;
    }

private:
    PackageMergeLog& mLog;
};

class MergeDocTest : public ::testing::Test {
protected:
    // The fakes are registered before any document is made, and the home exists before the folders
    // and files placed in it. The server file is made and closed first, which leaves the user's
    // document as the only open one when a test starts.
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeAutotagDoc();
        kdtest::RegisterFakeTagUtils();
        kdtest::RegisterFakeTransDocData();
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        standin = &kdtest::UseServerStandin();
        repository = std::make_unique<LxRepositorioLocal>(GetLocalDataPath(TernLoginData::Instance().GetUserName()));
        fs::create_directories(Dir() / "server");
        fs::create_directories(Dir() / "mine");
        fs::create_directories(repository->GetTempPath());
        fs::create_directories(repository->GetDocumentsPath(5));
        // The server's version: two pages, the box of EI 1 with the server's text.
        serverFile = MakeDocument(Dir() / "server" / "v9.indd", L"server", 9);
        // The user's document: document 5 version 3, the box of EI 1 with the user's text.
        current = LxDocument(session->NewDocument(TwoPages()));
        PreparePages(current);
        (void)AddBox(current, L"local");
        ASSERT_TRUE(current.SetDocumentId(5));
        current.SetKind(1);
        current.SetDocumentVersion(3);
        currentFile = Dir() / "mine" / "p5.indd";
        // Ids, kind and version are all set before this point, so the saved file starts out as
        // document 5, version 3.
        current.SaveData();
        current.SaveAs(currentFile.wstring());
        ASSERT_TRUE(fs::exists(currentFile));
    }
    void TearDown() override
    {
        // The factory a test installs holds a reference to that test's local log, so it must not
        // outlive the test.
        TernEiPackageMerge::Install(nullptr);
        standin->ResetScript();
        current = LxDocument(); // its record goes before the document
        // The session goes before the home folder in which its documents are stored.
        session.reset();
        home.reset();
    }

    static DocumentSetup TwoPages()
    {
        DocumentSetup setup;
        setup.pages = 2;
        return setup;
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }
    static void PreparePages(LxDocument& document)
    {
        std::vector<LxPage> pages;
        document.GetPages(pages);
        // Pages get the ids 101 and 102 in page order, the same in both documents, so that their
        // pages correspond.
        for (size_t i = 0; i < pages.size(); ++i)
            OvKdPageData(pages[i].GetUIDRef()).SetPageId(101 + static_cast<int>(i));
    }
    static LxPageItem AddBox(LxDocument& document, const std::wstring& text)
    {
        Database* db = document.GetUIDRef().db;
        const Page* page = db->Get<Page>(GetDocument(db)->Pages().front());
        UID frame = kInvalidUID, story = kInvalidUID;
        // The rectangle is given in page coordinates and transformed to those of the spread,
        // because the spread is the parent the frame is created under.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kTextFrameBoss,
                                          page->InnerToParent().Transform(PMRect{10, 10, 200, 60}),
                                          ItemShape::kRectangle, &frame),
                  kSuccess);
        EXPECT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        LxPageItem item(UIDRef(db, frame));
        // EI 1 and box 1 on both sides make the two boxes counterparts; BoxText looks for this
        // same pair.
        item.SetEiId(1);
        item.SetBoxId(1);
        return item;
    }
    fs::path MakeDocument(const fs::path& file, const std::wstring& text, int version)
    {
        LxDocument document(session->NewDocument(TwoPages()));
        PreparePages(document);
        (void)AddBox(document, text);
        (void)document.SetDocumentId(5);
        document.SetDocumentVersion(version);
        document.SaveData();
        document.SaveAs(file.wstring());
        // Closed so that the file is only on disk; the tests hand it out as the server's download.
        document.Close();
        EXPECT_TRUE(fs::exists(file));
        return file;
    }
    // The text of the box of EI 1 in `document`.
    static std::wstring BoxText(const LxDocument& document)
    {
        std::vector<LxPageItem> items;
        document.GetPageItems(items, false, false, false, false);
        for (const LxPageItem& item : items)
            if (item.GetBoxKey().GetEiId() == 1 && item.GetBoxId() == 1)
                return StoryTextOf(item);
        // A text no test uses, so a box that vanished in the merge is not mistaken for an empty
        // one.
        return L"<none>";
    }
    // The user's file as saved, opened beside it.
    LxDocument ReadBackCurrent()
    {
        LxDocument saved;
        EXPECT_TRUE(saved.Open(currentFile.wstring(), true));
        return saved;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    ternpeers::EditorialStandin* standin = nullptr;
    std::unique_ptr<LxRepositorioLocal> repository;
    fs::path serverFile, currentFile;
    LxDocument current;
};

// The version's data: page records from the record's pages (a number beyond the document's
// pages skipped); then a named version of kind 1 merged: the user's document gets the
// merged layout and the version's number, saved, and the download is deleted.
TEST_F(MergeDocTest, VersionDataAndLayoutMergeThatSaves)
{
    SDInfoDoc record;
    record.SetDocumentId(5);
    record.SetDocumentKind(1);
    const VersionPage pages[] = {{201, 1, 4, 0}, {202, 2, 5, 33}, {209, 3, 6, 0}};
    for (const VersionPage& p : pages) {
        SDInfoPages info;
        info.SetPageId(p.id);
        info.SetPageNumber(p.number);
        // Order and extra EI are set by field position, the same 8 and 19 that VersionAnswer fills
        // in.
        info.SetInt(8, p.order);
        info.SetInt(19, p.extraEi);
        record.AddInfoPages(info);
    }
    LxDocument opened;
    ASSERT_TRUE(opened.Open(serverFile.wstring(), true));
    EXPECT_TRUE(TernMergeDoc().ApplyDocumentInfo(opened, record));
    std::vector<LxPage> openedPages;
    opened.GetPages(openedPages);
    ASSERT_EQ(openedPages.size(), 2u);
    // The loop covers the document's two pages; the third record has number 3 and therefore no
    // page to go to.
    for (size_t i = 0; i < 2; ++i) {
        OvKdPageData data(openedPages[i].GetUIDRef());
        EXPECT_EQ(data.GetPageId(), pages[i].id);
        EXPECT_EQ(data.GetOrder(), pages[i].order);
        EXPECT_EQ(data.GetExtraEiId(), pages[i].extraEi);
    }
    opened.Close();

    ternpeers::StandinAnswer sent;
    sent.files = {serverFile.string()};
    standin->Queue(kDownloadDoc, sent);
    SDInfoDoc version;
    version.SetDocumentId(5);
    version.SetVersion(9);
    version.SetFileName(L"v9.indd");
    version.SetDocumentKind(1);
    // The flag is static and keeps its value between tests; cleared here, it can only become true
    // through this merge.
    kdtest::FakeTransDocData::lastDeleteFile = false;
    MergeCommandObserver observer;
    Subject* subject = GetDocument(current.GetUIDRef().db)->GetSubject();
    subject->AttachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    const bool merged = TernMergeDoc().MergeServerVersion(version, current);
    // Detached before the result is asserted: a failing ASSERT returns at once and would leave the
    // subject pointing at a destroyed local observer.
    subject->DetachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    ASSERT_TRUE(merged);
    // Both commands have to finish during the merge: processing the document and the layout pass
    // after the changes.
    EXPECT_TRUE(observer.done.count(LayoutCmds::kProcessDocumentCmdBoss));
    EXPECT_TRUE(observer.done.count(LayoutCmds::kLayoutAfterChangesCmdBoss));
    EXPECT_TRUE(kdtest::FakeTransDocData::lastDeleteFile);
    EXPECT_EQ(BoxText(current), L"server");
    EXPECT_EQ(current.GetDocumentVersion(), 9);
    terntest::KeepOutputFile("kd", "merged-document.indd", currentFile.string());
    // Closed before the file is read back, so the next checks see what was saved and not the
    // document in memory.
    current.Close();
    LxDocument saved = ReadBackCurrent();
    EXPECT_EQ(BoxText(saved), L"server");
    EXPECT_EQ(saved.GetDocumentVersion(), 9);
}

// A named version: kind 1 merges the layout, kind 10 merges a package without saving.
TEST_F(MergeDocTest, ServerVersionOfEitherKind)
{
    ternpeers::StandinAnswer sent;
    sent.files = {serverFile.string()};
    standin->Queue(kDownloadDoc, sent);
    SDInfoDoc version;
    version.SetDocumentId(5);
    version.SetFileName(L"v9.indd");
    version.SetDocumentKind(1);
    ASSERT_TRUE(TernMergeDoc().MergeServerVersion(version, current));
    EXPECT_EQ(BoxText(current), L"server");
    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The download is requested by file name in parameter 0 and document kind in parameter 1.
    EXPECT_EQ(requests[0].request->mParams->GetStringAt(0), L"v9.indd");
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(1), 1);

    // Kind 10: the package goes to the EI package merge with the user's checked-out EIs.
    PackageMergeLog log;
    // Returns a new recorder for each package merge; all of them write to the one log of this
    // test.
    TernEiPackageMerge::Install([&log](LxDocument&, int32_t mode) {
        log.mode = mode;
        return std::make_unique<RecordingPackageMerge>(log);
    });
    // Marks EI 1 on page 101 as checked out for content but not for layout; this is what puts 1
    // into the recorded set.
    current.SetEiInfo(1, 1, 101, true, false);
    // Taken after the first merge has saved the file, so an equal time at the end means the
    // package merge did not write it again.
    const auto savedTime = fs::last_write_time(currentFile);
    const fs::path package = Dir() / "server" / "pkg.zip";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is sent.
    std::ofstream(package.string()) << "package";
    ternpeers::StandinAnswer packageSent;
    packageSent.files = {package.string()};
    standin->Queue(kDownloadDoc, packageSent);
    version.SetFileName(L"pkg.zip");
    version.SetDocumentKind(10);
    ASSERT_TRUE(TernMergeDoc().MergeServerVersion(version, current));
    EXPECT_EQ(log.merges, 1);
    EXPECT_EQ(log.mode, 0);
    EXPECT_EQ(log.checkedOut, std::set<int32_t>{1});
    EXPECT_EQ(fs::path(log.package), fs::path(repository->GetTempPath()) / "pkg.zip");
    // Unlike the document download, the package is still there after the merge returns.
    EXPECT_TRUE(fs::exists(log.package));
    EXPECT_EQ(fs::last_write_time(currentFile), savedTime);
}

// The server's last version: the download gets the version's data (page records from
// field 9, a number beyond its pages skipped); merged, the user's document gets the
// server's layout and the version's number, saved, and the download is closed for deletion.
TEST_F(MergeDocTest, LastVersionDownloadedMergedAndDeleted)
{
    const fs::path downloadedFile = fs::path(repository->GetDocumentsPath(5)) / "v9.indd";
    const std::vector<VersionPage> renumbered = {{201, 1, 4, 0}, {202, 2, 5, 33}, {209, 3, 6, 0}};
    // The record names the document p5.indd and the attachment v9.indd; the download is expected
    // under the attachment's name.
    standin->Queue(kGetLastDocument, VersionAnswer(5, 9, L"p5.indd", 1, L"v9.indd", renumbered, serverFile.string()));
    {
        // This block takes the download step alone, to look at the downloaded document before a
        // merge uses it.
        TernMergeDoc merge;
        LxDocument downloaded;
        ASSERT_TRUE(merge.DownloadLastVersion(downloaded, current));
        EXPECT_TRUE(fs::exists(downloadedFile));
        EXPECT_EQ(downloaded.GetDocumentVersion(), 9);
        std::vector<LxPage> pages;
        downloaded.GetPages(pages);
        ASSERT_EQ(pages.size(), 2u);
        // Page 1 goes from id 101 to 201 and page 2 from 102 to 202, so the ids must come from the
        // record and not from the file.
        for (size_t i = 0; i < pages.size(); ++i) {
            OvKdPageData data(pages[i].GetUIDRef());
            EXPECT_EQ(data.GetPageId(), renumbered[i].id);
            EXPECT_EQ(data.GetOrder(), renumbered[i].order);
            EXPECT_EQ(data.GetExtraEiId(), renumbered[i].extraEi);
        }
        // Ends the first round, since the second one downloads to the same name, v9.indd.
        downloaded.CloseAndDeleteFile();
    }
    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), 5);
    // The user's document is still at version 3 here because downloading alone does not change it.
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(1), 3) << "the user's version";

    // These ids match the user's pages 101 and 102, so this time the boxes have a page to be
    // merged onto.
    const std::vector<VersionPage> same = {{101, 1, 1, 0}, {102, 2, 2, 0}};
    standin->Queue(kGetLastDocument, VersionAnswer(5, 9, L"p5.indd", 1, L"v9.indd", same, serverFile.string()));
    kdtest::FakeTransDocData::lastDeleteFile = false;
    // Only the document id is passed: the merge has to find the user's open document 5 by itself.
    ASSERT_TRUE(TernMergeDoc().MergeLastVersion(5));
    EXPECT_EQ(BoxText(current), L"server");
    EXPECT_EQ(current.GetDocumentVersion(), 9);
    // The download is closed with its file marked for deletion (the close deletes it).
    EXPECT_TRUE(kdtest::FakeTransDocData::lastDeleteFile);
    EXPECT_EQ(session->Documents().size(), 1u) << "only the user's document stays open";
    current.Close();
    LxDocument saved = ReadBackCurrent();
    EXPECT_EQ(BoxText(saved), L"server");
    EXPECT_EQ(saved.GetDocumentVersion(), 9);
}

// Failures leave the user's document as it was.
TEST_F(MergeDocTest, FailedOrUnsafeDownloadsChangeNothing)
{
    const std::vector<VersionPage> pages = {{101, 1, 1, 0}, {102, 2, 2, 0}};
    ternpeers::StandinAnswer failed;
    failed.errorCode = 36;
    failed.errorText = L"Internal error";
    standin->Queue(kGetLastDocument, failed);
    // The server answers with error 36, and the merge reports it as false.
    EXPECT_FALSE(TernMergeDoc().MergeLastVersion(5));
    EXPECT_FALSE(TernMergeDoc().MergeLastVersion(6)) << "no open document with that id";

    // A file name that leaves the download folder.
    standin->Queue(kGetLastDocument, VersionAnswer(5, 9, L"p5.indd", 1, L"../x.indd", pages, serverFile.string()));
    EXPECT_FALSE(TernMergeDoc().MergeLastVersion(5));
    // Taken from the folder of document 5, "../x.indd" would land in its parent, so that is where
    // the file must not appear.
    EXPECT_FALSE(fs::exists(fs::path(repository->GetDocumentsPath(5)).parent_path() / "x.indd"));

    SDInfoDoc version;
    version.SetFileName(L"../x.indd");
    version.SetDocumentKind(1);
    (void)standin->Requests();
    EXPECT_FALSE(TernMergeDoc().MergeServerVersion(version, current));
    // The requests of the earlier calls were taken out just before, so an empty list means this
    // call sent none.
    EXPECT_TRUE(standin->Requests().empty()) << "refused before asking";
    EXPECT_FALSE(fs::exists(fs::path(repository->GetTempPath()).parent_path() / "x.indd"));

    // Checked once after all the failed calls: text and version are still the ones SetUp gave the
    // document.
    EXPECT_EQ(BoxText(current), L"local");
    EXPECT_EQ(current.GetDocumentVersion(), 3);
}

} // namespace mergedoctest

// Showing document versions, fetched from the editorial-server stand-in or copied from
// the user's own copies.
#include "content/COvLxTagIterator.h"
#include "DeskSession.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "LxOShowVersionDoc.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "document/OvKdPageData.h"
#include "TernIDs.h"

#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextAttributes.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace versionstest {

namespace fs = boost::filesystem;

constexpr int kDownloadVersion = 109;
constexpr int kDocumentId = 301;

// The version download's answer: the file in list 0, the document name in list 2.
ternpeers::StandinAnswer VersionAnswer(const std::string& file, const std::wstring& documentName)
{
    // Slot 0 carries the file and slot 2 the name the version is to be shown under. The two names
    // are independent, which lets a test tell which of them a path was built from.
    ternpeers::StandinAnswer answer;
    answer.fillWithFiles = [file, documentName](ovs__CResponseData& d,
                                                const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(3);
        auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(file));
        // Sends the bare file name without its folder, for example v301_4.indd. The tests look for
        // a leftover download in the temp folder under this name.
        attached->SetName(fs::path(file).filename().wstring());
        d.mData->__ptr[0] = attached;
        d.mData->SetIntAt(1, 0); // the wire ends a list at its first empty slot
        d.mData->SetStringAt(2, documentName);
    };
    return answer;
}

// Walks each story over its full length, from 0 to TextLength, and counts how often the iterator
// finds a further tag. Stories that cannot be fetched count as having none.
int CountTags(host::Database* db)
{
    int count = 0;
    for (host::UID uid : host::TextModel::Stories(db)) {
        const host::Story* story = host::TextModel::GetStory(db, uid);
        if (!story)
            continue;
        COvLxTagIterator tags(host::TextRange(host::UIDRef(db, uid), 0, story->TextLength()));
        while (tags.Next())
            ++count;
    }
    return count;
}

// Annotations hang on the spreads, so the shapes of each spread's layer are added up. A spread
// without the holder interface or without a layer adds 0.
size_t CountAnnotations(host::Database* db)
{
    size_t count = 0;
    for (host::UID spread : host::GetDocument(db)->Spreads()) {
        host::InterfacePtr<IOvAnnotDataPersist> holder(host::UIDRef(db, spread));
        std::vector<OvAnnotShape*> shapes;
        if (OvAnnotLayer* layer = holder ? holder->GetLayer() : nullptr)
            layer->GetShapes(shapes);
        count += shapes.size();
    }
    return count;
}

// MakeSystemDocument and ExpectPlainDocument are two halves of one check: what the first puts into
// a document, the second requires to be gone. A new kind of system data needs a line in both, or
// its removal goes untested.
class VersionsTest : public ::testing::Test {
protected:
    // A saved system document of two pages at `file`: document id, an EI entry, a page
    // record, an item record, a tagged story and an annotation.
    void MakeSystemDocument(const fs::path& file)
    {
        LxDocument doc = desk.NewSavedDocument(file, 2);
        ASSERT_TRUE(doc.IsValid());
        ASSERT_TRUE(doc.SetDocumentId(kDocumentId));
        doc.SetKind(1);
        // The 501 given here is the same number that the first page receives as its page id below,
        // so the entry and the page record agree.
        doc.SetEiInfo(21, 21, 501, true, true);
        std::vector<LxPage> pages;
        doc.GetPages(pages);
        OvKdPageData(pages[0].GetUIDRef()).SetPageId(501);

        host::Database* db = doc.GetUIDRef().db;
        host::UID frame = 0;
        ASSERT_FALSE(terntest::AddTaggedTextFrame(db, &frame).IsNull());
        // Makes sure there is a tag to remove; without it, a count of 0 in the opened version
        // would prove nothing.
        ASSERT_EQ(CountTags(db), 1);
        host::InterfacePtr<IOvAnnotDataPersist> annotations(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]));
        ASSERT_TRUE(annotations && annotations->GetLayer());
        annotations->GetLayer()->AddShape(new OvAnnotTextShape(10, 20, 100, 50));
        doc.SaveData();
        ASSERT_TRUE(doc.Save());
        // Must be closed again, since the tests count the open documents afterwards and expect to
        // find just the opened versions.
        doc.Close();
    }

    // What an opened version keeps of the system document: nothing.
    void ExpectPlainDocument(LxDocument& doc)
    {
        EXPECT_EQ(doc.GetDocumentId(), 0);
        EXPECT_EQ(doc.GetKind(), 0);
        std::set<int32_t> eis;
        doc.GetEiIds(eis);
        EXPECT_TRUE(eis.empty());
        std::vector<LxPage> pages;
        doc.GetPages(pages);
        for (const LxPage& page : pages)
            EXPECT_EQ(OvKdPageData(page.GetUIDRef()).GetPageId(), 0);
        std::vector<LxPageItem> items;
        doc.GetPageItems(items, true, false, true, true);
        // Without items the loop below would pass without checking anything. Being fatal, a
        // failure here leaves this helper at once, so the tag and annotation counts are then not
        // checked, while the calling test goes on.
        ASSERT_FALSE(items.empty());
        for (const LxPageItem& item : items) {
            EXPECT_EQ(item.GetEiId(), 0);
            EXPECT_EQ(item.GetBoxId(), 0);
        }
        EXPECT_EQ(CountTags(doc.GetUIDRef().db), 0);
        EXPECT_EQ(CountAnnotations(doc.GetUIDRef().db), 0u);
    }

    // Asks the repository on each call and keyed by the document id, so all versions of one
    // document land in the same folder and are told apart by file name alone.
    fs::path VersionFolder() { return fs::path(desk.Repository().GetVersionControlPath(kDocumentId)); }

    terntest::DeskSession desk;
};

// A fetched version opens without system data, also as saved; asked again while it is
// open, the fresh download is deleted and the open version stays.
TEST_F(VersionsTest, FetchedVersionOpensPlainAndAnOpenOneIsNotReplaced)
{
    // Stands for the server's side of the transfer. It lies outside the temp and version folders,
    // so whatever appears in those was put there by the order.
    const fs::path staged = desk.home.Path() / "staging" / "v301_4.indd";
    MakeSystemDocument(staged);
    terntest::DeskServer().Queue(kDownloadVersion, VersionAnswer(staged.string(), L"Front"));

    LxOShowVersionDoc order(false);
    // The third argument selects the source: false fetches the version from the server, true
    // copies the user's own file, named by the last argument.
    order.AddVersion(kDocumentId, 4, false, L"");
    order.Ejecutar();
    EXPECT_FALSE(order.HasError()) << order.GetResultText();

    const auto requests = terntest::DeskServer().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mCommandType, kDownloadVersion);
    // The request is made up of the document id, the version number and a third, boolean value
    // that is false here.
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(0), kDocumentId);
    EXPECT_EQ(requests[0].request->mParams->GetIntAt(1), 4);
    EXPECT_FALSE(requests[0].request->mParams->GetBoolAt(2));

    // The file is named after the document name in the answer, "Front" plus ".indd", and not after
    // the attached v301_4.indd.
    const fs::path target = VersionFolder() / "Front.indd";
    LxDocument opened(target.wstring());
    ASSERT_TRUE(opened.IsValid());
    ExpectPlainDocument(opened);
    // The download passes through the temp folder under the attached name and may not stay there
    // once the version is in its own folder.
    EXPECT_FALSE(fs::exists(fs::path(desk.Repository().GetTempPath()) / "v301_4.indd"));
    // The opened version has lost its id, so a search for document 301 does not mistake it for the
    // working document.
    EXPECT_FALSE(LxDocument::ByDocumentId(kDocumentId, 1).IsValid());

    // The same version again: not reopened, the download deleted.
    terntest::DeskServer().ResetScript();
    // A second answer is needed because the order downloads again even though the version is open;
    // the command list below shows exactly that one download.
    terntest::DeskServer().Queue(kDownloadVersion, VersionAnswer(staged.string(), L"Front"));
    LxOShowVersionDoc again(false);
    again.AddVersion(kDocumentId, 4, false, L"");
    again.Ejecutar();
    EXPECT_FALSE(again.HasError()) << again.GetResultText();
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{kDownloadVersion});
    EXPECT_FALSE(fs::exists(fs::path(desk.Repository().GetTempPath()) / "v301_4.indd"));
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    EXPECT_EQ(open.size(), 1u);
    // An equal UIDRef means it is still the very document opened before, not a new one opened from
    // the same path.
    EXPECT_EQ(LxDocument(target.wstring()).GetUIDRef(), opened.GetUIDRef());

    // What was saved reads back without system data too.
    opened.Close();
    // Opened from disk after closing, so the check sees what was written to the file and not what
    // the open document held in memory.
    LxDocument reread;
    ASSERT_TRUE(reread.Open(target.wstring(), false));
    ExpectPlainDocument(reread);
    reread.Close();
}

// A local entry copies the user's copy (".indd" added to a name without one) into the
// version folder under the name as given; a missing copy is skipped silently.
TEST_F(VersionsTest, LocalEntriesCopyTheUsersCopy)
{
    // The user's copies live in a folder apart from the versions, so source and target never share
    // a path here, even when the file names are equal.
    const fs::path copies(desk.Repository().GetPagesCopyPath(kDocumentId));
    MakeSystemDocument(copies / "mine.indd");
    struct Case {
        const char* what;
        std::wstring fileName;
        const char* opened; // in the version folder; null: nothing opened
    };
    // "mine" finds mine.indd, yet the copy in the version folder is called just "mine": the
    // extension is added for the search only. "../../mine.indd" loses its folders, so it neither
    // reads nor writes outside the two folders.
    const Case cases[] = {
        {"name without extension", L"mine", "mine"},
        {"name with extension", L"mine.indd", "mine.indd"},
        {"path reduced to its name", L"../../mine.indd", "mine.indd"},
        {"missing copy", L"other", nullptr},
        {"empty name", L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied each round, because the second and third case both produce mine.indd and a file
        // left from one would hide a failed copy in the next.
        fs::remove_all(VersionFolder());
        LxOShowVersionDoc order(false);
        order.AddVersion(kDocumentId, 2, true, c.fileName);
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << order.GetResultText();
        EXPECT_TRUE(desk.Messages().empty());
        std::vector<KdDocument> open;
        KdDocument::GetOpenDocuments(open);
        // Nothing was opened, and the checks above have already shown that no error and no message
        // came of it.
        if (!c.opened) {
            EXPECT_TRUE(open.empty());
            continue;
        }
        ASSERT_EQ(open.size(), 1u);
        LxDocument doc((VersionFolder() / c.opened).wstring());
        ASSERT_TRUE(doc.IsValid());
        ExpectPlainDocument(doc);
        // Each round expects exactly one open document, so this one has to go before the next
        // begins.
        doc.Close();
    }
    // Checked once after the loop: no local entry, found or missing, may have sent a command to
    // the server.
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    // The user's copy keeps its system data.
    LxDocument copy;
    // Opens the source itself. Its id, tag and annotation are all still there, so the system data
    // was taken out of the copy alone.
    ASSERT_TRUE(copy.Open((copies / "mine.indd").wstring(), false));
    EXPECT_EQ(copy.GetDocumentId(), kDocumentId);
    EXPECT_EQ(CountTags(copy.GetUIDRef().db), 1);
    EXPECT_EQ(CountAnnotations(copy.GetUIDRef().db), 1u);
    copy.Close();
}

// The first failed download becomes the result; later entries still run.
TEST_F(VersionsTest, FailedDownloadsAreReportedAndLaterEntriesRun)
{
    const fs::path staged = desk.home.Path() / "staging" / "v301_5.indd";
    MakeSystemDocument(staged);
    // `failure` is what the first of two downloads gets; `code` and `text` are what the whole
    // order must report for it.
    struct Case {
        const char* what;
        ternpeers::StandinAnswer failure;
        int code;
        std::wstring text;
    };
    ternpeers::StandinAnswer refused;
    refused.errorCode = 55;
    refused.errorText = L"Version not found";
    ternpeers::StandinAnswer fault;
    fault.faultVersion = 1;
    fault.faultString = "Server busy";
    // Here the server does deliver a valid file; it is the document name ".." that cannot serve as
    // a file name. The order fails on its own side, with code 36 and no error from the server.
    ternpeers::StandinAnswer badName = VersionAnswer(staged.string(), L"..");
    const Case cases[] = {
        {"refused", refused, 55, L"Version not found"},
        {"no response", fault, 36, L"No response from the server"},
        {"unusable document name", badName, 36, L"Invalid file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::DeskServer().ResetScript();
        fs::remove_all(VersionFolder());
        // The answers are queued in the order of the entries below: version 3 meets the failure
        // and version 5 the good file.
        terntest::DeskServer().Queue(kDownloadVersion, c.failure);
        terntest::DeskServer().Queue(kDownloadVersion, VersionAnswer(staged.string(), L"Fifth"));
        LxOShowVersionDoc order(false);
        order.AddVersion(kDocumentId, 3, false, L"");
        order.AddVersion(kDocumentId, 5, false, L"");
        order.Ejecutar();
        // The success of version 5 must not overwrite the failure of version 3, so a result with
        // an error can still go along with an opened version.
        EXPECT_EQ(order.GetResultCode(), c.code);
        EXPECT_EQ(order.GetResultText(), c.text);
        EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{kDownloadVersion, kDownloadVersion}));
        // The good version is closed first, so the empty list that follows shows that the failed
        // entry left no document open.
        LxDocument second((VersionFolder() / "Fifth.indd").wstring());
        ASSERT_TRUE(second.IsValid());
        second.Close();
        std::vector<KdDocument> open;
        KdDocument::GetOpenDocuments(open);
        EXPECT_TRUE(open.empty());
    }
}

// A version file that does not open asks whether to forget the local information.
TEST_F(VersionsTest, AVersionThatDoesNotOpenAsks)
{
    // The transfer itself works, as the file exists and can be sent; it fails only when opened,
    // since its content is plain text.
    const fs::path broken = desk.home.Path() / "staging" / "broken.indd";
    fs::create_directories(broken.parent_path());
    fs::ofstream(broken) << "not a document";
    terntest::DeskServer().Queue(kDownloadVersion, VersionAnswer(broken.string(), L""));
    desk.dialogs.answers = {2}; // No
    LxOShowVersionDoc order(false);
    order.AddVersion(kDocumentId, 6, false, L"");
    order.Ejecutar();
    // The expected path carries the attached file's own name, broken.indd, inside the version
    // folder.
    const fs::path target = VersionFolder() / "broken.indd";
    // The question contains the full target path, so it tells the user which file could not be
    // opened. The queued answer declines the removal.
    EXPECT_EQ(desk.Messages(),
              std::vector<std::wstring>{L"Can not find document:\n" + target.wstring() +
                                        L"\nDo you want to remove local document information?"});
}

} // namespace versionstest

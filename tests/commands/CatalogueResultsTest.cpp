// Result readers of the command catalogue over hand-built responses.
#include "OvException.h"
#include "OvFile.h"
#include "SCBinaryCommands.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "SCLibraryCommands.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "SCQueryCommands.h"
#include "TestRecords.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <cwchar>
#include <functional>
#include <memory>
#include <map>
#include <utility>

namespace {

using commandstest::ReleaseAttachments;

// A free-standing response whose mData the test fills; the command frees it.
ovs__array* Respond(SoapCommand& command, int slots)
{
    // The returned array belongs to the response, so it must not be used after the command is
    // gone.
    auto* response = new ovs__CResponseData();
    response->mData = new ovs__array();
    response->mData->Resize(slots);
    command.SetResponse(response);
    return response->mData;
}

// A record array of `fields` fields with the given ints, strings and bools set.
ovs__array* Record(ovs__array* list, int fields)
{
    // Appends at the end whatever the list already holds: after a Resize(2) the new record lands
    // at index 2. Tests use this to put odd items in front of real records.
    list->Resize(list->__size + 1);
    ovs__array* record = list->GetOrCreateArrayAt(static_cast<size_t>(list->__size - 1));
    record->Resize(fields);
    return record;
}

// Fills the four fields a preference is looked up by: the id in 0, the two keys in 8 and 9, the
// key text in 10. The value belongs in field 5 and is left to the caller, since its type is what
// varies between the tests.
ovs__array* AuxPref(ovs__array* list, int id, int key1, int key2, const std::wstring& keyText)
{
    ovs__array* aux = Record(list, SOAuxData::kFields);
    aux->SetIntAt(0, id);
    aux->SetIntAt(8, key1);
    aux->SetIntAt(9, key2);
    aux->SetStringAt(10, keyText);
    return aux;
}

// Content manager that keeps its data in two public members the test can fill. The other members
// give fixed answers or do nothing, so a command under test gets its content from the map alone.
class FakeContentManager : public ITernContentManager {
public:
    FakeContentManager() = default;
    bool SaveContent(int32_t, int32_t) override { return false; }
    LxXMLContent* GetContent(int32_t, int32_t, bool, bool) override { return nullptr; }
    bool SaveDocumentContents(int32_t) override { return true; }
    int32_t DocumentClosed(int32_t id) override { return id; }
    void MarkAllModified() override {}
    void SetContentFile(int32_t, int32_t, const std::wstring&) override {}
    void SetContentFileByPath(int32_t, int32_t, const std::wstring&) override {}
    void PutContent(int32_t, int32_t) override {}
    void UpdateGraphicSize(int32_t, int32_t, int32_t, int32_t, double, double, double, double) override {}
    bool SaveContext() override { return true; }
    bool WriteCache(OvSerializer&) override { return true; }
    bool LoadContext() override { return true; }
    bool ReadCache(OvSerializer&) override { return true; }
    void FillEiContent(int32_t eiId, SDInfoEI& record) override
    {
        // An id missing from the map leaves the record untouched, which is how the check-in test
        // gets an EI without content.
        auto it = contents.find(eiId);
        if (it != contents.end())
            record.SetContent(it->second);
    }
    void MarkDocumentEisModified(const LxDocument&) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}
    void Clear() override {}
    void CopyContent(int32_t, int32_t, int32_t) override {}
    void ClearFiles() override {}
    void RemoveContentFile(int32_t, int32_t, const std::wstring&) override {}
    std::vector<LxXMLContentFile*>& GetContentFiles() override { return files; }
    void NotifyChanged() override {}
    void NotifyNodeChanged(int32_t) override {}
    host::IPMUnknown* QueryInterface(host::InterfaceID) const override { return nullptr; }
    // Counting does nothing because the object lives on the test's stack and must not be deleted
    // through its references.
    void AddRef() const override {}
    void Release() const override {}
    host::HostObject* GetBoss() const override { return nullptr; }

    std::map<int, std::string> contents;
    std::vector<LxXMLContentFile*> files;
};


} // namespace

// Checks that a reader given no response, a wrong type or a bad index answers 0, false or an empty
// text instead of failing.
TEST(CatalogueResults, ReadersAreNeutralWithoutResponseAndForWrongTypes)
{
    // Unexecuted: no response at all.
    SCCheckOut idle;
    SDInfoDoc doc;
    // A recognisable value, so that a failed copy which cleared or overwrote the record would
    // show.
    doc.SetDocumentId(9);
    EXPECT_EQ(idle.GetInfoDocCount(), 0);
    EXPECT_FALSE(idle.GetInfoDoc(0, doc));
    EXPECT_EQ(doc.GetDocumentId(), 9) << "a failed copy leaves the record unchanged";
    SCGetDocumentInfo info;
    EXPECT_EQ(info.GetVersion(), 0);
    SCSyncDocPages sync;
    EXPECT_FALSE(sync.GetUnlock());
    SCDownloadDocVersion version;
    EXPECT_EQ(version.GetFileName(), L"");
    EXPECT_EQ(version.GetNameSuffix(), L"");

    // Executed, each slot holding what the reader does not expect.
    SCGetBinaryInfo binary;
    // Eight slots are numbered 0 to 7. Slot 7 stays unset, which the last check of this group
    // needs.
    ovs__array* data = Respond(binary, 8);
    data->SetStringAt(0, L"7");   // int slot holding a text
    data->SetIntAt(2, 5);         // text slot holding an int
    data->SetIntAt(6, 1);         // bool slot holding an int
    data->GetOrCreateArrayAt(5);  // int slot holding a list
    EXPECT_EQ(binary.GetCheckoutUserId(), 0);
    EXPECT_EQ(binary.GetAssetName(), L"");
    EXPECT_FALSE(binary.GetEditableIsExchange());
    EXPECT_EQ(binary.GetFileTypeId(), 0);
    EXPECT_EQ(binary.GetStageId(), 0) << "slot 7 is absent";

    // List readers over a slot that holds a value, and list items that are no records.
    SCCheckOut checkOut;
    data = Respond(checkOut, 1);
    // An int where the list is expected must count as a list of no items.
    data->SetIntAt(0, 3);
    EXPECT_EQ(checkOut.GetInfoDocCount(), 0);
    EXPECT_FALSE(checkOut.GetInfoDoc(0, doc));
    // Asking for an array at a slot that holds an int replaces the int with a list, so the same
    // response can now be read as one.
    ovs__array* list = data->GetOrCreateArrayAt(0);
    list->Resize(2);
    list->SetIntAt(0, 1);
    // The list now has an int at 0, nothing at 1 and the record at 2. The count covers the three
    // items, so a caller that loops up to it must check the result of each copy.
    Record(list, SDInfoDoc::kFields)->SetIntAt(0, 301);
    EXPECT_EQ(checkOut.GetInfoDocCount(), 3);
    EXPECT_FALSE(checkOut.GetInfoDoc(0, doc));
    EXPECT_FALSE(checkOut.GetInfoDoc(1, doc)) << "an empty item is no record";
    ASSERT_TRUE(checkOut.GetInfoDoc(2, doc));
    EXPECT_EQ(doc.GetDocumentId(), 301);
    // The two indexes just outside the list, one past its end and one before its start.
    EXPECT_FALSE(checkOut.GetInfoDoc(3, doc));
    EXPECT_FALSE(checkOut.GetInfoDoc(-1, doc));
    // The copy is a view: it reads what the response holds.
    list->GetArrayAt(2)->SetIntAt(1, 4);
    EXPECT_EQ(doc.GetVersion(), 4);
}

// Checks results laid out flat in the data array, where the entry count comes from the number of
// slots, and lists whose records sit directly in it.
TEST(CatalogueResults, FlatPairsQuadruplesAndResultsInDataItself)
{
    SCGetQueriesBinaryData queries;
    // Five slots make two whole pairs, 5 / 2 = 2, with one slot left over.
    ovs__array* data = Respond(queries, 5);
    data->SetIntAt(0, 10);
    data->SetStringAt(1, L"Images");
    data->SetIntAt(2, 11);
    data->SetStringAt(3, L"Logos");
    data->SetIntAt(4, 12); // a pair without its name
    EXPECT_EQ(queries.GetQueryCount(), 2);
    EXPECT_EQ(queries.GetQueryId(1), 11);
    EXPECT_EQ(queries.GetQueryName(1), L"Logos");
    // Index 2 would take its id from slot 4 and its name from slot 5, which does not exist, so the
    // name reads as empty.
    EXPECT_EQ(queries.GetQueryName(2), L"");

    SCGetDefAuxDataInstPub aux;
    data = Respond(aux, 10);
    for (int entry = 0; entry < 2; ++entry) {
        // Entry e takes slots 4e to 4e + 3, so entry 1 has its id 101 in slot 4, its name in slot
        // 6 and its value 7 in slot 7.
        data->SetIntAt(4 * entry, 100 + entry);
        data->SetIntAt(4 * entry + 1, 2);
        data->SetStringAt(4 * entry + 2, L"field " + std::to_wstring(entry));
        data->SetIntAt(4 * entry + 3, 7);
    }
    // Slot 8 would be the id of a third entry, but ten slots hold only two whole ones, 10 / 4 = 2.
    // The odd value 999 would show if it were read.
    data->SetIntAt(8, 999);
    EXPECT_EQ(aux.GetEntryCount(), 2);
    EXPECT_EQ(aux.GetEntryId(1), 101);
    EXPECT_EQ(aux.GetEntryName(1), L"field 1");
    EXPECT_EQ(aux.GetEntryValue(1), 7);
    EXPECT_EQ(aux.GetEntryId(2), 0) << "the partial third entry is not read";

    SCGetUsers users;
    // For this command the data array is itself the record list, so no slots means no records.
    Respond(users, 0);
    EXPECT_EQ(users.GetRecordCount(), 0);
    SCGetUsers someUsers;
    data = Respond(someUsers, 0);
    Record(data, SOUser::kFields)->SetStringAt(4, L"Ana");
    // Makes room for a plain int between the two records, at index 1. The next Record call then
    // appends at index 2.
    data->Resize(2);
    data->SetIntAt(1, 5);
    Record(data, SOUser::kFields)->SetStringAt(4, L"Luis");
    // The record starts without an array of its own and is pointed at one by a successful
    // GetRecord, so it must not be read before that.
    SOUser user(static_cast<ovs__array*>(nullptr));
    EXPECT_EQ(someUsers.GetRecordCount(), 3);
    ASSERT_TRUE(someUsers.GetRecord(0, user));
    EXPECT_EQ(user.GetName(), L"Ana");
    EXPECT_FALSE(someUsers.GetRecord(1, user)) << "a non-array item yields no record";
    ASSERT_TRUE(someUsers.GetRecord(2, user));
    EXPECT_EQ(user.GetName(), L"Luis");
}

// Checks that EIs, which arrive in one list for the documents together, are handed out by document
// id, and that a command can join a transaction begun elsewhere.
TEST(CatalogueResults, DocumentsGiveEachDocumentItsOwnEIs)
{
    SCGetDocuments command;
    ovs__array* data = Respond(command, 2);
    ovs__array* docs = data->GetOrCreateArrayAt(0);
    Record(docs, 4)->SetIntAt(0, 301);
    // The EI list lies one level deeper than the document list: slot 1 holds an array whose first
    // item is the list.
    ovs__array* holder = data->GetOrCreateArrayAt(1);
    holder->Resize(1);
    ovs__array* eis = holder->GetOrCreateArrayAt(0);
    // EI id and document id. The foreign EI 22 stands between the two of document 301, so taking a
    // run of neighbours would fail.
    const std::pair<int, int> entries[] = {{21, 301}, {22, 302}, {23, 301}};
    for (auto [ei, document] : entries) {
        ovs__array* record = Record(eis, SDInfoEI::kFields);
        record->SetIntAt(0, ei);
        record->SetIntAt(5, document);
    }
    SCGetDocuments::SDGDInfoDoc doc(static_cast<ovs__array*>(nullptr));
    ASSERT_TRUE(command.GetDocument(0, doc));
    EXPECT_EQ(doc.GetDocumentId(), 301);
    SDArrayInfoEI all(static_cast<ovs__array*>(nullptr));
    ASSERT_TRUE(command.GetArrayInfoEI(all));
    // Matches on field 5 and keeps the list order: 301 gives 21 and then 23, while 22 belongs to
    // 302 and is left out.
    std::vector<SDInfoEI> own = all.GetInfoEIsOfDocument(301);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].GetEiId(), 21);
    EXPECT_EQ(own[1].GetEiId(), 23);
    EXPECT_TRUE(all.GetInfoEIsOfDocument(999).empty());

    // The transaction joined from elsewhere.
    SCGetDocuments plain;
    EXPECT_EQ(plain.GetRequest()->mTransaction, 0);
    // Joining changes both request fields: the mode goes from 0 to 2 and the id is the one given.
    plain.ContinueTransaction(55);
    EXPECT_EQ(plain.GetRequest()->mTransaction, 2);
    EXPECT_EQ(plain.GetRequest()->mTransactionId, 55);
}

// Checks the lookup of an export parameter by its exact name, and which addresses pass as web
// addresses.
TEST(CatalogueResults, ExportParametersAndTheUrlOpener)
{
    SCExportGroup command;
    SDExportParam param(static_cast<ovs__array*>(nullptr));
    EXPECT_FALSE(command.FindExportParam(L"URL", param)) << "no response";
    ovs__array* list = Respond(command, 1)->GetOrCreateArrayAt(0);
    // A shorter and a longer name come before the match, so comparing by prefix would return the
    // wrong value. The repeated name shows that the first one wins.
    const std::pair<const wchar_t*, const wchar_t*> params[] = {
        {L"UR", L"short"}, {L"URLX", L"long"}, {L"URL", L"https://first.example/x"}, {L"URL", L"second"}};
    for (auto [name, value] : params) {
        ovs__array* record = Record(list, SDExportParam::kFields);
        record->SetStringAt(0, name);
        record->SetStringAt(2, value);
    }
    ASSERT_TRUE(command.FindExportParam(L"URL", param));
    EXPECT_EQ(param.GetParamValue(), L"https://first.example/x");
    // The name is compared with its case.
    EXPECT_FALSE(command.FindExportParam(L"url", param));

    // Accepted are http and https with a host, also with a port or a query. Refused are other
    // schemes, a leading dash, a missing host, a space or line break inside, and an empty text.
    const std::pair<const wchar_t*, bool> urls[] = {
        {L"https://export.example/doc?id=4&x=1", true},
        {L"http://127.0.0.1:8080/a", true},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"-http://x", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://a.example/ b", false},
        {L"https://a.example/\n--help", false},
        {L"", false},
    };
    for (auto [url, ok] : urls)
        EXPECT_EQ(SCExportGroup::IsWebUrl(url), ok) << std::string(url, url + std::wcslen(url));
    // Uses one of the refused addresses, so the call must answer false.
    EXPECT_FALSE(SCExportGroup::OpenUrl(L"file:///etc/passwd"));
}

// Checks that a preference is found by its id, both keys and key text together, and that its value
// is returned only when it has the type asked for.
TEST(CatalogueResults, UserPreferencesMatchOnEveryKeyAndType)
{
    SCGetUserPref command;
    ovs__array* list = Respond(command, 1)->GetOrCreateArrayAt(0);
    AuxPref(list, 39, 0, 0, L"panel.ei")->SetStringAt(5, L"first");
    // Same four lookup fields as the line before, so the answer shows which of two equal records
    // is taken: the first.
    AuxPref(list, 39, 0, 0, L"panel.ei")->SetStringAt(5, L"second");
    AuxPref(list, 23, 1, 2, L"")->SetDoubleAt(5, 0.75);
    // Shares its id with the next record and differs in the second key alone, 2 against 3, so a
    // lookup that skipped that key would return 8 where 9 is expected.
    AuxPref(list, 25, 1, 2, L"")->SetIntAt(5, 8);
    AuxPref(list, 25, 1, 3, L"")->SetIntAt(5, 9);

    EXPECT_EQ(command.GetStringPref(SDUserPref(39, 0, 0, L"panel.ei")), L"first");
    // The key text is compared with its case, so this finds nothing and gives the empty text.
    EXPECT_EQ(command.GetStringPref(SDUserPref(39, 0, 0, L"panel.EI")), L"");
    EXPECT_DOUBLE_EQ(command.GetDoublePref(SDUserPref(23, 1, 2, L"")), 0.75);
    EXPECT_EQ(command.GetIntPref(SDUserPref(23, 1, 2, L"")), 0) << "a double read as int";
    EXPECT_EQ(command.GetIntPref(SDUserPref(25, 1, 3, L"")), 9);
    // The keys 1 and 2 exchanged must not match: each key is compared in its own position.
    EXPECT_EQ(command.GetIntPref(SDUserPref(25, 2, 1, L"")), 0);
    // An unset request field compares as 0 or empty.
    SDUserPref unset;
    // With the id alone the keys compare as 0, and both records of id 25 have other keys, so the
    // answer is 0. Once the keys are 1 and 2 the record holding 8 is found.
    unset.SetInt(0, 25);
    EXPECT_EQ(command.GetIntPref(unset), 0);
    unset.SetInt(1, 1);
    unset.SetInt(2, 2);
    EXPECT_EQ(command.GetIntPref(unset), 8);
}

// Checks rules that live in the records themselves: file names, the download decision, page sides,
// unit conversion and the lists of an update group.
TEST(CatalogueResults, RecordRulesOfTheCatalogue)
{
    // The local copy's name, and when the check-out downloads.
    SDInfoDoc doc;
    doc.SetDocumentId(301);
    doc.SetVersion(4);
    // Field 11 is the user's version. The file name takes it, padded to five digits, and not the
    // document version 4, hence 00003.
    doc.SetInt(11, 3);
    EXPECT_EQ(doc.GetUserCopyFileName(), L"p301(00003).indd");
    // A text in field 12 replaces the whole built name, and the extension is still added.
    doc.SetString(12, L"mine");
    EXPECT_EQ(doc.GetUserCopyFileName(), L"mine.indd");
    struct Case { bool readOnly; bool exists; int userVersion; bool download; };
    // The document is at version 4. A user copy at 3 is downloaded, one at 4 that exists is kept,
    // a missing file is downloaded even at 4, and read-only downloads although the copy is present
    // and current.
    const Case cases[] = {{false, true, 3, true}, {false, true, 4, false}, {false, false, 4, true}, {true, true, 4, true}};
    for (const Case& c : cases) {
        doc.SetInt(11, c.userVersion);
        EXPECT_EQ(doc.NeedsDownload(c.readOnly, c.exists), c.download) << c.readOnly << c.exists << c.userVersion;
    }
    // The name in field 2 serves as local name only as long as field 4 is unset.
    doc.SetString(2, L"server.indd");
    EXPECT_EQ(doc.GetLocalName(), L"server.indd");
    doc.SetString(4, L"local.indd");
    EXPECT_EQ(doc.GetLocalName(), L"local.indd");

    // Pages of a check-in: left and right exchanged.
    const std::pair<int, int> sides[] = {{0, 1}, {1, 1}, {2, 3}, {3, 2}, {7, 1}};
    // Positions 2 and 3 change places. The others tried here, 0, 1 and 7, give 1.
    for (auto [position, side] : sides)
        EXPECT_EQ(SDInfoSyncDocPages::SideFromPagePosition(position), side) << position;

    // Advert grid gutters from micrometres to points.
    SCRegisterDocPages reg;
    // The page plans are in slot 3 of this response; slots 0 to 2 stay unset, as the reader under
    // test does not need them.
    ovs__array* plans = Respond(reg, 4)->GetOrCreateArrayAt(3);
    ovs__array* plan = Record(plans, SDApplyDocPage::kFields);
    // 25400 micrometres are one inch and so 72 points. The 5000 in field 10 give about 14.17
    // points, which shows that the conversion does not round to whole points.
    plan->SetIntAt(9, 25400);
    plan->SetIntAt(10, 5000);
    SDApplyDocPage page(static_cast<ovs__array*>(nullptr));
    ASSERT_TRUE(reg.GetApplyDocPage(0, page));
    EXPECT_DOUBLE_EQ(page.GetRowGutterPoints(), 72.0);
    EXPECT_DOUBLE_EQ(page.GetColumnGutterPoints(), 5000 * 72.0 / 25400.0);

    // An update group with only deleted objects.
    ovs__array group;
    // The deleted objects are in slot 2. Slots 0 and 1 stay unset and must read as lists of no
    // items.
    group.Resize(3);
    ovs__array* deleted = group.GetOrCreateArrayAt(2);
    Record(deleted, SOUser::kFields)->SetIntAt(0, kObjUser);
    // Counts as a deleted entry although no record can be made from it, so the count is 2 while
    // GetDeleted(1) gives null.
    Record(deleted, 2)->SetIntAt(0, 0);
    SDUpdateGroup update(&group);
    EXPECT_EQ(update.GetModifiedCount(), 0);
    EXPECT_EQ(update.GetAddedCount(), 0);
    EXPECT_EQ(update.GetDeletedCount(), 2);
    // The caller owns the returned record, so it is held in a smart pointer.
    std::unique_ptr<SOBase> first(update.GetDeleted(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObjectType(), kObjUser);
    EXPECT_EQ(update.GetDeleted(1), nullptr) << "type 0 has no record class";
    EXPECT_EQ(update.GetAdded(0), nullptr);
}

// Checks that adding an EI to a check-in fetches its content from the manager given, and what is
// sent when the manager has none.
TEST(CatalogueResults, CheckInTakesContentFromTheContentManager)
{
    FakeContentManager contents;
    // The two escaped bytes are one character in UTF-8. The content must travel as these 11 bytes,
    // without conversion to wide text.
    contents.contents[21] = "<ei>\xC3\xB1</ei>";
    SCCheckIn command;
    // The second id has no entry in the map, so its record gets no content.
    for (int id : {21, 22}) {
        SDInfoEI ei;
        ei.SetEiId(id);
        command.AddInfoEI(ei, &contents);
    }
    ASSERT_EQ(command.GetSentInfoEICount(), 2);
    SDInfoEI sent(static_cast<ovs__array*>(nullptr));
    ASSERT_TRUE(command.GetSentInfoEI(0, sent));
    int count = 0;
    const unsigned char* bytes = sent.GetContent(count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)), contents.contents[21]);
    // Points the same record variable at the second EI, so the checks that follow no longer
    // concern the first.
    ASSERT_TRUE(command.GetSentInfoEI(1, sent));
    command.PrepareRequest();
    EXPECT_EQ(sent.GetContent(count), nullptr);
    // After preparation the slot does hold a value, one that reports itself as empty, while
    // GetContent still gives null.
    EXPECT_TRUE(sent.GetValue(13)->IsEmpty());
}

// Checks that adding to a list with no place to live throws instead of losing the item, and that
// the same calls work once there is one.
TEST(CatalogueResults, ListsThatCannotBeHadRaise)
{
    // A borrowed request without parameter slots.
    ovs__CRequest bare;
    // The command borrows the request, which is declared first so that it outlives the command.
    SCGetPagesToCheckout pages(&bare);
    EXPECT_THROW(pages.AddObject(1, 7), OvSoapException);

    SCMakeDocumentPDF job;
    SDBoxOverflowInfo overflow(21, 4, 12);
    // These calls write into the response, and the command has none yet.
    EXPECT_THROW(job.AddBoxOverflow(overflow), OvSoapException);
    EXPECT_THROW(job.SetPdfFilename(L"a.pdf"), OvSoapException);
    // A response with no slots is enough: the calls below must make slots 0 and 1 themselves.
    Respond(job, 0);
    job.AddBoxOverflow(overflow);
    job.AddBoxOverflow(overflow);
    job.SetPdfFilename(L"a.pdf");
    EXPECT_EQ(job.GetStringResult(0), L"a.pdf");
    // The same overflow was added twice and both are kept, so the list does not merge equal
    // entries.
    EXPECT_EQ(job.GetResultCount(1), 2);

    // Adding ints to a slot that held an int replaces it with a list.
    SCCheckOut checkOut;
    // The int 9 is dropped and not taken over as first item, so the count below is 2 and not 3.
    checkOut.SetIntParam(3, 9);
    checkOut.AddPageId(11);
    checkOut.AddPageId(12);
    EXPECT_EQ(checkOut.GetParamCount(3), 2);
}

// Checks what goes into requests: attachments and their names, id texts, and the value class
// chosen for a property type.
TEST(CatalogueRequests, AttachmentsAndIdTextsFollowTheirRules)
{
    namespace fs = boost::filesystem;
    // A random folder name keeps parallel or aborted runs from meeting each other's files.
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-req-%%%%%%");
    fs::create_directories(dir);
    // Writes a small real file whose content is its own name and returns it opened for reading.
    // The stream that writes is a temporary, so the file is complete and closed before it is
    // opened again.
    auto open = [&](const std::string& name) -> OvFile* {
        std::ofstream((dir / name).string()) << name;
        return new OvFile((dir / name).wstring(), std::ios::in | std::ios::binary, false);
    };

    // Renaming a document renames the attachment it already holds.
    SDInfoDoc doc;
    // The attachment is given no name of its own, so the name checked below comes from the rename.
    doc.AttachFile(open("old.indd"), TernFileType::kIndesignPage, std::wstring());
    doc.SetFileName(L"new.indd");
    EXPECT_EQ(doc.GetFileName(), L"new.indd");
    EXPECT_EQ(doc.GetAttachedFileName(), L"new.indd");
    ReleaseAttachments(doc.Array());

    // Exchange file and thumbnails of an import.
    struct Case { bool editableIsExchange; bool exchange; bool first; bool second; bool field9; bool thumbs; };
    // The first four columns are the input and the last two the outcome: whether field 9 has an
    // attachment, and whether fields 12 to 15 are filled.
    const Case cases[] = {
        {false, true, true, true, true, true},
        {true, true, true, true, false, true},   // the editable file serves: no exchange file
        {false, true, true, false, true, false}, // one thumbnail only: fields 12 to 15 empty
        {true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SDInfoBinaries binary;
        // Null stands for a file the import does not have, which the last case passes for the
        // three of them.
        binary.SetImportFiles(c.editableIsExchange, c.exchange ? open("x.jpg") : nullptr, c.first ? open("t1.jpg") : nullptr,
                              c.second ? open("t2.jpg") : nullptr);
        binary.GetArray();
        // Needs an exchange file and an editable file that is not itself the exchange format; the
        // second case passes one and must still find the field empty.
        EXPECT_EQ(binary.GetAttachedFileName(9).empty(), !c.field9);
        // The four thumbnail fields go together: both files fill them, and with one missing they
        // are left empty, including those of the file that is there.
        for (size_t field : {12u, 13u, 14u, 15u})
            EXPECT_EQ(binary.GetValue(field)->IsEmpty(), !c.thumbs) << field;
        EXPECT_EQ(binary.GetBool(18), c.editableIsExchange);
        ReleaseAttachments(binary.Array());
    }

    // Selected objects of a query: the bare ID for one, a list for several, from ints only.
    const std::pair<std::vector<int>, std::wstring> selections[] = {
        {{17}, L"17"}, {{17, 18}, L"(17,18)"}, {{-3, 0, 2147483647}, L"(-3,0,2147483647)"}};
    for (const auto& [ids, text] : selections) {
        SCExecuteQuery query;
        query.SetSelectedObjects(ids, 6);
        EXPECT_EQ(query.GetParams()->GetStringAt(3), text);
        EXPECT_EQ(query.GetParams()->GetIntAt(4), 6);
    }
    SCExecuteQuery pages;
    // Pages go to slot 5 as a list text, and slot 4 gets 5 without the caller passing it.
    pages.SetDocumentPages({11, 12});
    EXPECT_EQ(pages.GetParams()->GetStringAt(5), L"(11,12)");
    EXPECT_EQ(pages.GetParams()->GetIntAt(4), 5);

    // Property values by type.
    struct Value { int type; const wchar_t* text; const char* wire; };
    // The letter stands for the class of the stored value: i for int, d for double, s for wide
    // string, t for date. So type 5 turns "1" and "false" into the ints 1 and 0, and type 7 turns
    // the unreadable "x" into 0.
    const Value values[] = {{3, L"2.5", "d2.5"}, {5, L"1", "i1"}, {5, L"false", "i0"}, {2, L"42", "i42"},
                            {7, L"x", "i0"}, {1, L"text", "stext"}, {6, L"/a/b", "s/a/b"}, {4, L"2026-12-13", "t2026-12-13"}};
    for (const Value& v : values) {
        SCSetProperty property;
        property.SetValue(v.type, v.text);
        xsd__anyType* item = property.GetParams()->GetAt(3);
        std::string wire;
        // Tries the classes in turn. An item of another class, or none, leaves the text empty and
        // so fails the comparison.
        if (auto* i = dynamic_cast<xsd__int_*>(item))
            wire = "i" + std::to_string(i->__item);
        else if (auto* d = dynamic_cast<xsd__double_*>(item))
            wire = d->__item == 2.5 ? "d2.5" : "d?";
        else if (auto* s = dynamic_cast<xsd__string_*>(item))
            wire = "s" + std::string(s->__item.begin(), s->__item.end());
        else if (auto* t = dynamic_cast<xsd__date_*>(item))
            wire = "t" + t->__item;
        EXPECT_EQ(wire, v.wire) << v.type;
    }
    fs::remove_all(dir);
}

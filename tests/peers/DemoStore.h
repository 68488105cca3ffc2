#pragma once
// The editorial-server stand-in's demo mode: a small store loaded from a fixture
// folder that answers the commands of the main road from what it holds.
#include "soapH.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ternpeers {

class DemoStore
{
  public:
    // Makes the attachment item of a file to send back.
    using FileMaker = std::function<xsd__anyType *(const std::string &path)>;

    static constexpr int kSessionError = 42;
    static constexpr int kLoginError = 43;
    static constexpr int kInternalError = 36;

    // Reads DIR/store.json; files named there are taken from DIR/files.
    bool Load(const std::string &folder, std::string *error = nullptr);
    // The port the stand-in serves on: the formula address (preference 23, served by the
    // stand-in itself) is answered with it after its "%TernHOST%" macro, since the client
    // puts the configured host alone there.
    void SetOwnPort(int port) { mOwnPort = port; }

    // Fills `response` (in context `ctx`) with the answer to `request`; `savedFiles`
    // are the attachments that came with it.
    void Answer(const ovs__CRequest &request, unsigned headerSession, const std::vector<std::string> &savedFiles,
                ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile);

    // What the store holds now.
    int SessionId() const;
    int DocumentVersion(int documentId) const;
    std::string DocumentFile(int documentId) const;
    bool DocumentCheckedOut(int documentId) const;
    bool DocumentLocked(int documentId) const;
    // Content bytes of an EI: as the last check-in sent them, else as the store was loaded.
    std::string EiContent(int eiId) const;
    // Saved path of the package last uploaded for a related editor document; empty when none.
    std::string EditorDocumentFile(int editorDocumentId) const;
    // Saved paths of the attachments of the last put of a document (command 180).
    std::vector<std::string> PutFiles(int documentId) const;
    // Saved paths of the document previews uploaded (command 239), oldest first.
    std::vector<std::string> PreviewFiles() const;
    // The file of a version of a document the store holds (its current one or an
    // earlier one); empty when it holds no such version.
    std::string VersionFile(int documentId, int version) const;
    // Content files sent for an object with command 2, oldest first.
    std::vector<std::string> ContentFiles(int objectType, int objectId) const;

    // Another user's check-in: each document with a prepared next version moves to it
    // (the current file kept as an earlier version) and the EIs that version rewrote
    // take its contents, except those whose content a client has checked out. Returns the (document id, new version) of each one moved; a
    // document moves once.
    std::vector<std::pair<int, int>> PublishNextVersions();

    struct Page
    {
        int id = 0, number = 0, side = 1, stage = 0;
        int extraEi = 0; // the page's own EI ("extraEi"); 0: none
    };
    struct Ei
    {
        int id = 0, page = 0, status = 0, stage = 0;
        int kind = 0; // the server record's value the content carries: 1 image EI, 2 text EI
        int creator = 0; // user id
        int ce = 0;      // structural configuration; 0: the instance's
        std::wstring name;
        bool layoutOut = false, contentOut = false;
        std::string content;
        std::string schema;      // its own XML Schema (autotag EIs); empty: the store's
        std::wstring schemaName;
        bool unlisted = false; // known by id, left out of queries and searches
    };
    struct Document
    {
        int id = 0, version = 0, stage = 0;
        std::string file; // path of the current version
        std::wstring fileName;
        std::vector<Page> pages;
        bool checkedOut = false, locked = false;
        std::map<int, std::string> versions; // earlier versions held: version -> file
        // The version another user publishes later (0: none), its file and the EI
        // contents it rewrites.
        int nextVersion = 0;
        std::string nextFile;
        std::map<int, std::string> nextContents;
        bool unlisted = false; // known by id, left out of queries and searches
    };
    // A document-styles document: the reference styles of the publication's pages.
    struct DocStyles
    {
        int id = 0, version = 0;
        std::string file; // path of the current version
        std::wstring fileName;
        bool checkedOut = false;
        std::vector<std::pair<std::wstring, std::wstring>> styles; // as last imported or checked in
    };
    // A copy of the document-styles document with that id, or of the first one with
    // that file name; id 0 when there is none.
    DocStyles DocumentStyles(int id) const;
    DocStyles DocumentStylesNamed(const std::wstring &fileName) const;

    // Object browser actions (DemoStoreBrowserActions.cpp): renames (171), library check-in
    // (161) and deletion (162), binary holders (91), advert aux-data definitions (181).
    struct Library
    {
        int id = 0, version = 0, holder = 0; // holder: the user who has it checked out, 0 none
        std::wstring name;
        std::string file; // what 160 serves: the uploaded file after a check-in
    };
    // The library as the store holds it now; id 0 when it holds none (or deleted it).
    Library LibraryState(int id) const;
    // The EI's name as the store holds it now; empty for an unknown EI.
    std::wstring EiName(int eiId) const;

    // Saved filters (DemoStoreFilters.cpp): per user and object kind, with their
    // conditions, as 191 lists them.
    struct SavedFilter
    {
        int id = 0, user = 0, kind = 0;
        bool isDefault = false, hidden = false;
        std::wstring name;
        struct Condition
        {
            int id = 0, op = 0;
            std::string key;
            std::wstring value, second;
        };
        std::vector<Condition> conditions;
    };
    std::vector<SavedFilter> SavedFilters(int user, int kind) const;
    // Digital assets (DemoStoreBinaries.cpp): the holder of a binary's check-out (0 none,
    // -1 an unknown binary) and whether the store holds the binary.
    int BinaryHolder(int id) const;
    bool HasBinary(int id) const;

  private:
    using Items = std::vector<std::vector<std::string>>; // typed values "i:1", "s:x", "b:true", "d:0.5"

    void Fill(const ovs__CRequest &request, unsigned headerSession, const std::vector<std::string> &savedFiles,
              ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile);
    // Stored queries: 6 lists them, 154 gives a definition, 267 runs one by its rule.
    void AnswerQueries(const ovs__array *params, ovs__array *data);
    bool AnswerQueryDefinition(int queryId, ovs__array *data);
    bool AnswerExecuteQuery(const ovs__array *params, ovs__array *data);
    // Workflow stages (DemoStoreStages.cpp): the store's "stages" block (privileges granted
    // at some stages only, the valid next stages 275 and 276), the privileges 44 appends,
    // the stage changes a synchronisation (53) names and the check-in (50) applies.
    void LoadStages(const boost::property_tree::ptree &tree);
    void AppendStagePrivileges(ovs__array *privileges) const;
    void KeepSyncStages(const ovs__array *params, int documentId);
    void ApplySyncStages(Document &doc);
    // Object properties (DemoStoreProperties.cpp): the aux-data definitions (222, 163,
    // 174), the filtered searches of EIs, libraries and documents (221, 159, 173) and the
    // library import (158). LoadProperties reads the store's "properties" block; its
    // master-data lists and value lists fill in what the store's own lists lack.
    void LoadProperties(const boost::property_tree::ptree &tree);
    // False when `command` is none of the above.
    bool AnswerProperties(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                          ovs__CResponseData &response, struct soap *ctx);
    // Object browser: user preferences kept per user, type and key (95, 96), binaries
    // with their thumbnails (83) and the stored queries that list documents, pages,
    // libraries, tasks, users and binaries (267 by their rule).
    void AnswerGetUserPrefs(int user, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    void AnswerSetUserPrefs(int user, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    void AnswerBinThumbnails(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                             const FileMaker &makeFile);
    // True when the query's rule lists objects of these kinds; `data` then holds the answer.
    bool AnswerObjectQuery(const std::string &rule, const ovs__array *params, ovs__array *data);
    void LoadBrowserData(const boost::property_tree::ptree &tree);
    Document *DocumentOfPage(int pageId);
    Document *FindDocument(int documentId);
    // The first EI of the id; an index by id, made again whenever the list's size changed.
    Ei *FindEi(int eiId);

    mutable std::mutex mMutex;
    std::string mFolder;
    int mSession = 0;
    int mUserId = 0, mRefresh = 0;
    std::wstring mLogin, mPassword, mUserName;
    int mPublicationId = 0, mInstanceId = 0, mCeId = 0;
    std::vector<Document> mDocuments;
    std::vector<DocStyles> mDocStyles;
    int mNextDocStylesId = 960;
    std::vector<Ei> mEis;
    std::unordered_map<int, size_t> mEiAt; // FindEi's index: the first EI of each id
    size_t mEiIndexed = 0;                 // the size of mEis when mEiAt was made
    std::vector<int> mBinaries;
    std::vector<int> mLibraries;
    std::map<std::pair<int, std::wstring>, std::string> mVirtualPathFiles; // (virtual path, tag) -> file
    std::vector<int> mPrivileges;
    std::vector<int> mImagePrefs;
    Items mPresets;                           // rows: id, name, version
    std::map<int, std::string> mPresetFiles;  // job options uploaded with 114, by preset id
    struct EiTypeSchemas
    {
        std::vector<int> schemas;
        int defaultSchema = 0;
    };
    std::map<int, EiTypeSchemas> mEiTypeSchemas; // EI type id -> its schemas (records in mLists[76])
    std::map<int, std::string> mPreferences;
    int mOwnPort = -1;
    struct Query
    {
        int id = 0, user = 0, kind = 0, type = 0, subId = 0;
        std::wstring name;
        // Which objects 267 answers: "document", "stage", "creator", "selected", "name",
        // "all" (every EI) or "functions" (every function object).
        std::string rule;
        Items lines;      // kind, sub id, field id, value, second value
        Items parameters; // direct parameters: number, name, value type, kind, field id
    };
    std::vector<Query> mQueries;
    struct FunctionObject
    {
        int id = 0, type = 0;
        std::wstring name;
    };
    std::vector<FunctionObject> mFunctionObjects;
    std::map<int, Items> mAuxDataInstPub;    // configuration id -> (id, type, name, list id) of 19
    std::map<int, Items> mAuxDataLists;      // list id -> values of 155
    std::map<int, Items> mBinFileProperties; // file type id -> properties of 97
    // Object browser data. User preferences as 96 set them, by (user, type, first and second
    // key number, key text): one typed value "d:0.5", "i:3" or "s:text".
    using PrefKey = std::tuple<int, int, int, int, std::wstring>;
    std::map<PrefKey, std::string> mUserPrefs;
    struct Binary
    {
        int id = 0, stage = 0, fileTypeId = 0;
        std::wstring name, fileName, fileType, checkedOutBy;
        std::wstring smallThumbnail, largeThumbnail; // names of fields 9 and 10; empty: none
    };
    std::vector<Binary> mBinaryRecords; // in id order
    struct Task
    {
        int id = 0, receptor = 0, assigner = 0, percent = 0, accepted = 0;
        int group = 0; // the receptor group, for a task without receptor user
        bool obsolete = false;
        std::wstring name, code, receptorName, assignerName, groupName;
        std::string start, end; // server date-time texts
    };
    std::vector<Task> mTasks;
    std::wstring mInstanceName;
    std::string mSchema;      // the XML Schema of the EI contents
    std::wstring mSchemaName; // its name
    std::string mAutotagSchema; // files/autotag.xsd, the schema of new autotag EIs (type 2)
    std::map<int, Items> mLists; // result 0 lists of master-data commands
    std::map<int, Items> mData;  // commands whose records sit in mData itself
    std::map<std::wstring, std::string> mUploads; // uploaded file name -> saved path
    struct EditorDocument
    {
        int documentId = 0;
        std::string file; // the package (loaded or uploaded), served as "ed<id>.terne"
    };
    std::map<int, std::vector<std::string>> mPuts; // document id -> attachments of its last put
    std::vector<std::string> mPreviews;
    std::map<std::pair<int, int>, std::vector<std::string>> mContentFiles; // (type, id) -> files of command 2
    std::map<int, EditorDocument> mEditorDocuments; // related editor documents by id
    int mNextEditorDocumentId = 700;
    // Workflow stages.
    std::map<int, std::vector<int>> mStagePrivileges; // privilege id -> the stages it is granted at
    struct PendingStages
    {
        std::map<int, int> pages, eis; // id -> stage
    };
    std::map<int, PendingStages> mPendingStages; // document id -> what its last 53 named
    // Object properties: aux data and channels of EIs, libraries, documents' aux data.
    struct PropertyEi
    {
        int type = 0, schema = 0;
        std::wstring observations;
        std::string created, checkedIn; // server date-times "YYYY-MM-DD hh:mm:ss"
        Items aux, channels;            // SOAuxData records; SDChannel records
    };
    struct PropertyLibrary
    {
        int id = 0, version = 1, checkedOutBy = 0;
        std::wstring name;
        Items aux;
        std::string file; // the imported file, when one came
    };
    std::map<int, Items> mAuxDefinitions;     // command -> SDDefAuxData records
    std::map<int, PropertyEi> mPropertyEis;   // EI id -> its property data
    std::vector<PropertyLibrary> mPropertyLibraries;
    std::map<int, Items> mDocumentAux;        // document id -> SOAuxData records
    int mNextLibraryId = 73;

    // Object browser actions (DemoStoreBrowserActions.cpp).
    void LoadBrowserActions(const std::string &folder);
    void AnswerBrowserActions(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                              ovs__CResponseData &response, struct soap *ctx);
    std::string LibraryFileOf(int id) const;
    // The stored queries' records as the browser's displays read them: a library's record
    // (name, version, holder), a stage's colour (0xRRGGBB from the configuration's stage
    // list, 0 when it has none), an EI's stage colour, check-outs and dates, and the
    // adverts' query (rule "adverts").
    void FillLibraryRecord(ovs__array *record, int id);
    static constexpr int kPageStagesList = 145, kEiStagesList = 168;
    int StageColour(int list, int stage) const;
    void FillEiBrowserFields(ovs__array *record, const Ei &ei) const;
    // An EI's object record as the queries list it (kind, id, type, stage, name, CE,
    // creator and the browser's fields), appended to `list`.
    ovs__array *AppendEiBrowserRecord(ovs__array *list, const Ei &ei) const;
    bool AnswerAdvertQuery(const std::string &rule, const ovs__array *params, ovs__array *data);
    std::map<int, int> mEiHolders; // EI id -> the other user who has it checked out
    std::set<int> mAutoloadLibraries; // what 289 answers (every library when empty)
    struct Advert
    {
        int id = 0, ce = 0, hunit = 0, width = 0, vunit = 0, height = 0, folio = 0, color = 0, oddEven = 0;
        std::wstring code, file, observations;
        std::vector<std::vector<std::string>> values; // definition id, value type, text
    };
    std::vector<Advert> mAdverts;
    std::map<int, Library> mLibraryStates;
    std::map<int, int> mBinaryHolders;     // binary id -> the user 91 names
    std::map<int, Items> mAdvertAuxData;   // configuration id -> SDDefAuxData rows of 181
    std::map<int, std::wstring> mDocumentNames; // documents renamed with 171

    // Saved filters (DemoStoreFilters.cpp): the "filters" block (filters the store starts
    // with, privileges of the object-property palette added to the demo user's), and 191,
    // 192, 193; false when `command` is none of them.
    void LoadFilters(const boost::property_tree::ptree &tree);
    bool AnswerFilters(int command, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    std::vector<SavedFilter> mFilters;
    int mNextFilterId = 1, mNextFilterConditionId = 1;


    // Tag tasks (DemoStoreTagTasks.cpp): "Create EI" (75).
    void AnswerCreateEi(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    // Property edits (DemoStorePropertyEdits.cpp): 171 for the names and aux data of EIs,
    // documents and libraries. False for the browser's renames, which it leaves to
    // AnswerBrowserActions.
    bool AnswerPropertyEdits(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    // The name of a user of the store's list (32); empty when unknown.
    std::wstring UserNameOf(int userId) const;

    // Image preview (DemoStorePreview.cpp): a document's pages with their side codes (30),
    // its version (214) and its preview PDF made at build time (213).
    void AnswerPreview(int command, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                       const FileMaker &makeFile);

    // Digital-asset palette (DemoStoreDam.cpp): the "dam" block's photos (each its own
    // editable and exchange file) and binary queries, loaded after the binaries; the
    // queries of 82, and the binary rules 267 answers ("binaries", "binaryType",
    // "binaryHolder": the binaries whose file type or holder is the first parameter).
    void LoadDam(const boost::property_tree::ptree &tree, const std::string &folder);
    void AnswerBinaryQueries(ovs__CResponseData &response, struct soap *ctx);
    static bool IsBinaryRule(const std::string &rule);
    bool BinaryRuleTakes(const std::string &rule, const ovs__array *params, const Binary &binary) const;

    // Digital assets (DemoStoreBinaries.cpp): the store's "digitalAssets" block (each
    // binary's editable and exchange file, the stages of each file type) and the answers to
    // 297, 78, 79, 98, 80, 100 and 99; FillBinaryInfo adds 91's results 2 to 7.
    void LoadBinaries(const boost::property_tree::ptree &tree, const std::string &folder);
    bool AnswerBinaries(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                        ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile);
    void FillBinaryInfo(int id, ovs__array *data) const;
    Binary *FindBinary(int id);
    void AppendBinaryObject(ovs__array *list, const Binary &binary) const;
    struct BinaryFiles
    {
        std::string editable, exchange;         // paths of the files served
        std::wstring editableName, exchangeName; // their names
        bool same = false;                      // the editable file is the exchange file
    };
    std::map<int, BinaryFiles> mBinaryFiles;
    std::map<int, Items> mBinaryStages; // file type id -> the stages 297 answers
    int mNextBinaryId = 920;

    // EI content palette (DemoStoreContent.cpp): the "content" block (privileges, user
    // preferences, extra EI contents, EI record fields, export groups), the document
    // query's content fields, "Export group" (27) and "Get object preview" (127).
    bool LoadContent(const boost::property_tree::ptree &tree, const std::string &folder, std::string *error);
    void FillEiContentFields(ovs__array *record, const Ei &ei) const;
    void AnswerExportGroup(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx);
    void AnswerObjectPreview(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                             const FileMaker &makeFile);
    struct ContentRecord
    {
        int type = 0, binding = 0, edit = 0, group = 0, move = 0; // fields 3, 12, 34, 29, 31
    };
    std::map<int, ContentRecord> mContentRecords;              // EI id -> its fields
    using ExportGroup = std::vector<std::vector<std::string>>; // (name, value) rows
    std::map<std::pair<int, int>, ExportGroup> mExportGroups;  // (group, object type)
    std::set<std::string> mPreviewNames;                       // what 127 serves
};

} // namespace ternpeers

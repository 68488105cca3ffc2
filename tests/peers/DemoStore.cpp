/*
 * Plays the server side of a request protocol for tests: it loads a folder with store.json and a
 * files directory into memory and answers numbered commands from it. Answer locks mMutex and calls
 * Fill, which handles login, checks the session, offers the command to the property and filter
 * handlers, goes through a switch and last falls back to recorded lists. Check-outs, uploads and
 * check-ins change the store in memory, so commands depend on earlier ones, such as a check-in on
 * its upload. Fill and the Find helpers expect the lock to be held, while the const readers take
 * it themselves.
 */
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <random>
#include <sstream>

namespace ternpeers {

using namespace demovalues;

namespace {

namespace pt = boost::property_tree;
namespace fs = boost::filesystem;

// The key may be a dotted path such as "publication.id". A missing key and a value that is not an
// integer both give 0.
int Int(const pt::ptree &tree, const char *key) { return tree.get<int>(key, 0); }

// A missing key gives an empty list, but an item that is not an integer throws, unlike in Int
// above.
std::vector<int> Ints(const pt::ptree &tree, const char *key)
{
    std::vector<int> out;
    if (auto child = tree.get_child_optional(key))
        for (const auto &item : *child)
            out.push_back(item.second.get_value<int>());
    return out;
}

// Building answers in the response's context.
struct Builder
{
    struct soap *ctx;

    ovs__array *Array(int size) const { return demovalues::NewArray(ctx, size); }
    // A new record of `fields` fields appended to `list`.
    static ovs__array *Append(ovs__array *list, int fields) { return AppendRecord(list, fields); }
    // Unlike Append, this puts the record at a fixed slot of `data`, which must already be large
    // enough to have that slot.
    static ovs__array *Record(ovs__array *data, size_t slot, int fields)
    {
        ovs__array *record = data->GetOrCreateArrayAt(slot);
        record->Resize(fields);
        return record;
    }
    // Each field is a text with its type in front, such as "i:1" or "s:name". A record is as long
    // as its own row, so rows of different lengths are fine.
    static void Rows(ovs__array *list, const std::vector<std::vector<std::string>> &rows)
    {
        for (const auto &row : rows) {
            ovs__array *record = Append(list, static_cast<int>(row.size()));
            for (size_t i = 0; i < row.size(); ++i)
                SetTyped(record, i, row[i]);
        }
    }
};

// Null parameters and a missing list both give an empty vector, so the commands can loop over the
// result without a check of their own.
std::vector<int> ListInts(const ovs__array *params, size_t slot)
{
    std::vector<int> out;
    ovs__array *list = params ? params->GetArrayAt(slot) : nullptr;
    for (int i = 0; list && i < list->__size; ++i)
        out.push_back(list->GetIntAt(static_cast<size_t>(i)));
    return out;
}

// `address` with ":<port>" after a "%TernHOST%" macro that has no port of its own.
std::string WithOwnPort(const std::string &address, int port)
{
    static const std::string kMacro = "%TernHOST%";
    const size_t at = address.find(kMacro);
    // With port 8080, "%TernHOST%/x" becomes "%TernHOST%:8080/x", while "%TernHOST%:90/x" stays as
    // it is. A macro at the very end compares an empty rest with ":" and so gets the port too.
    // Only the first macro is looked at.
    if (at == std::string::npos || address.compare(at + kMacro.size(), 1, ":") == 0)
        return address;
    std::string out = address;
    out.insert(at + kMacro.size(), ":" + std::to_string(port));
    return out;
}

// Types of the preference positions as the login stores them: b, i or s.
char PreferenceType(int position)
{
    static const std::map<int, char> types = {
        {0, 'b'},  {1, 'b'},  {2, 'i'},  {3, 'b'},  {4, 'i'},  {9, 'i'},  {10, 'i'}, {11, 'i'}, {12, 'i'},
        {13, 'b'}, {14, 'i'}, {15, 'i'}, {16, 'b'}, {17, 'i'}, {18, 'i'}, {19, 'b'}, {20, 'b'}, {22, 's'},
        {23, 's'}, {24, 's'}, {25, 's'}, {26, 's'}, {27, 'i'}, {28, 'i'}, {29, 's'}, {30, 's'}, {31, 's'},
        {32, 'i'}, {33, 'b'}, {34, 'b'}, {37, 's'}};
    // Positions not in the table, such as 5 to 8 or 21, give 0, and the preferences command then
    // leaves their slots alone even if the store holds a value for them.
    auto it = types.find(position);
    return it == types.end() ? 0 : it->second;
}

// The whole file at `path`; false, with `error`, when it cannot be read.
bool ReadFileOf(const fs::path &path, std::string &out, std::string *error)
{
    // Binary mode keeps the bytes as they are on disk, which matters for contents that go out
    // unchanged as binary fields.
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file counts as read: copying nothing marks `bytes` as failed, not `in`. A file that
    // cannot be opened leaves `in` failed and ends here.
    if (!in) {
        if (error)
            *error = "cannot read " + path.string();
        return false;
    }
    out = bytes.str();
    return true;
}

} // namespace

// The JSON is parsed before the lock is taken and before a member changes, so a missing or
// malformed store.json leaves the store as it was. The keys user, documents, eis and a document's
// pages are required, since get_child without a default throws when they are missing; keys read
// with kNone may be absent.
bool DemoStore::Load(const std::string &folder, std::string *error)
{
    // get_child hands back a reference to its default, and the loops below walk over that
    // reference, so the empty tree has to outlive them. A temporary would not.
    static const pt::ptree kNone;
    pt::ptree tree;
    try {
        pt::read_json((fs::path(folder) / "store.json").string(), tree);
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return false;
    }
    // Held to the end of Load, so that a request sees either the store before the load or the one
    // after it, not a mixture.
    std::lock_guard<std::mutex> lock(mMutex);
    mFolder = folder;
    const pt::ptree &user = tree.get_child("user");
    mUserId = Int(user, "id");
    mRefresh = Int(user, "refresh");
    mLogin = Utf8ToWide(user.get<std::string>("login", ""));
    mPassword = Utf8ToWide(user.get<std::string>("password", ""));
    mUserName = Utf8ToWide(user.get<std::string>("name", ""));
    mPublicationId = Int(tree, "publication.id");
    mInstanceId = Int(tree, "instance.id");
    mCeId = Int(tree, "instance.ce");

    mDocuments.clear();
    for (const auto &item : tree.get_child("documents")) {
        Document doc;
        doc.id = Int(item.second, "id");
        doc.version = Int(item.second, "version");
        doc.stage = Int(item.second, "stage");
        const std::string name = item.second.get<std::string>("file", "");
        doc.fileName = Utf8ToWide(name);
        doc.file = (fs::path(folder) / "files" / name).string();
        // The property tree keeps JSON values as text, so both true and "true" in the file set the
        // flag.
        doc.unlisted = item.second.get<std::string>("unlisted", "false") == "true";
        for (const auto &page : item.second.get_child("pages")) {
            Page p;
            p.id = Int(page.second, "id");
            p.number = Int(page.second, "number");
            p.side = Int(page.second, "side");
            p.stage = Int(page.second, "stage");
            p.extraEi = Int(page.second, "extraEi");
            doc.pages.push_back(p);
        }
        // Files of earlier versions by version number. The current version is not looked up here
        // but in doc.file, so readers compare doc.version first.
        for (const auto &version : item.second.get_child("versions", kNone))
            doc.versions[Int(version.second, "version")] =
                (fs::path(folder) / "files" / version.second.get<std::string>("file", "")).string();
        // A newer version held back until PublishNextVersions. Its EI contents are read now, so
        // that publishing touches no files; an EI listed without a content file gets no entry and
        // keeps the content it has.
        if (auto next = item.second.get_child_optional("next")) {
            doc.nextVersion = Int(*next, "version");
            doc.nextFile = (fs::path(folder) / "files" / next->get<std::string>("file", "")).string();
            for (const auto &ei : next->get_child("eis", kNone)) {
                const std::string content = ei.second.get<std::string>("content", "");
                if (!content.empty() &&
                    !ReadFileOf(fs::path(folder) / "files" / content, doc.nextContents[Int(ei.second, "id")], error))
                    return false;
            }
        }
        mDocuments.push_back(doc);
    }
    mDocStyles.clear();
    for (const auto &item : tree.get_child("docStyles", kNone)) {
        DocStyles styles;
        styles.id = Int(item.second, "id");
        styles.version = Int(item.second, "version");
        const std::string name = item.second.get<std::string>("file", "");
        styles.fileName = Utf8ToWide(name);
        styles.file = (fs::path(folder) / "files" / name).string();
        mDocStyles.push_back(styles);
    }
    // Document styles imported by command 134 are numbered from here, and each load starts the
    // count again.
    mNextDocStylesId = 960;
    mEis.clear();
    mEiAt.clear(); // a store loaded again may hold as many EIs, with other ids
    mEiIndexed = 0;
    for (const auto &item : tree.get_child("eis")) {
        Ei ei;
        ei.id = Int(item.second, "id");
        ei.page = Int(item.second, "page");
        ei.status = Int(item.second, "status");
        ei.stage = Int(item.second, "stage");
        ei.kind = Int(item.second, "kind");
        ei.creator = Int(item.second, "creator");
        ei.ce = Int(item.second, "ce");
        ei.name = Utf8ToWide(item.second.get<std::string>("name", ""));
        ei.unlisted = item.second.get<std::string>("unlisted", "false") == "true";
        const std::string content = item.second.get<std::string>("content", "");
        // An EI may have no content file. Its content then stays empty, and command 112 answers an
        // error for it until a check-in or an edit brings some.
        if (!content.empty() && !ReadFileOf(fs::path(folder) / "files" / content, ei.content, error))
            return false;
        mEis.push_back(ei);
    }
    mSchema.clear();
    // The store's own schema serves the EIs that have none of their own, see command 112.
    mSchemaName = Utf8ToWide(tree.get<std::string>("schema.name", ""));
    if (const std::string schema = tree.get<std::string>("schema.file", ""); !schema.empty())
        if (!ReadFileOf(fs::path(folder) / "files" / schema, mSchema, error))
            return false;
    mAutotagSchema.clear();
    // Taken up when the file is there, without a key in store.json. A file that exists but cannot
    // be read still fails the load.
    if (const fs::path autotag = fs::path(folder) / "files" / "autotag.xsd"; fs::exists(autotag))
        if (!ReadFileOf(autotag, mAutotagSchema, error))
            return false;
    mEditorDocuments.clear();
    for (const auto &item : tree.get_child("editorDocuments", kNone)) {
        EditorDocument &editor = mEditorDocuments[Int(item.second, "id")];
        editor.documentId = Int(item.second, "document");
        editor.file = (fs::path(folder) / "files" / item.second.get<std::string>("file", "")).string();
    }
    mBinaries = Ints(tree, "binaries");
    mLibraries = Ints(tree, "libraries");
    // Keyed by path number and tag together, so one path can hold a different file for each tag.
    mVirtualPathFiles.clear();
    for (const auto &item : tree.get_child("virtualPathFiles", kNone))
        mVirtualPathFiles[{Int(item.second, "path"), Utf8ToWide(item.second.get<std::string>("tag", ""))}] =
            (fs::path(folder) / "files" / item.second.get<std::string>("file", "")).string();
    mPrivileges = Ints(tree, "privileges");
    mImagePrefs = Ints(tree, "imagePrefs");
    // Commands 113 and 114 rely on the order of the fields: "i:<id>", "s:<name>", "i:<version>".
    // They cut the first two characters off to get at the numbers.
    mPresets = ReadRows(tree.get_child("presets", kNone));
    // Job options uploaded before this load are dropped, so presets are served from the files
    // folder again.
    mPresetFiles.clear();
    mEiTypeSchemas.clear();
    for (const auto &item : tree.get_child("eiTypeSchemas", kNone)) {
        // The JSON key itself is the number, here the EI type. std::stoi throws on a key that does
        // not start with one; the numbered maps below are read in the same way.
        EiTypeSchemas &type = mEiTypeSchemas[std::stoi(item.first)];
        type.schemas = Ints(item.second, "schemas");
        type.defaultSchema = Int(item.second, "default");
    }
    mPreferences.clear();
    for (const auto &item : tree.get_child("preferences", kNone))
        mPreferences[std::stoi(item.first)] = item.second.get_value<std::string>();
    // Keyed by command number. Fill answers from here when a command has no case of its own; the
    // lists of 76 and 296 are also read by the cases 76 and 89.
    mLists.clear();
    for (const auto &item : tree.get_child("lists", kNone))
        mLists[std::stoi(item.first)] = ReadRows(item.second);
    // Also keyed by command, but these rows become the results themselves instead of a list in
    // slot 0.
    mData.clear();
    for (const auto &item : tree.get_child("data", kNone))
        mData[std::stoi(item.first)] = ReadRows(item.second);
    mQueries.clear();
    for (const auto &item : tree.get_child("queries", kNone)) {
        Query query;
        query.id = Int(item.second, "id");
        query.user = Int(item.second, "user");
        query.kind = Int(item.second, "kind");
        query.type = Int(item.second, "type");
        query.subId = Int(item.second, "sub");
        query.name = Utf8ToWide(item.second.get<std::string>("name", ""));
        query.rule = item.second.get<std::string>("rule", "");
        query.lines = ReadRows(item.second.get_child("lines", kNone));
        query.parameters = ReadRows(item.second.get_child("parameters", kNone));
        mQueries.push_back(query);
    }
    mFunctionObjects.clear();
    for (const auto &item : tree.get_child("functionObjects", kNone))
        mFunctionObjects.push_back(
            {Int(item.second, "id"), Int(item.second, "type"), Utf8ToWide(item.second.get<std::string>("name", ""))});
    // Reads an object whose keys are numbers and whose values are rows; rows from an earlier load
    // are cleared first.
    auto keyedRows = [&](const char *key, std::map<int, Items> &out) {
        out.clear();
        for (const auto &item : tree.get_child(key, kNone))
            out[std::stoi(item.first)] = ReadRows(item.second);
    };
    keyedRows("auxDataInstPub", mAuxDataInstPub);
    keyedRows("auxDataLists", mAuxDataLists);
    keyedRows("binFileProperties", mBinFileProperties);
    LoadStages(tree);
    LoadBrowserData(tree);
    mUploads.clear();
    mContentFiles.clear();
    // A reload ends the session, so a client has to log in again before any other command is
    // answered.
    mSession = 0;
    LoadProperties(tree);
    LoadBrowserActions(folder);
    LoadFilters(tree);
    LoadBinaries(tree, folder);
    LoadDam(tree, folder);
    if (!LoadContent(tree, folder, error))
        return false;
    return true;
}

namespace {

// An int read from a text in the "C" locale; false unless the whole text (blanks around
// aside) is one decimal integer.
bool ReadInt(const std::wstring &text, int &out)
{
    std::string narrow;
    // A character outside ASCII becomes '?', which stops the parse. A plain cast could turn it
    // into a digit: U+0131 would be cut to 0x31, the digit 1.
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    const size_t first = narrow.find_first_not_of(" \t");
    const size_t last = narrow.find_last_not_of(" \t");
    // Empty or blank text has no first character, and the positions below would be meaningless.
    if (first == std::string::npos)
        return false;
    const char *begin = narrow.data() + first, *end = narrow.data() + last + 1;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Both tests are needed: the first rejects numbers too large for an int, the second a tail
    // such as in "12a". In that last case `out` already holds 12, so callers must look at the
    // result before using the value.
    return ec == std::errc() && ptr == end;
}

// The ids of a text "42" or "(21,23)".
std::vector<int> IdsOfText(const std::wstring &text)
{
    std::vector<int> ids;
    std::wstring piece;
    // The added comma closes the last piece. "(21,23)" gives 21 and 23; empty or non-numeric
    // pieces are dropped without an error.
    for (wchar_t c : text + L",") {
        if (c == L'(' || c == L')')
            continue;
        if (c != L',') {
            piece += c;
            continue;
        }
        int id = 0;
        if (ReadInt(piece, id))
            ids.push_back(id);
        piece.clear();
    }
    return ids;
}

} // namespace

// `data` needs one slot already. Without kinds in the request nothing matches, so the answer is an
// empty list and not every query of the user.
void DemoStore::AnswerQueries(const ovs__array *params, ovs__array *data)
{
    const int user = params ? params->GetIntAt(0) : 0;
    const std::vector<int> kinds = ListInts(params, 2);
    ovs__array *list = data->GetOrCreateArrayAt(0);
    for (const Query &query : mQueries) {
        if (query.user != user || std::find(kinds.begin(), kinds.end(), query.kind) == kinds.end())
            continue;
        ovs__array *record = Builder::Append(list, 10);
        record->SetIntAt(0, query.id);
        record->SetStringAt(1, query.name);
        record->SetIntAt(2, query.kind);
        record->SetIntAt(3, query.type);
        record->SetIntAt(4, query.subId);
        record->SetBoolAt(7, false);
        record->SetBoolAt(8, false);
    }
}

// Expects six slots in `data`. An unknown id returns false before anything is written, and the
// caller turns that into an error.
bool DemoStore::AnswerQueryDefinition(int queryId, ovs__array *data)
{
    auto query = std::find_if(mQueries.begin(), mQueries.end(), [&](const Query &q) { return q.id == queryId; });
    if (query == mQueries.end())
        return false;
    data->SetIntAt(0, query->type);
    ovs__array *lines = data->GetOrCreateArrayAt(1);
    for (size_t i = 0; i < query->lines.size(); ++i) {
        const auto &line = query->lines[i];
        // Rows in the store may be shorter than five fields. What is missing, or is not a number
        // where one is needed, reads as empty text or 0.
        auto text = [&](size_t at) { return at < line.size() ? Utf8ToWide(line[at]) : std::wstring(); };
        auto number = [&](size_t at) {
            int value = 0;
            return at < line.size() && ReadInt(Utf8ToWide(line[at]), value) ? value : 0;
        };
        ovs__array *record = Builder::Append(lines, 10);
        // Lines are numbered from 1 in their stored order. The row's three numbers go to slots 3
        // to 5 and its two texts to slots 7 and 8.
        record->SetIntAt(0, static_cast<int>(i + 1));
        record->SetIntAt(1, 0);
        record->SetStringAt(2, L"");
        record->SetIntAt(3, number(0));
        record->SetIntAt(4, number(1));
        record->SetIntAt(5, number(2));
        record->SetIntAt(6, 0);
        record->SetStringAt(7, text(3));
        record->SetStringAt(8, text(4));
        record->SetStringAt(9, L"");
    }
    ovs__array *direct = data->GetOrCreateArrayAt(2);
    for (const auto &row : query->parameters) {
        ovs__array *record = Builder::Append(direct, 5);
        // Field 1 is text and the others are numbers. One that does not parse leaves its slot
        // unset, and fields past the fifth are ignored.
        for (size_t i = 0; i < row.size() && i < 5; ++i) {
            int value = 0;
            if (i == 1)
                record->SetStringAt(i, Utf8ToWide(row[i]));
            else if (ReadInt(Utf8ToWide(row[i]), value))
                record->SetIntAt(i, value);
        }
    }
    data->SetIntAt(3, query->kind);
    data->SetIntAt(4, query->subId);
    data->SetStringAt(5, query->name);
    return true;
}

// The rule text of the stored query chooses how matches are collected; the page the client asked
// for is then cut from them. False means only that the query id is unknown: a rule not named here
// simply matches nothing and gives a total of 0.
bool DemoStore::AnswerExecuteQuery(const ovs__array *params, ovs__array *data)
{
    const int queryId = params ? params->GetIntAt(0) : 0;
    auto query = std::find_if(mQueries.begin(), mQueries.end(), [&](const Query &q) { return q.id == queryId; });
    if (query == mQueries.end())
        return false;
    // The object and advert queries are tried first, and the one that takes the rule has filled
    // `data` by itself.
    if (AnswerObjectQuery(query->rule, params, data) || AnswerAdvertQuery(query->rule, params, data))
        return true;
    std::vector<std::wstring> values;
    // The records of slot 10 carry their value in field 1. The rules below read value(1), the
    // value of the second record.
    for (ovs__array *parameter : ListRecords(params, 10))
        values.push_back(parameter->GetStringAt(1));
    auto value = [&](size_t at) { return at < values.size() ? values[at] : std::wstring(); };
    auto number = [&](size_t at, int &out) { return ReadInt(value(at), out); };

    std::vector<const Ei *> eis;
    std::vector<const FunctionObject *> functions;
    const std::string &rule = query->rule;
    if (rule == "document") {
        const std::wstring document = params ? params->GetStringAt(1) : std::wstring();
        int documentId = 0;
        // Empty text, "0" and text that is no number all ask for every document. Otherwise an EI
        // whose page belongs to no document is left out, since it has no id to compare.
        const bool all = document.empty() || document == L"0" || !ReadInt(document, documentId);
        for (const Ei &ei : mEis)
            if (!ei.unlisted && (all || (DocumentOfPage(ei.page) && DocumentOfPage(ei.page)->id == documentId)))
                eis.push_back(&ei);
    } else if (rule == "stage" || rule == "creator") {
        int wanted = 0;
        // Without a readable number nothing matches; falling back to 0 would instead pick the EIs
        // whose stage or creator is 0.
        if (number(1, wanted))
            for (const Ei &ei : mEis)
                if (!ei.unlisted && (rule == "stage" ? ei.stage : ei.creator) == wanted)
                    eis.push_back(&ei);
    } else if (rule == "name") {
        // An exact, case-sensitive part of the name. If the value is missing the part is empty,
        // and an empty part is found in every name.
        const std::wstring part = value(1);
        for (const Ei &ei : mEis)
            if (!ei.unlisted && ei.name.find(part) != std::wstring::npos)
                eis.push_back(&ei);
    } else if (rule == "selected") {
        // Type 6 selects EIs and type 4 functions, in the order of the ids given. Unlisted EIs are
        // found here too, because they are asked for by id.
        const int kind = params ? params->GetIntAt(4) : 0;
        for (int id : IdsOfText(params ? params->GetStringAt(3) : std::wstring())) {
            if (kind == 6)
                for (const Ei &ei : mEis)
                    if (ei.id == id)
                        eis.push_back(&ei);
            if (kind == 4)
                for (const FunctionObject &function : mFunctionObjects)
                    if (function.id == id)
                        functions.push_back(&function);
        }
    } else if (rule == "all") {
        for (const Ei &ei : mEis)
            if (!ei.unlisted)
                eis.push_back(&ei);
    } else if (rule == "functions") {
        for (const FunctionObject &function : mFunctionObjects)
            functions.push_back(&function);
    }

    // Every match as (kind, index into its list), EIs first; slot 6 the first row's index
    // (-1 every row), slot 7 the row limit (every row when not above 0).
    const int total = static_cast<int>(eis.size() + functions.size());
    const auto [first, count] = demovalues::QueryPage(params, total);
    ovs__array *found = data->GetOrCreateArrayAt(0);
    data->SetIntAt(1, total);
    ovs__array *objects = data->GetOrCreateArrayAt(2);
    // The rows index both lists without a check, so the page must lie within `total`. With 3 EIs
    // and 2 functions, row 4 is the second function, 4 - 3 = 1. Slots 0 and 2 are filled in step,
    // so an entry and its record share their position.
    for (int row = first; row < first + count; ++row) {
        ovs__array *object = Builder::Append(found, 4);
        if (row < static_cast<int>(eis.size())) {
            const Ei &ei = *eis[static_cast<size_t>(row)];
            object->SetIntAt(0, ei.id);
            object->SetIntAt(1, 6);
            ovs__array *record = AppendEiBrowserRecord(objects, ei);
            if (rule == "document")
                FillEiContentFields(record, ei);
        } else {
            const FunctionObject &function = *functions[static_cast<size_t>(row) - eis.size()];
            object->SetIntAt(0, function.id);
            object->SetIntAt(1, 4);
            ovs__array *record = Builder::Append(objects, 35);
            record->SetIntAt(0, 4);
            record->SetIntAt(1, function.id);
            record->SetIntAt(3, function.type);
            record->SetStringAt(8, function.name);
            record->SetIntAt(12, mCeId);
        }
    }
    return true;
}

// Null for an unknown id. It takes no lock, because it runs inside Fill while Answer holds mMutex,
// and the mutex cannot be taken twice by one thread.
DemoStore::Document *DemoStore::FindDocument(int documentId)
{
    for (auto &doc : mDocuments)
        if (doc.id == documentId)
            return &doc;
    return nullptr;
}

// An EI knows just its page, so this is how its document is found. Null when no document has the
// page; comparing the result with a document's address then counts the EI as not belonging to it.
DemoStore::Document *DemoStore::DocumentOfPage(int pageId)
{
    for (auto &doc : mDocuments)
        for (const auto &page : doc.pages)
            if (page.id == pageId)
                return &doc;
    return nullptr;
}

DemoStore::Ei *DemoStore::FindEi(int eiId)
{
    // A scan per request made a scaled store's check-in quadratic (one content fetch per EI).
    if (mEiIndexed != mEis.size()) {
        // The number of EIs serves as the sign of a change. Code that swaps EIs without changing
        // their number has to set mEiIndexed to 0, as Load does. With a duplicate id, emplace
        // keeps the first EI.
        mEiAt.clear();
        for (size_t i = 0; i < mEis.size(); ++i)
            mEiAt.emplace(mEis[i].id, i);
        mEiIndexed = mEis.size();
    }
    auto at = mEiAt.find(eiId);
    // The id is compared again at the position found, so an entry that no longer fits its EI gives
    // null and not the wrong EI.
    return at != mEiAt.end() && mEis[at->second].id == eiId ? &mEis[at->second] : nullptr;
}

// 0 before the first login and after a logout.
int DemoStore::SessionId() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSession;
}

// 0 for an unknown document, but also for one just registered by command 52, which starts at
// version 0.
int DemoStore::DocumentVersion(int documentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &doc : mDocuments)
        if (doc.id == documentId)
            return doc.version;
    return 0;
}

// After a check-in or a put this is the path of the file the client sent, no longer one in the
// store's folder.
std::string DemoStore::DocumentFile(int documentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &doc : mDocuments)
        if (doc.id == documentId)
            return doc.file;
    return {};
}

// An unknown document reads as not checked out.
bool DemoStore::DocumentCheckedOut(int documentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &doc : mDocuments)
        if (doc.id == documentId)
            return doc.checkedOut;
    return false;
}

// Kept apart from the check-out flag. A check-out sets both; a check-in clears just the check-out,
// command 74 just the lock, and undo or put clears both.
bool DemoStore::DocumentLocked(int documentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &doc : mDocuments)
        if (doc.id == documentId)
            return doc.locked;
    return false;
}

// The attachments of the last put alone, since each put replaces the list of the one before.
std::vector<std::string> DemoStore::PutFiles(int documentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mPuts.find(documentId);
    return it == mPuts.end() ? std::vector<std::string>() : it->second;
}

// Grows with each preview request, in the order the files arrived.
std::vector<std::string> DemoStore::PreviewFiles() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPreviews;
}

// With a document at version 3 that holds version 2 from before, 3 gives its current file, 2 the
// held one and 1 an empty string. PublishNextVersions adds the version it replaces to those held.
std::string DemoStore::VersionFile(int documentId, int version) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &doc : mDocuments)
        if (doc.id == documentId) {
            if (doc.version == version)
                return doc.file;
            auto it = doc.versions.find(version);
            return it == doc.versions.end() ? std::string() : it->second;
        }
    return {};
}

// The key is the pair from the first two parameters of command 2. Repeated requests for one object
// add to its list.
std::vector<std::string> DemoStore::ContentFiles(int objectType, int objectId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mContentFiles.find({objectType, objectId});
    return it == mContentFiles.end() ? std::vector<std::string>() : it->second;
}

// Puts the prepared versions in place and returns the id and new version of each document changed.
// The prepared data is cleared on the way, so a second call returns nothing for the same document.
std::vector<std::pair<int, int>> DemoStore::PublishNextVersions()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::pair<int, int>> published;
    for (Document &doc : mDocuments) {
        if (doc.nextVersion == 0)
            continue;
        // The file now current is filed under its number first; the next two lines overwrite both.
        doc.versions[doc.version] = doc.file;
        doc.version = doc.nextVersion;
        doc.file = doc.nextFile;
        // An EI whose content a client has checked out keeps it: only its layout changed.
        for (const auto &[eiId, content] : doc.nextContents)
            if (Ei *ei = FindEi(eiId); ei && !ei->contentOut)
                ei->content = content;
        doc.nextVersion = 0;
        doc.nextFile.clear();
        doc.nextContents.clear();
        published.emplace_back(doc.id, doc.version);
    }
    return published;
}

// Returns a copy, which the caller can go on using after the lock is released. An unknown id gives
// default values.
DemoStore::DocStyles DemoStore::DocumentStyles(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &styles : mDocStyles)
        if (styles.id == id)
            return styles;
    return {};
}

// For styles imported by command 134 the store chooses the id and does not answer it, so the file
// name is the way to find them. The first match wins.
DemoStore::DocStyles DemoStore::DocumentStylesNamed(const std::wstring &fileName) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &styles : mDocStyles)
        if (styles.fileName == fileName)
            return styles;
    return {};
}

// Also empty for an editor document made by command 283 whose package has not come in yet.
std::string DemoStore::EditorDocumentFile(int editorDocumentId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mEditorDocuments.find(editorDocumentId);
    return it == mEditorDocuments.end() ? std::string() : it->second.file;
}

// Scans the EIs instead of calling FindEi, which may rebuild its index and so cannot be used from
// a const method.
std::string DemoStore::EiContent(int eiId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto &ei : mEis)
        if (ei.id == eiId)
            return ei.content;
    return {};
}

// The lock covers the whole request, so requests are answered one after another. makeFile runs
// under it as well and must not call the readers above that lock the same mutex.
void DemoStore::Answer(const ovs__CRequest &request, unsigned headerSession, const std::vector<std::string> &savedFiles,
                       ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Fill(request, headerSession, savedFiles, response, ctx, makeFile);
    // Fill returns from many places, so the step that completes the results stands here, where it
    // follows all of them.
    FillEmptyDeep(response.mData);
}

// Every case of the switch returns, so the recorded lists at the end serve only commands without a
// case. Errors are set on the response and end the request at once.
void DemoStore::Fill(const ovs__CRequest &request, unsigned headerSession, const std::vector<std::string> &savedFiles,
                     ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile)
{
    const Builder b{ctx};
    const ovs__array *params = request.mParams;
    const int command = request.mCommandType;
    // Without parameters every number reads as 0, which the lookups below then treat like any
    // other id.
    auto param = [&](size_t slot) { return params ? params->GetIntAt(slot) : 0; };

    if (command == 58) {
        // A user id in slot 4 decides alone when it is not 0; otherwise name and password in slots
        // 2 and 3 must both match. A request without parameters is refused.
        const bool byId = params && params->GetIntAt(4) != 0;
        const bool known = byId ? params->GetIntAt(4) == mUserId
                                : params && params->GetStringAt(2) == mLogin && params->GetStringAt(3) == mPassword;
        if (!known) {
            response.SetError(kLoginError, L"Wrong username or password.");
            return;
        }
        static std::mt19937 random{std::random_device{}()};
        // Gives 100000 to 999999 and so never 0, which stands for no session. A new login replaces
        // the number, and requests that still carry the former one are refused.
        mSession = static_cast<int>(100000 + random() % 900000);
        response.mData = b.Array(12);
        response.mData->SetIntAt(0, mSession);
        response.mData->SetIntAt(1, mUserId);
        response.mData->SetIntAt(2, 0);
        response.mData->SetStringAt(9, mUserName); // the login text: who the user is shown as
        response.mData->SetStringAt(10, mUserName);
        response.mData->SetIntAt(11, mRefresh);
        return;
    }
    // Every other command runs in the session issued at login.
    if (!mSession || headerSession != static_cast<unsigned>(mSession) || request.mIdSesion != mSession) {
        // The header and the request must both carry the number. The test of mSession itself is
        // needed after a logout, when a client sending 0 would otherwise match.
        response.SetError(kSessionError, L"Session error");
        return;
    }

    ovs__array *data = nullptr;
    // Creates the result slots and hangs them on the response. `data` is null until this has run,
    // so each case calls it before writing a result.
    auto results = [&](int count) {
        data = b.Array(count);
        response.mData = data;
        return data;
    };
    // Fills a record of 28 fields that the caller has already sized. Slot 5 is left free for the
    // file, which command 69 puts there. Flags and version are read at the time of the call, so
    // cases that change them do so first.
    auto infoDoc = [&](ovs__array *record, Document &doc) {
        record->SetIntAt(0, doc.id);
        record->SetIntAt(1, doc.version);
        record->SetStringAt(2, doc.fileName);
        record->SetIntAt(3, 1);
        ovs__array *pages = record->GetOrCreateArrayAt(9);
        for (const Page &page : doc.pages) {
            ovs__array *p = Builder::Append(pages, 20);
            p->SetIntAt(0, page.id);
            p->SetIntAt(7, page.number);
            p->SetIntAt(8, page.number);
            p->SetIntAt(17, page.side);
            // The slot stays unset for a page without an extra EI.
            if (page.extraEi != 0)
                p->SetIntAt(19, page.extraEi);
        }
        ovs__array *eis = record->GetOrCreateArrayAt(10);
        for (const Ei &ei : mEis) {
            // Compares addresses, so `doc` must be the entry inside mDocuments and not a copy of
            // it.
            if (DocumentOfPage(ei.page) != &doc)
                continue;
            ovs__array *e = Builder::Append(eis, 22);
            e->SetIntAt(0, ei.id);
            e->SetBoolAt(2, ei.layoutOut);
            e->SetBoolAt(3, ei.contentOut);
            e->SetIntAt(4, ei.page);
            e->SetIntAt(5, doc.id);
            e->SetStringAt(9, ei.name);
            e->SetIntAt(11, ei.status);
            e->SetIntAt(20, ei.id);
        }
        record->SetIntAt(11, 0);
        record->SetIntAt(14, mCeId);
        record->SetIntAt(15, doc.stage);
        record->SetIntAt(16, mInstanceId);
        record->SetIntAt(25, doc.pages.empty() ? 0 : doc.pages.front().id);
    };

    // A true result means the command is answered, and the switch is not reached. The same holds
    // for the filters below.
    if (AnswerProperties(command, params, savedFiles, response, ctx))
        return;
    if (AnswerFilters(command, params, response, ctx))
        return;
    switch (command) {
    case 96: // user preferences, kept per user, type and key
        AnswerSetUserPrefs(request.mIdUsuario, params, response, ctx);
        return;
    case 95: // user preferences asked by key
        AnswerGetUserPrefs(request.mIdUsuario, params, response, ctx);
        return;
    case 82: // the stored queries of binaries
        AnswerBinaryQueries(response, ctx);
        return;
    case 83: // the thumbnails of a binary
        AnswerBinThumbnails(params, response, ctx, makeFile);
        return;
    case 297: // digital assets
    case 78:
    case 79:
    case 98:
    case 80:
    case 100:
    case 99:
        // The result is dropped on purpose: these commands count as answered either way.
        static_cast<void>(AnswerBinaries(command, params, savedFiles, response, ctx, makeFile));
        return;
    case 59: // logout: the session ends
        results(0);
        mSession = 0;
        return;
    case 55: // preferences
        results(38);
        for (int position = 0; position < 38; ++position) {
            const char type = PreferenceType(position);
            if (!type)
                continue;
            // Stored values are plain texts, so the type is put in front before SetTyped reads
            // them: "5" at position 2 becomes "i:5". Position 23 also gets the store's own port
            // when one is set. Known positions without a value get false, 0 or empty text.
            auto it = mPreferences.find(position);
            if (it != mPreferences.end() && position == 23 && mOwnPort > 0)
                SetTyped(data, static_cast<size_t>(position), "s:" + WithOwnPort(it->second, mOwnPort));
            else if (it != mPreferences.end())
                SetTyped(data, static_cast<size_t>(position), std::string(1, type) + ":" + it->second);
            else if (type == 'b')
                data->SetBoolAt(static_cast<size_t>(position), false);
            else if (type == 'i')
                data->SetIntAt(static_cast<size_t>(position), 0);
            else
                data->SetStringAt(static_cast<size_t>(position), L"");
        }
        return;
    case 44: { // privileges: the granted ones in group 0 (checks about no object) and group 1
               // (the configuration's), no scopes
        if (param(0) != mUserId) {
            // The store has one user, so a question about anyone else is an error and not an empty
            // answer.
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        results(2);
        for (int key : {0, 1}) {
            ovs__array *group = Builder::Append(data->GetOrCreateArrayAt(0), 6);
            group->SetIntAt(1, key);
            ovs__array *privileges = group->GetOrCreateArrayAt(2);
            for (int id : mPrivileges) {
                ovs__array *p = Builder::Append(privileges, 10);
                p->SetIntAt(0, id);
                p->SetIntAt(3, 1);
                p->SetIntAt(6, 0);
            }
            AppendStagePrivileges(privileges);
        }
        data->GetOrCreateArrayAt(1);
        return;
    }
    case 289:
        results(1);
        data->GetOrCreateArrayAt(0);
        // An empty set of autoload libraries means no restriction; once it has entries, just the
        // libraries in it are listed.
        for (int id : mLibraries)
            if (mAutoloadLibraries.empty() || mAutoloadLibraries.count(id))
                data->AppendIntToArrayAt(0, id);
        return;
    case 160: { // check-out of libraries the store knows, each with its file
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        // Unknown ids are passed over without an error, so the answer can be shorter than the
        // request.
        for (int id : ListInts(params, 0)) {
            if (std::find(mLibraries.begin(), mLibraries.end(), id) == mLibraries.end())
                continue;
            ovs__array *record = Builder::Append(list, 3);
            record->SetIntAt(0, id);
            record->SetStringAt(1, L"Library " + std::to_wstring(id));
            record->__ptr[2] = makeFile(LibraryFileOf(id));
        }
        return;
    }
    case 133: { // pages of the selected objects
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        // Type 7 asks by document, 5 by page and 3 by instance, where the store's own instance
        // brings the pages of all documents. Objects that overlap list a page more than once.
        for (ovs__array *object : ListRecords(params, 0)) {
            const int id = object->GetIntAt(0), type = object->GetIntAt(1);
            for (const Document &doc : mDocuments)
                for (const Page &page : doc.pages)
                    if ((type == 7 && doc.id == id) || (type == 3 && id == mInstanceId) || (type == 5 && page.id == id))
                        Builder::Append(list, 8)->SetIntAt(0, page.id);
        }
        return;
    }
    case 48: { // check-out of pages and EIs
        const bool readOnly = params && params->GetBoolAt(0);
        const bool layout = params && params->GetBoolAt(1), content = params && params->GetBoolAt(2);
        const bool allEis = params && params->GetBoolAt(7);
        const std::vector<int> eiIds = ListInts(params, 4);
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        std::vector<Document *> done;
        // Pages of one document lead to a single record: the first page brings the whole document,
        // and `done` skips the rest.
        for (int pageId : ListInts(params, 3)) {
            Document *doc = DocumentOfPage(pageId);
            if (!doc || std::find(done.begin(), done.end(), doc) != done.end())
                continue;
            done.push_back(doc);
            // A read-only check-out gives the same record but leaves the document and EI flags
            // alone.
            if (!readOnly) {
                doc->checkedOut = true;
                doc->locked = true;
                for (Ei &ei : mEis) {
                    const bool wanted = allEis || std::find(eiIds.begin(), eiIds.end(), ei.id) != eiIds.end();
                    if (DocumentOfPage(ei.page) == doc && wanted) {
                        // Adds to what is already out: if the layout was taken earlier and only
                        // the content is asked for now, both are out afterwards.
                        ei.layoutOut = ei.layoutOut || layout;
                        ei.contentOut = ei.contentOut || content;
                    }
                }
            }
            infoDoc(Builder::Append(list, 28), *doc);
        }
        return;
    }
    case 49: { // download: the named document file (or editor document) as an attachment
        const std::wstring name = params ? params->GetStringAt(0) : std::wstring();
        // Editor document 5 answers to "ed5.terne", the name command 284 stores it by. One without
        // a package yet is skipped, and these names go before those of the documents.
        for (const auto &[id, editor] : mEditorDocuments)
            if (!editor.file.empty() && name == L"ed" + std::to_wstring(id) + L".terne") {
                results(1);
                data->__ptr[0] = makeFile(editor.file);
                return;
            }
        for (const Document &doc : mDocuments)
            if (doc.fileName == name) {
                results(1);
                data->__ptr[0] = makeFile(doc.file);
                return;
            }
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    case 187: { // the file of a virtual path (slot 0) for a registration tag (slot 1)
        const auto file = params ? mVirtualPathFiles.find({params->GetIntAt(0), params->GetStringAt(1)})
                                 : mVirtualPathFiles.end();
        if (file == mVirtualPathFiles.end()) {
            response.SetError(kInternalError, L"Virtual path file not found");
            return;
        }
        results(1);
        data->__ptr[0] = makeFile(file->second);
        return;
    }
    case 143: { // objects that no longer exist
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (ovs__array *object : ListRecords(params, 0)) {
            const int id = object->GetIntAt(0), type = object->GetIntAt(1);
            // Just the types 6, 5, 7 and 16 can be looked up, so an object of any other type is
            // reported as gone.
            const bool exists = (type == 6 && FindEi(id)) || (type == 5 && DocumentOfPage(id))
                                || (type == 7 && FindDocument(id))
                                || (type == 16 && std::find(mBinaries.begin(), mBinaries.end(), id) != mBinaries.end());
            if (!exists) {
                ovs__array *gone = Builder::Append(list, 4);
                gone->SetIntAt(0, id);
                gone->SetIntAt(1, type);
            }
        }
        return;
    }
    case 121: { // stage information of pages and EIs
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (ovs__array *object : ListRecords(params, 0)) {
            const int id = object->GetIntAt(0), type = object->GetIntAt(1);
            // Each object asked for gets a record, so the answer keeps the order and length of the
            // request. An unknown one has stage 0 and no name; a page goes by its number.
            ovs__array *info = Builder::Append(list, 6);
            info->SetIntAt(0, id);
            info->SetIntAt(1, type);
            int stage = 0;
            std::wstring name;
            if (Ei *ei = type == 6 ? FindEi(id) : nullptr) {
                stage = ei->stage;
                name = ei->name;
            } else if (Document *doc = type == 5 ? DocumentOfPage(id) : nullptr) {
                for (const Page &page : doc->pages)
                    if (page.id == id) {
                        stage = page.stage;
                        name = std::to_wstring(page.number);
                    }
            }
            info->SetIntAt(2, stage);
            info->SetBoolAt(3, false);
            info->SetBoolAt(4, false);
            info->SetStringAt(5, name);
        }
        return;
    }
    case 102: // engine registration: the one engine of the demo
        results(1)->SetIntAt(0, 1);
        return;
    case 103: // engine unregistration
        results(0);
        return;
    case 120:
        results(3);
        for (size_t i = 0; i < 3 && i < mImagePrefs.size(); ++i)
            data->SetIntAt(i, mImagePrefs[i]);
        return;
    case 53: { // page synchronisation
        Document *doc = FindDocument(param(0));
        if (!doc) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        KeepSyncStages(params, doc->id);
        results(4);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (ovs__array *sent : ListRecords(params, 2)) {
            ovs__array *page = Builder::Append(list, 21);
            // The client sends the page's position (from 1); the answer gives it back as the
            // page's number and, for a page without its id, the id of the store's page at
            // that place.
            const int number = sent->GetIntAt(0);
            // In a document of three pages, position 2 without an id gets the id of pages[1].
            // Position 4 has no page in the store and keeps its 0, and an id that was sent is
            // returned unchanged.
            const int pageId = sent->GetIntAt(1) != 0 || number < 1 || number > static_cast<int>(doc->pages.size())
                                   ? sent->GetIntAt(1)
                                   : doc->pages[static_cast<size_t>(number - 1)].id;
            page->SetIntAt(0, number);
            page->SetIntAt(1, pageId);
            page->SetIntAt(2, number);
            page->SetIntAt(3, 0);
            // The first preset stands for the preset of each page. Fields its row lacks are set
            // from an empty text.
            if (!mPresets.empty()) {
                SetTyped(page, 6, mPresets.front().size() > 0 ? mPresets.front()[0] : "");
                SetTyped(page, 7, mPresets.front().size() > 1 ? mPresets.front()[1] : "");
                SetTyped(page, 8, mPresets.front().size() > 2 ? mPresets.front()[2] : "");
            }
        }
        // The store's record asks for a merge: only when it holds a newer version than the
        // one the client sent.
        if (doc->version > param(1))
            infoDoc(Builder::Record(data, 1, 28), *doc);
        else
            data->SetIntAt(1, 0); // the wire ends a list at its first empty slot
        data->SetBoolAt(2, false);
        data->SetIntAt(3, 0);
        return;
    }
    case 113: { // presets; asked with their files, each with its job options
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        // A request without parameters counts as one without files.
        const bool withoutFiles = !params || params->GetBoolAt(1);
        // 0 asks for all presets. Another id is compared in its stored form, so 3 looks for "i:3".
        const int wanted = param(0);
        for (const auto &row : mPresets) {
            if (row.empty() || (wanted != 0 && row[0] != "i:" + std::to_string(wanted)))
                continue;
            ovs__array *record = Builder::Append(list, 5);
            for (size_t i = 0; i < row.size() && i < 3; ++i)
                SetTyped(record, i, row[i]);
            if (withoutFiles)
                continue;
            // An uploaded file goes before the one in the folder, so that a client gets back the
            // job options it sent.
            if (auto uploaded = mPresetFiles.find(std::stoi(row[0].substr(2))); uploaded != mPresetFiles.end()) {
                const std::string &bytes = uploaded->second;
                record->SetBinaryAt(3, reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
                continue;
            }
            // Preset 3 is read from preset-3.joboptions. A missing file reads as no bytes, and
            // slot 3 then stays unset.
            std::ifstream in((fs::path(mFolder) / "files" / ("preset-" + row[0].substr(2) + ".joboptions")).string(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!bytes.empty())
                record->SetBinaryAt(3, reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
        }
        return;
    }
    case 114: { // a preset's upload: id 0 a new preset (next id, version 1), else the next version
        int count = 0;
        const unsigned char *bytes = params ? params->GetBinaryAt(2, count) : nullptr;
        const std::wstring name = params ? params->GetStringAt(1) : std::wstring();
        const int id = param(0);
        // Just rows with all three fields are found, because the update below writes to the second
        // and third.
        auto row = std::find_if(mPresets.begin(), mPresets.end(), [&](const std::vector<std::string> &r) {
            return r.size() >= 3 && r[0] == "i:" + std::to_string(id);
        });
        // All checks come before the first change, so a refused upload leaves the presets as they
        // were. Id 0 has no row and is let through as a new preset.
        if (!bytes || name.empty() || id < 0 || (id != 0 && row == mPresets.end())) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        int kept = id;
        if (id == 0) {
            // The new id is one above the highest in use: with presets 1 and 4 it is 5, and in an
            // empty store 1.
            for (const auto &r : mPresets)
                if (!r.empty())
                    kept = std::max(kept, std::stoi(r[0].substr(2)));
            ++kept;
            mPresets.push_back({"i:" + std::to_string(kept), "s:" + WideToUtf8(name), "i:1"});
        } else {
            (*row)[1] = "s:" + WideToUtf8(name);
            (*row)[2] = "i:" + std::to_string(std::stoi((*row)[2].substr(2)) + 1);
        }
        // Replaces an earlier upload for the preset; command 113 serves these bytes from now on.
        mPresetFiles[kept].assign(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
        results(0);
        return;
    }
    case 76: { // schemas: every one for -1, else those of the EI type, result 1 its default
        const int type = param(0);
        auto schemas = mEiTypeSchemas.find(type);
        results(2);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        Items rows;
        for (const auto &row : mLists[76]) {
            // The first field of a row is the schema's id as "i:<id>", so the number starts at the
            // third character.
            const int id = row.empty() ? 0 : std::stoi(row[0].substr(2));
            if (type == -1 || (schemas != mEiTypeSchemas.end() &&
                               std::count(schemas->second.schemas.begin(), schemas->second.schemas.end(), id)))
                rows.push_back(row);
        }
        Builder::Rows(list, rows);
        // The default is 0 both when all schemas are asked for and when the type is unknown.
        data->SetIntAt(1, type == -1 || schemas == mEiTypeSchemas.end() ? 0 : schemas->second.defaultSchema);
        return;
    }
    case 112: { // schema and content of an EI: the content last checked in, else the stored one
        Ei *ei = param(1) == 6 ? FindEi(param(0)) : nullptr;
        if (!ei || ei->content.empty()) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        // A schema of the EI's own goes before the store's. The name in slot 3 is chosen by the
        // same test, so schema and name come from one source.
        const std::string &schema = ei->schema.empty() ? mSchema : ei->schema;
        results(5);
        data->SetBinaryAt(0, reinterpret_cast<const unsigned char *>(schema.data()), static_cast<int>(schema.size()));
        data->SetBinaryAt(1, reinterpret_cast<const unsigned char *>(ei->content.data()),
                          static_cast<int>(ei->content.size()));
        // Says whether slot 0 holds a schema at all.
        data->SetIntAt(2, schema.empty() ? 0 : 1);
        data->SetStringAt(3, ei->schema.empty() ? mSchemaName : ei->schemaName);
        ovs__array *record = Builder::Record(data, 4, 4);
        record->SetIntAt(0, 6);
        record->SetIntAt(1, ei->id);
        record->SetIntAt(2, 0);
        record->SetIntAt(3, ei->kind);
        return;
    }
    case 283: { // a new related editor document of an InDesign document; result 1 its version
        Document *doc = FindDocument(param(0));
        if (!doc) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        const int id = mNextEditorDocumentId++;
        // Creates the entry without a file. Command 49 cannot serve it until command 284 delivers
        // the package.
        mEditorDocuments[id].documentId = doc->id;
        results(2);
        data->SetIntAt(0, id);
        data->SetIntAt(1, doc->version);
        return;
    }
    case 284: { // the package of a related editor document, attached as "EIEditorDoc"
        auto editor = mEditorDocuments.find(param(0));
        // Exactly one attachment is expected; none or several are refused.
        if (editor == mEditorDocuments.end() || savedFiles.size() != 1) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        // Kept under the name it is downloaded by, so that it arrives under that name.
        const fs::path kept = fs::path(savedFiles[0]).parent_path() / ("ed" + std::to_string(editor->first) + ".terne");
        boost::system::error_code copyError;
        fs::copy_file(savedFiles[0], kept, fs::copy_options::overwrite_existing, copyError);
        // The copy reports its failure through the error code and does not throw. The package then
        // stays where it arrived, under the name it came with.
        editor->second.file = copyError ? savedFiles[0] : kept.string();
        results(0);
        return;
    }
    case 277: // upload: keep what arrived under its name
        // Keyed by file name alone: a later upload of the same name replaces the earlier one.
        // Check-in finds the file by this name, so the upload has to come first.
        for (const std::string &path : savedFiles)
            mUploads[fs::path(path).filename().wstring()] = path;
        results(0);
        return;
    case 50: { // check-in
        ovs__array *sentDoc = params ? params->GetArrayAt(1) : nullptr;
        Document *doc = sentDoc ? FindDocument(sentDoc->GetIntAt(0)) : nullptr;
        auto upload = doc ? mUploads.find(sentDoc->GetStringAt(2)) : mUploads.end();
        // Tested before any change, so a check-in without its upload leaves version and flags
        // untouched.
        if (!doc || upload == mUploads.end()) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        doc->file = upload->second;
        doc->version += 1;
        ApplySyncStages(*doc);
        // Set when the client wants to go on working: the new version is taken in, but document
        // and EIs stay checked out.
        const bool keep = params->GetBoolAt(0);
        if (!keep)
            doc->checkedOut = false;
        for (ovs__array *sent : ListRecords(params, 10)) {
            Ei *ei = FindEi(sent->GetIntAt(0));
            if (!ei)
                continue;
            int count = 0;
            // An EI sent without bytes keeps the content it has.
            if (const unsigned char *bytes = sent->GetBinaryAt(13, count))
                ei->content.assign(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
            if (!keep)
                ei->layoutOut = ei->contentOut = false;
        }
        // The update group: every EI of the document as it is now (stages, holders).
        response.mUpdateGroup = demovalues::NewArray(ctx, 3);
        ovs__array *modified = response.mUpdateGroup->GetOrCreateArrayAt(0);
        response.mUpdateGroup->GetOrCreateArrayAt(1);
        response.mUpdateGroup->GetOrCreateArrayAt(2);
        for (const Ei &ei : mEis)
            if (DocumentOfPage(ei.page) == doc)
                AppendEiBrowserRecord(modified, ei);
        // Answer completes mData alone, so the update group has to be completed here.
        demovalues::FillEmptyDeep(response.mUpdateGroup);
        results(1);
        infoDoc(Builder::Record(data, 0, 28), *doc);
        return;
    }
    case 258: { // an EI's content edited outside a check-in
        // Slots 1 and 2 name the EI by id and type 6, and slot 3 holds the bytes. The document's
        // version and the check-out flags stay as they are.
        Ei *ei = param(2) == 6 ? FindEi(param(1)) : nullptr;
        int count = 0;
        const unsigned char *bytes = params ? params->GetBinaryAt(3, count) : nullptr;
        if (!ei || !bytes) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        ei->content.assign(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
        results(0);
        return;
    }
    case 2: { // content files of an object (previews sent as "AdjuntoContenido"), kept
        // The first request for an object creates its list, and later ones add to it.
        std::vector<std::string> &files = mContentFiles[{param(0), param(1)}];
        files.insert(files.end(), savedFiles.begin(), savedFiles.end());
        results(0);
        return;
    }
    case 140: { // the document-styles document of a document: the store links none
        results(1);
        data->GetOrCreateArrayAt(0);
        return;
    }
    case 74: // unlock
        // Frees the lock alone; the document still counts as checked out. Unknown ids are ignored.
        for (int id : ListInts(params, 0))
            if (Document *doc = FindDocument(id))
                doc->locked = false;
        results(0);
        return;
    case 68: // undo check-out of the document of the given EIs
        // Each EI named loses its own flags and frees its whole document. Other EIs of that
        // document keep theirs.
        for (int id : ListInts(params, 0))
            if (Ei *ei = FindEi(id)) {
                ei->layoutOut = ei->contentOut = false;
                if (Document *doc = DocumentOfPage(ei->page))
                    doc->checkedOut = doc->locked = false;
            }
        results(0);
        return;
    case 286: {
        // An unknown document is no error here but is answered with three zeros.
        Document *doc = FindDocument(param(0));
        results(3);
        data->SetIntAt(0, doc ? doc->id : 0);
        data->SetIntAt(1, doc ? 1 : 0);
        data->SetIntAt(2, doc ? doc->version : 0);
        return;
    }
    case 69: { // newest version with its file
        Document *doc = FindDocument(param(0));
        if (!doc) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        results(1);
        ovs__array *record = Builder::Record(data, 0, 28);
        infoDoc(record, *doc);
        record->__ptr[5] = makeFile(doc->file);
        return;
    }
    case 109: { // a version: its file, the current one or one held from before
        Document *doc = FindDocument(param(0));
        // Without a document the iterator is a placeholder, and the test below stops at !doc
        // before comparing it.
        auto held = doc ? doc->versions.find(param(1)) : std::map<int, std::string>::iterator();
        if (!doc || (doc->version != param(1) && held == doc->versions.end())) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        results(3);
        // The current version comes from doc.file, since it need not be among those held; `held`
        // is used only when the numbers differ.
        data->__ptr[0] = makeFile(doc->version == param(1) ? doc->file : held->second);
        data->SetStringAt(2, L"v" + std::to_wstring(param(1)));
        return;
    }
    case 136: { // check-out of document-styles documents, each with its file
        std::vector<DocStyles *> wanted;
        // All ids are checked before anything is checked out, so one unknown id refuses the
        // request and changes nothing.
        for (int id : ListInts(params, 0)) {
            auto it = std::find_if(mDocStyles.begin(), mDocStyles.end(), [&](const DocStyles &s) { return s.id == id; });
            if (it == mDocStyles.end()) {
                response.SetError(kInternalError, L"Internal error");
                return;
            }
            wanted.push_back(&*it);
        }
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (DocStyles *styles : wanted) {
            styles->checkedOut = true;
            ovs__array *record = Builder::Append(list, 6);
            record->SetIntAt(0, styles->id);
            record->__ptr[2] = makeFile(styles->file);
        }
        return;
    }
    case 137: { // check-in (or undo of the check-out) of a document-styles document
        // Works on the first record of slot 0 and ignores others. With an empty list nothing
        // matches below, which ends in the error.
        ovs__array *sent = ListRecords(params, 0).empty() ? nullptr : ListRecords(params, 0).front();
        auto it = std::find_if(mDocStyles.begin(), mDocStyles.end(),
                               [&](const DocStyles &s) { return sent && s.id == sent->GetIntAt(0); });
        const bool undo = params && params->GetBoolAt(1);
        if (it == mDocStyles.end() || (!undo && savedFiles.size() != 1)) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        // An undo needs no attachment and keeps file, version and styles; it just ends the
        // check-out.
        if (!undo) {
            it->file = savedFiles[0];
            it->version += 1;
            // The styles sent replace the former list as a whole.
            it->styles.clear();
            for (ovs__array *style : ListRecords(params, 3))
                it->styles.emplace_back(style->GetStringAt(0), style->GetStringAt(1));
        }
        // After a check-in, slot 2 can keep the document checked out; after an undo it is free in
        // any case.
        it->checkedOut = !undo && params->GetBoolAt(2);
        results(0);
        return;
    }
    case 134: { // import of an InDesign document as a new document-styles document
        // The client may send a full path, of which the last part is kept as the file name.
        const std::wstring name = params ? fs::path(params->GetStringAt(0)).filename().wstring() : std::wstring();
        if (name.empty() || savedFiles.size() != 1) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        DocStyles styles;
        styles.id = mNextDocStylesId++;
        styles.version = 1;
        styles.file = savedFiles[0];
        styles.fileName = name;
        for (ovs__array *style : ListRecords(params, 2))
            styles.styles.emplace_back(style->GetStringAt(0), style->GetStringAt(1));
        mDocStyles.push_back(styles);
        results(0);
        return;
    }
    case 172: { // documents of pages and documents
        results(2);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        std::vector<Document *> found;
        // Pages come first, then documents, and a document reached in both ways is answered once,
        // at its first place.
        for (int id : ListInts(params, 0))
            if (Document *doc = DocumentOfPage(id); doc && std::find(found.begin(), found.end(), doc) == found.end())
                found.push_back(doc);
        for (int id : ListInts(params, 1))
            if (Document *doc = FindDocument(id); doc && std::find(found.begin(), found.end(), doc) == found.end())
                found.push_back(doc);
        // One list takes the EIs of all documents found; slot 5 of each record says which document
        // it belongs to.
        ovs__array *eis = Builder::Record(data, 1, 1)->GetOrCreateArrayAt(0);
        for (Document *doc : found) {
            ovs__array *record = Builder::Append(list, 4);
            record->SetIntAt(0, doc->id);
            record->SetIntAt(1, doc->version);
            record->__ptr[2] = makeFile(doc->file);
            record->SetIntAt(3, doc->pages.empty() ? 0 : doc->pages.front().id);
            for (const Ei &ei : mEis)
                if (DocumentOfPage(ei.page) == doc) {
                    ovs__array *e = Builder::Append(eis, 22);
                    e->SetIntAt(0, ei.id);
                    e->SetBoolAt(1, ei.layoutOut || ei.contentOut);
                    e->SetBoolAt(2, ei.layoutOut);
                    e->SetBoolAt(3, ei.contentOut);
                    e->SetIntAt(4, ei.page);
                    e->SetIntAt(5, doc->id);
                    e->SetStringAt(9, ei.name);
                    e->SetIntAt(11, ei.status);
                    e->SetIntAt(20, ei.id);
                }
        }
        return;
    }
    case 180: { // put document: the new version, with the attachments that came
        ovs__array *sentDoc = params ? params->GetArrayAt(0) : nullptr;
        Document *doc = sentDoc ? FindDocument(sentDoc->GetIntAt(0)) : nullptr;
        if (!doc) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        mPuts[doc->id] = savedFiles;
        // Among the attachments, the one with the document's own extension becomes its file, and
        // the last one wins if several match. Without a match the former file stays, while the
        // version goes up all the same.
        const std::string extension = fs::path(doc->fileName).extension().string();
        for (const std::string &path : savedFiles)
            if (!extension.empty() && fs::path(path).extension() == extension)
                doc->file = path;
        doc->version += 1;
        doc->checkedOut = doc->locked = false;
        for (Ei &ei : mEis)
            if (DocumentOfPage(ei.page) == doc)
                ei.layoutOut = ei.contentOut = false;
        results(1);
        infoDoc(Builder::Record(data, 0, 28), *doc);
        return;
    }
    case 253: // undo get of documents: the EIs in use and their documents are free again
        // Takes the same steps as command 68, for a get instead of a check-out.
        for (int id : ListInts(params, 0))
            if (Ei *ei = FindEi(id)) {
                ei->layoutOut = ei->contentOut = false;
                if (Document *doc = DocumentOfPage(ei->page))
                    doc->checkedOut = doc->locked = false;
            }
        results(0);
        return;
    case 240: { // print preset of a page: the store's first preset
        if (!DocumentOfPage(param(0)) || mPresets.empty()) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        results(6);
        for (size_t i = 0; i < 3 && i < mPresets.front().size(); ++i)
            SetTyped(data, i, mPresets.front()[i]);
        data->SetStringAt(5, L"");
        return;
    }
    case 239: // document preview of a user: kept under its name
        // Kept twice: by name among the uploads, where a check-in can find it, and in order of
        // arrival for PreviewFiles.
        for (const std::string &path : savedFiles)
            mUploads[fs::path(path).filename().wstring()] = path;
        mPreviews.insert(mPreviews.end(), savedFiles.begin(), savedFiles.end());
        results(0);
        return;
    case 298: { // binaries in their closing stage: those the store knows
        // A single unknown id makes the answer false, while an empty list is answered with true.
        bool valid = true;
        for (int id : ListInts(params, 0))
            valid = valid && std::find(mBinaries.begin(), mBinaries.end(), id) != mBinaries.end();
        results(1);
        data->SetBoolAt(0, valid);
        return;
    }
    case 6: // stored queries of the user in slot 0 of the kinds in slot 2
        AnswerQueries(params, results(1));
        return;
    case 154: // a stored query's definition
        // The six slots are created before the call, since the definition writes straight into
        // them.
        if (!AnswerQueryDefinition(param(0), results(6)))
            response.SetError(kInternalError, L"Internal error");
        return;
    case 267: // a stored query's run
        if (!AnswerExecuteQuery(params, results(3)))
            response.SetError(kInternalError, L"Internal error");
        return;
    case 19: { // aux data of publication instances of the configuration in slot 0: flat quadruples
        auto it = mAuxDataInstPub.find(param(0));
        const Items none;
        const Items &rows = it == mAuxDataInstPub.end() ? none : it->second;
        // Four slots for each row: three rows take 12, and field 1 of the third is at 4 * 2 + 1 =
        // 9. A short row leaves its last slots unset, so the next one still starts at a multiple
        // of four; longer rows are cut.
        results(static_cast<int>(4 * rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < 4 && j < rows[i].size(); ++j)
                SetTyped(data, 4 * i + j, rows[i][j]);
        return;
    }
    case 155: // the values of the aux-data list in slot 0
    case 97: { // the properties of the binary file type in slot 0
        // The two commands differ only in the map they read. An unknown id gives an empty list,
        // not an error.
        const std::map<int, Items> &source = command == 155 ? mAuxDataLists : mBinFileProperties;
        auto it = source.find(param(0));
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        if (it != source.end())
            Builder::Rows(list, it->second);
        return;
    }
    case 89: { // the binary file types (those of 296) as records of 20 fields: 10 id, 11 name
        results(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (const auto &row : mLists[296]) {
            ovs__array *record = Builder::Append(list, 20);
            // A row with fewer than two fields still gets its record, with nothing set in it.
            if (row.size() >= 2) {
                SetTyped(record, 10, row[0]);
                SetTyped(record, 11, row[1]);
            }
        }
        return;
    }
    case 52: { // registration of a local document: a new document with new pages and EIs
        Document doc;
        // Counts on from the documents present: with three in the store the new id is 1003, and
        // its pages without an id become 10031, 10032 and so on.
        doc.id = 1000 + static_cast<int>(mDocuments.size());
        // The first check-in raises this to 1.
        doc.version = 0;
        doc.fileName = params ? params->GetStringAt(6) : std::wstring();
        int nextPage = doc.id * 10;
        for (ovs__array *sent : ListRecords(params, 3)) {
            Page page;
            page.id = sent->GetIntAt(0) ? sent->GetIntAt(0) : ++nextPage;
            page.number = sent->GetIntAt(7);
            page.side = sent->GetIntAt(17);
            doc.pages.push_back(page);
        }
        mDocuments.push_back(doc);
        results(4);
        // Passes the entry in the store and not the local `doc`, because infoDoc finds EIs by
        // comparing document addresses, and the copy's address would match none.
        infoDoc(Builder::Record(data, 0, 28), mDocuments.back());
        Builder::Record(data, 1, 1)->GetOrCreateArrayAt(0);
        ovs__array *created = data->GetOrCreateArrayAt(2);
        int nextEi = doc.id * 10;
        for (ovs__array *sent : ListRecords(params, 7)) {
            ovs__array *record = Builder::Append(created, 6);
            // Slot 0 repeats the number the client sent and slot 1 gives the new one, so that the
            // client can pair them. For document 1003 the new ones start at 10031.
            record->SetIntAt(0, sent->GetIntAt(0));
            record->SetIntAt(1, ++nextEi);
            record->SetIntAt(2, nextEi);
            record->SetIntAt(4, 1);
        }
        data->GetOrCreateArrayAt(3);
        return;
    }
    case 30:  // image preview: pages, version, preview PDF
    case 213:
    case 214:
        AnswerPreview(command, params, response, ctx, makeFile);
        return;
    case 27: // an export group's parameters (DemoStoreContent.cpp)
        AnswerExportGroup(params, response, ctx);
        return;
    case 127: // a content's preview (DemoStoreContent.cpp)
        AnswerObjectPreview(params, response, ctx, makeFile);
        return;
    case 75: // a new EI (DemoStoreTagTasks.cpp)
        AnswerCreateEi(params, response, ctx);
        return;
    case 171: // property edits, else object browser actions
        // The edits are tried first; a false result passes the request on to the browser actions.
        if (AnswerPropertyEdits(params, response, ctx))
            return;
        AnswerBrowserActions(command, params, savedFiles, response, ctx);
        return;
    case 161: // object browser actions
    case 162:
    case 91:
    case 181:
        AnswerBrowserActions(command, params, savedFiles, response, ctx);
        return;
    default:
        break;
    }
    if (auto it = mLists.find(command); it != mLists.end()) {
        // A recorded list goes into slot 0 as a whole, one record for each row.
        results(1);
        Builder::Rows(data->GetOrCreateArrayAt(0), it->second);
        return;
    }
    if (auto it = mData.find(command); it != mData.end()) {
        // Starts with no slots and grows by one for each row, so the rows themselves are the
        // results.
        results(0);
        Builder::Rows(data, it->second);
        return;
    }
    // A command with neither a case nor recorded rows ends here, so a new one needs an entry in
    // store.json or code above.
    response.SetError(kInternalError, L"Internal error");
}

} // namespace ternpeers

// The demo store's answers for the object browser: user preferences per user, type and key,
// binaries and their thumbnails, and the stored queries that list objects other than EIs
// and function objects.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <functional>
#include <sstream>

namespace ternpeers {

using demovalues::AppendRecord;

namespace {

namespace pt = boost::property_tree;
namespace fs = boost::filesystem;

// Refills the browser's part of the demo store from a property tree and answers requests out of
// it. Preferences travel as prefixed texts such as "i:42": TypedValue makes one from a request
// field, mUserPrefs keeps it under a five-part key, and SetTypedValue turns it back into a typed
// field. AnswerObjectQuery first collects what a rule finds, each object with a function that
// writes its record, and then builds just the rows of the requested page. None of these methods
// locks mMutex itself, so where threads share the store the caller has to hold it.
int IntOf(const pt::ptree &tree, const char *key) { return tree.get<int>(key, 0); }

// The tree holds UTF-8 and the store keeps wide text, so the conversion happens once, on loading.
// A missing key gives an empty text.
std::wstring TextOf(const pt::ptree &tree, const char *key) { return Utf8ToWide(tree.get<std::string>(key, "")); }

// The value of a preference record's field 5 as a typed text; empty for other types.
std::string TypedValue(const xsd__anyType *value)
{
    // A null value fails all three casts and falls through to the empty text at the end.
    if (auto *d = dynamic_cast<const xsd__double_ *>(value)) {
        std::ostringstream out;
        // The classic locale keeps the decimal point a dot and adds no grouping, whatever the
        // global locale is; SetTypedValue reads the text back under the same locale.
        out.imbue(std::locale::classic());
        // 17 significant digits are enough for a double to come back as exactly the same value.
        out.precision(17);
        out << d->__item;
        return "d:" + out.str();
    }
    if (auto *n = dynamic_cast<const xsd__int_ *>(value))
        return "i:" + std::to_string(n->__item);
    if (auto *s = dynamic_cast<const xsd__string_ *>(value))
        return "s:" + WideToUtf8(s->__item);
    // Empty means "nothing to keep". An empty string preference is different: it gives "s:", which
    // is stored like any other value.
    return {};
}

// The inverse of TypedValue: the first character picks the field's type and the text after the
// two-character prefix is its value. "i:42" sets the integer 42, "d:0.5" the double 0.5, and "s:"
// or an empty value an empty string.
void SetTypedValue(ovs__array *record, size_t field, const std::string &value)
{
    const std::string text = value.size() > 2 ? value.substr(2) : std::string();
    switch (value.empty() ? 's' : value[0]) {
    case 'd': {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double number = 0;
        in >> number;
        record->SetDoubleAt(field, number);
        break;
    }
    // std::stoi throws when no number follows the prefix, so an "i:" text must carry digits, as
    // those from TypedValue do.
    case 'i': record->SetIntAt(field, std::stoi(text)); break;
    default: record->SetStringAt(field, Utf8ToWide(text)); break;
    }
}

} // namespace

void DemoStore::LoadBrowserData(const pt::ptree &tree)
{
    // get_child returns a reference to this default when the key is missing, so it has to outlive
    // the loops that walk it.
    static const pt::ptree kNone;
    // Preferences are not read from the tree; they exist only through AnswerSetUserPrefs, and a
    // reload drops them.
    mUserPrefs.clear();
    // The dot is a path separator: this reads "name" inside "instance".
    mInstanceName = TextOf(tree, "instance.name");
    mBinaryRecords.clear();
    for (const auto &item : tree.get_child("binaryRecords", kNone)) {
        const pt::ptree &b = item.second;
        Binary binary;
        binary.id = IntOf(b, "id");
        binary.stage = IntOf(b, "stage");
        binary.fileTypeId = IntOf(b, "fileTypeId");
        binary.name = TextOf(b, "name");
        binary.fileName = TextOf(b, "file");
        binary.fileType = TextOf(b, "fileType");
        binary.checkedOutBy = TextOf(b, "checkedOutBy");
        binary.smallThumbnail = TextOf(b, "small");
        binary.largeThumbnail = TextOf(b, "large");
        mBinaryRecords.push_back(binary);
    }
    // Queries walk this vector in order, so sorting here is what makes binaries come out by
    // ascending id whatever their order in the tree. Tasks below keep the tree's order.
    std::sort(mBinaryRecords.begin(), mBinaryRecords.end(), [](const Binary &a, const Binary &b) { return a.id < b.id; });
    mTasks.clear();
    for (const auto &item : tree.get_child("tasks", kNone)) {
        const pt::ptree &t = item.second;
        Task task;
        task.id = IntOf(t, "id");
        task.receptor = IntOf(t, "receptor");
        task.assigner = IntOf(t, "assigner");
        task.percent = IntOf(t, "percent");
        task.accepted = IntOf(t, "accepted");
        // Only the exact text "true" marks a task obsolete; a missing key or another spelling
        // leaves it current.
        task.obsolete = t.get<std::string>("obsolete", "false") == "true";
        task.name = TextOf(t, "name");
        task.code = TextOf(t, "code");
        task.receptorName = TextOf(t, "receptorName");
        task.assignerName = TextOf(t, "assignerName");
        task.group = IntOf(t, "group");
        task.groupName = TextOf(t, "groupName");
        task.start = t.get<std::string>("start", "");
        task.end = t.get<std::string>("end", "");
        mTasks.push_back(task);
    }
}

void DemoStore::AnswerSetUserPrefs(int user, const ovs__array *params, ovs__CResponseData &response,
                                   struct soap *ctx)
{
    // Slot 0 holds the preference records. Without parameters or without a list nothing is stored,
    // and the request is still answered normally.
    const ovs__array *list = params ? params->GetArrayAt(0) : nullptr;
    for (int i = 0; list && i < list->__size; ++i) {
        const ovs__array *pref = list->GetArrayAt(static_cast<size_t>(i));
        const std::string value = pref ? TypedValue(pref->GetAt(5)) : std::string();
        // This also covers a null record, whose value was set to empty above, so pref can be
        // dereferenced below.
        if (value.empty())
            continue;
        // The key is the user plus fields 0, 8, 9 and 10 of the record. A key that is already
        // there is overwritten, so of two records with the same key in one request the later one
        // wins.
        mUserPrefs[{user, pref->GetIntAt(0), pref->GetIntAt(8), pref->GetIntAt(9), pref->GetStringAt(10)}] = value;
    }
    response.mData = soap_new_ovs__array(ctx, -1);
}

// Every key asked gets one record: the value 96 kept, or an empty text for a key never set.
void DemoStore::AnswerGetUserPrefs(int user, const ovs__array *params, ovs__CResponseData &response,
                                   struct soap *ctx)
{
    // The answer is one array whose slot 0 lists the records; it is created before the keys are
    // read, so a request without keys gets an empty list.
    response.mData = demovalues::NewArray(ctx, 1);
    ovs__array *out = response.mData->GetOrCreateArrayAt(0);
    const ovs__array *keys = params ? params->GetArrayAt(1) : nullptr;
    for (int i = 0; keys && i < keys->__size; ++i) {
        const ovs__array *key = keys->GetArrayAt(static_cast<size_t>(i));
        if (!key)
            continue;
        // A request key is packed in fields 0 to 3, while a preference record spreads the same
        // parts over fields 0, 8, 9 and 10. Both orders must lead to the same PrefKey or stored
        // values are not found.
        const PrefKey wanted{user, key->GetIntAt(0), key->GetIntAt(1), key->GetIntAt(2), key->GetStringAt(3)};
        auto it = mUserPrefs.find(wanted);
        // The record has the layout AnswerSetUserPrefs reads: the key parts in 0, 8, 9 and 10, the
        // value in 5. Null keys are skipped, so positions may not line up with the request and the
        // repeated key tells which record is which.
        ovs__array *record = AppendRecord(out, 11);
        record->SetIntAt(0, std::get<1>(wanted));
        SetTypedValue(record, 5, it == mUserPrefs.end() ? std::string("s:") : it->second);
        record->SetIntAt(8, std::get<2>(wanted));
        record->SetIntAt(9, std::get<3>(wanted));
        record->SetStringAt(10, std::get<4>(wanted));
    }
}

// The thumbnails of the binary in the first record of slot 0, attached in the order of fields 9
// and 10; a binary without thumbnails answers none, an unknown id an error.
void DemoStore::AnswerBinThumbnails(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                                    const FileMaker &makeFile)
{
    const ovs__array *list = params ? params->GetArrayAt(0) : nullptr;
    const ovs__array *asked = list && list->__size > 0 ? list->GetArrayAt(0) : nullptr;
    // Without a record the id is 0, which ends in the error below unless a loaded binary has id 0.
    const int id = asked ? asked->GetIntAt(0) : 0;
    auto binary = std::find_if(mBinaryRecords.begin(), mBinaryRecords.end(), [&](const Binary &b) { return b.id == id; });
    if (binary == mBinaryRecords.end()) {
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    // The paths are collected first because the array's size has to be known when it is created. A
    // binary with only a large thumbnail therefore answers one file, in slot 0.
    std::vector<std::string> files;
    // Only the last part of the stored name is used, so "a/b.jpg" is looked for as "b.jpg" in the
    // store's "files" folder.
    for (const std::wstring &name : {binary->smallThumbnail, binary->largeThumbnail})
        if (!name.empty())
            files.push_back((fs::path(mFolder) / "files" / fs::path(name).filename()).string());
    response.mData = demovalues::NewArray(ctx, static_cast<int>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        response.mData->__ptr[i] = makeFile(files[i]);
}

bool DemoStore::AnswerObjectQuery(const std::string &rule, const ovs__array *params, ovs__array *data)
{
    // One writer per object found: (kind, id, the record's fields).
    struct Found
    {
        int kind, id, fields;
        // Called only for rows on the requested page. The functions hold references into the
        // store's own containers, so those must not change between collecting and writing.
        std::function<void(ovs__array *)> fill;
    };
    std::vector<Found> found;
    // A known rule that finds nothing: it still answers true, with a total of 0 and two empty
    // lists.
    if (rule == "none") {
    } else if (rule == "documents") {
        for (const Document &doc : mDocuments)
            if (!doc.unlisted)
                found.push_back({7, doc.id, 10, [&doc](ovs__array *r) {
                                 r->SetStringAt(5, doc.fileName);
                                 r->SetIntAt(6, doc.version);
                                 r->SetBoolAt(7, doc.checkedOut);
                                 r->GetOrCreateArrayAt(8);
                             }});
    } else if (rule == "pages") {
        // Pages come out document by document; the pages of an unlisted document are left out with
        // it.
        for (const Document &doc : mDocuments)
            for (const Page &page : doc.pages)
                if (!doc.unlisted)
                found.push_back({5, page.id, 45, [this, &doc, &page](ovs__array *r) {
                                     r->SetStringAt(2, L"");
                                     r->SetIntAt(3, page.stage);
                                     r->SetIntAt(7, doc.id);
                                     r->SetIntAt(8, doc.version);
                                     r->SetIntAt(12, mCeId);
                                     r->SetDateAt(13, "2026-12-14 09:30:00");
                                     // The colour is looked up from the page's stage in the list
                                     // of page stages, and is 0 for a stage the list lacks.
                                     r->SetIntAt(31, StageColour(kPageStagesList, page.stage));
                                     r->SetIntAt(16, page.id);
                                     r->SetIntAt(19, page.number);
                                     r->SetStringAt(26, mInstanceName);
                                     r->SetStringAt(29, std::to_wstring(page.number));
                                     r->SetIntAt(35, page.number);
                                     r->SetBoolAt(36, false);
                                     r->SetIntAt(42, page.side);
                                     r->SetStringAt(44, doc.fileName);
                                 }});
    } else if (rule == "libraries") {
        // The id is captured by value because the loop variable is gone by the time the function
        // runs.
        for (int id : mLibraries)
            found.push_back({8, id, 9, [this, id](ovs__array *r) { FillLibraryRecord(r, id); }});
    } else if (rule == "tasks") {
        for (const Task &task : mTasks)
            found.push_back({12, task.id, 30, [&task](ovs__array *r) {
                                 r->SetIntAt(4, task.receptor);
                                 r->SetIntAt(5, task.group);
                                 r->SetStringAt(16, task.groupName);
                                 r->SetIntAt(6, task.assigner);
                                 r->SetStringAt(7, task.name);
                                 r->SetDateAt(9, task.start);
                                 r->SetDateAt(10, task.end);
                                 r->SetIntAt(13, task.percent);
                                 r->SetStringAt(17, task.assignerName);
                                 r->SetStringAt(18, task.receptorName);
                                 r->SetBoolAt(25, task.obsolete);
                                 r->SetIntAt(26, task.accepted);
                                 r->SetStringAt(29, task.code);
                             }});
    } else if (rule == "users") {
        // Users are rows of typed texts under key 32. The loop condition tests for a missing key
        // before it touches the rows.
        auto users = mData.find(32);
        for (size_t i = 0; users != mData.end() && i < users->second.size(); ++i) {
            const auto &row = users->second[i];
            // Columns up to 4 are read below, so shorter rows are passed over, as are rows whose
            // first column is not kind 13.
            if (row.size() < 5 || row[0] != "i:13")
                continue;
            // substr(2) cuts the type prefix: "i:7" becomes user id 7, and the texts of columns 3
            // and 4 lose theirs the same way.
            found.push_back({13, std::stoi(row[1].substr(2)), 5, [&row](ovs__array *r) {
                                 r->SetStringAt(3, Utf8ToWide(row[3].substr(2)));
                                 r->SetStringAt(4, Utf8ToWide(row[4].substr(2)));
                             }});
        }
    } else if (IsBinaryRule(rule)) {
        // The rule's own parameters take part in the choice, so the same rule can list different
        // binaries from one request to the next.
        for (const Binary &binary : mBinaryRecords)
            if (BinaryRuleTakes(rule, params, binary))
                found.push_back({16, binary.id, 16, [&binary](ovs__array *r) {
                                 r->SetStringAt(3, binary.name);
                                 r->SetStringAt(5, binary.fileName);
                                 r->SetStringAt(6, binary.fileType);
                                 r->GetOrCreateArrayAt(7);
                                 r->SetStringAt(8, binary.checkedOutBy);
                                 r->SetStringAt(9, binary.smallThumbnail);
                                 r->SetStringAt(10, binary.largeThumbnail);
                                 r->SetIntAt(14, binary.stage);
                                 r->SetIntAt(15, binary.fileTypeId);
                             }});
    } else {
        // An unknown rule returns before data is touched, so the caller can still answer it in
        // another way.
        return false;
    }

    // Paged as the EI rules are: slot 6 the first row (-1 every row), slot 7 the row limit.
    const int total = static_cast<int>(found.size());
    // The loop below indexes found directly, so first + count must not exceed total. With 12
    // objects, first 10 and count 2, rows 10 and 11 are written.
    const auto [first, count] = demovalues::QueryPage(params, total);
    ovs__array *objects = data->GetOrCreateArrayAt(0);
    // The total counts every object found, not just those on this page.
    data->SetIntAt(1, total);
    ovs__array *records = data->GetOrCreateArrayAt(2);
    for (int row = first; row < first + count; ++row) {
        const Found &f = found[static_cast<size_t>(row)];
        // Slots 0 and 2 run in parallel, one entry each per row, but the pair is swapped: an
        // object starts with id and kind, a record with kind and id.
        ovs__array *object = AppendRecord(objects, 4);
        object->SetIntAt(0, f.id);
        object->SetIntAt(1, f.kind);
        ovs__array *record = AppendRecord(records, f.fields);
        record->SetIntAt(0, f.kind);
        record->SetIntAt(1, f.id);
        // The writers leave fields 0 and 1 alone, as those were filled just above for every kind.
        f.fill(record);
    }
    return true;
}

} // namespace ternpeers

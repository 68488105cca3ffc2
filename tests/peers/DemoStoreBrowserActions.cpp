// The demo store's answers to the object browser's menu actions: renames (171), library
// check-in and undo (161), library deletion (162), binary holders (91) and the advert
// aux-data definitions of a configuration (181). Called by DemoStore::Fill under the
// store's lock.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <sstream>

namespace ternpeers {

namespace {

namespace pt = boost::property_tree;
namespace fs = boost::filesystem;

// Loads the state behind the browser's menu actions from store.json and carries the actions out on
// it, answering with records of what changed. AnswerBrowserActions switches on the command number;
// renames, check-ins and deletions change the store in memory only, so the next LoadBrowserActions
// drops their library states and document names. mLibraries says which libraries exist, while
// mLibraryStates adds name, version, holder and file and may lack an entry for an existing one.
// LibraryState and EiName lock mMutex themselves; the other methods do not and rely on the
// caller's lock.
int ActionInt(const pt::ptree &tree, const char *key) { return tree.get<int>(key, 0); }

} // namespace

void DemoStore::LoadBrowserActions(const std::string &folder)
{
    // Everything is emptied before the file is read, so a store.json that is missing or cannot be
    // parsed leaves these tables empty, not holding the previous folder's data.
    mLibraryStates.clear();
    mBinaryHolders.clear();
    mAdvertAuxData.clear();
    mDocumentNames.clear();
    mEiHolders.clear();
    mAdverts.clear();
    mAutoloadLibraries.clear();
    pt::ptree tree;
    try {
        pt::read_json((fs::path(folder) / "store.json").string(), tree);
    } catch (const std::exception &) {
        return;
    }
    // The get_child calls below may return references to this tree, so it has to live as long as
    // block is used.
    const pt::ptree none;
    const pt::ptree &block = tree.get_child("browserActions", none);
    for (const auto &item : block.get_child("libraries", none)) {
        Library library;
        library.id = ActionInt(item.second, "id");
        library.version = ActionInt(item.second, "version");
        library.holder = ActionInt(item.second, "holder");
        library.name = Utf8ToWide(item.second.get<std::string>("name", ""));
        // Of two entries with the same id the later one stays. The file is not set here, so
        // LibraryFileOf uses its default path until a check-in provides one.
        mLibraryStates[library.id] = library;
    }
    // The JSON key is the binary's id and the value its holder: "12": 7 gives mBinaryHolders[12] =
    // 7. Keys must be numeric, since std::stoi throws on others and this loop is outside the try
    // block.
    for (const auto &item : block.get_child("binaryHolders", none))
        mBinaryHolders[std::stoi(item.first)] = item.second.get_value<int>();
    mAutoloadLibraries.clear();
    for (const auto &item : block.get_child("autoloadLibraries", none))
        mAutoloadLibraries.insert(item.second.get_value<int>());
    mEiHolders.clear();
    for (const auto &item : block.get_child("eiHolders", none))
        mEiHolders[std::stoi(item.first)] = item.second.get_value<int>();
    mAdverts.clear();
    for (const auto &item : block.get_child("adverts", none)) {
        const pt::ptree &a = item.second;
        Advert advert;
        advert.id = ActionInt(a, "id");
        advert.ce = ActionInt(a, "ce");
        advert.hunit = ActionInt(a, "hunit");
        advert.width = ActionInt(a, "width");
        advert.vunit = ActionInt(a, "vunit");
        advert.height = ActionInt(a, "height");
        advert.folio = ActionInt(a, "folio");
        advert.color = ActionInt(a, "color");
        advert.oddEven = ActionInt(a, "oddEven");
        advert.code = Utf8ToWide(a.get<std::string>("code", ""));
        advert.file = Utf8ToWide(a.get<std::string>("file", ""));
        advert.observations = Utf8ToWide(a.get<std::string>("observations", ""));
        // Each value is kept as a row of plain texts; AnswerAdvertQuery converts them and passes
        // over rows with fewer than three.
        for (const auto &value : a.get_child("values", none)) {
            std::vector<std::string> row;
            for (const auto &field : value.second)
                row.push_back(field.second.get_value<std::string>());
            advert.values.push_back(row);
        }
        mAdverts.push_back(advert);
    }
    // Rows of definitions by configuration id, kept as texts and turned into typed fields only
    // when command 181 asks for them.
    for (const auto &item : block.get_child("advertAuxData", none)) {
        Items &rows = mAdvertAuxData[std::stoi(item.first)];
        for (const auto &row : item.second) {
            std::vector<std::string> values;
            for (const auto &value : row.second)
                values.push_back(value.second.get_value<std::string>());
            rows.push_back(values);
        }
    }
}

// The file of the last check-in, or else the default path: library 5 gives "Library5(5).indl" in
// the store's "files" folder. It must not lock, because LibraryState calls it while holding mMutex
// and a std::mutex cannot be locked twice by one thread.
std::string DemoStore::LibraryFileOf(int id) const
{
    auto it = mLibraryStates.find(id);
    if (it != mLibraryStates.end() && !it->second.file.empty())
        return it->second.file;
    const std::string number = std::to_string(id);
    return (fs::path(mFolder) / "files" / ("Library" + number + "(" + number + ").indl")).string();
}

// Returns a copy, so the caller can go on using it after the lock is released. It must not be
// called from code that already holds mMutex, such as the command answers.
DemoStore::Library DemoStore::LibraryState(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // mLibraries decides whether a library exists; an id it lacks gives a default Library even if
    // mLibraryStates has an entry.
    if (std::find(mLibraries.begin(), mLibraries.end(), id) == mLibraries.end())
        return {};
    Library library;
    if (auto it = mLibraryStates.find(id); it != mLibraryStates.end())
        library = it->second;
    // Set outside the lookup, because a library without a state entry still needs its id and its
    // default file.
    library.id = id;
    library.file = LibraryFileOf(id);
    return library;
}

// Locks mMutex itself, so it is not for use under the store's lock. An unknown id gives an empty
// name.
std::wstring DemoStore::EiName(int eiId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const Ei &ei : mEis)
        if (ei.id == eiId)
            return ei.name;
    return {};
}

// Writes the fields that follow kind and id; AnswerObjectQuery has already set those two. Looking
// up the state with [] adds a default entry for a library that has none, which is why this method
// is not const.
void DemoStore::FillLibraryRecord(ovs__array *record, int id)
{
    const Library &library = mLibraryStates[id];
    // A library without a name is shown by its id, as "Library 12".
    record->SetStringAt(5, library.name.empty() ? L"Library " + std::to_wstring(id) : library.name);
    record->SetIntAt(6, library.version);
    record->SetIntAt(7, library.holder);
    record->GetOrCreateArrayAt(8);
}

// Finds the row whose first column is the stage as typed text, "i:3" for stage 3, and returns the
// number in its third column, so "i:255" gives 255. An unknown list or stage gives 0.
int DemoStore::StageColour(int list, int stage) const
{
    auto stages = mLists.find(list); // id, name, colour, order
    if (stages != mLists.end())
        for (const auto &row : stages->second)
            if (row.size() > 2 && row[0] == "i:" + std::to_string(stage))
                return std::stoi(row[2].substr(2));
    return 0;
}

// The names of the users the store knows (data of 32: kind, id, _, login, name).
static std::wstring DemoUserName(const std::map<int, std::vector<std::vector<std::string>>> &data, int id)
{
    auto users = data.find(32);
    for (size_t i = 0; users != data.end() && i < users->second.size(); ++i) {
        const auto &row = users->second[i];
        // Column 1 is compared as typed text, so user 7 is looked for as "i:7". The name in column
        // 4 is returned without its two-character prefix.
        if (row.size() >= 5 && row[1] == "i:" + std::to_string(id))
            return Utf8ToWide(row[4].substr(2));
    }
    return {};
}

// Appends a full EI record: identity, stage and name here, the stage colour, holders and dates
// through FillEiBrowserFields.
ovs__array *DemoStore::AppendEiBrowserRecord(ovs__array *list, const Ei &ei) const
{
    ovs__array *record = demovalues::AppendRecord(list, 38);
    record->SetIntAt(0, 6);
    record->SetIntAt(1, ei.id);
    record->SetIntAt(3, ei.kind);
    record->SetIntAt(4, ei.stage);
    record->SetStringAt(8, ei.name);
    // An EI without a configuration of its own is reported under the store's current one.
    record->SetIntAt(11, ei.ce ? ei.ce : mCeId);
    // Only the demo user's name is filled in as creator; for another creator the field stays an
    // empty text.
    record->SetStringAt(17, ei.creator == mUserId ? mUserName : std::wstring());
    FillEiBrowserFields(record, ei);
    return record;
}

void DemoStore::FillEiBrowserFields(ovs__array *record, const Ei &ei) const
{
    // Checked out here (48) by the demo user, or held by another user of the store.
    int layoutUser = ei.layoutOut ? mUserId : 0, contentUser = ei.contentOut ? mUserId : 0;
    // An entry in mEiHolders overrides both at once: with holder 7, layout and content are both
    // shown as held by 7 even if only the layout was out. An entry of 0 shows both as free.
    if (auto holder = mEiHolders.find(ei.id); holder != mEiHolders.end())
        layoutUser = contentUser = holder->second;
    record->SetIntAt(5, StageColour(kEiStagesList, ei.stage));
    record->SetIntAt(12, layoutUser);
    record->SetStringAt(16, layoutUser ? DemoUserName(mData, layoutUser) : std::wstring());
    record->SetIntAt(34, contentUser);
    record->SetStringAt(35, contentUser ? DemoUserName(mData, contentUser) : std::wstring());
    // Only stage 5 gets a date here; at other stages the field is an empty date.
    record->SetDateAt(18, ei.stage == 5 ? "2026-12-14 17:45:00" : "");
    // The remainder becomes the last digit of the day, so EIs with different ids can be told apart
    // by date: id 23 gives 3 and therefore day 13. It stays one digit only for ids that are not
    // negative.
    record->SetDateAt(19, "2026-12-1" + std::to_string(ei.id % 5) + " 08:00:00");
    record->SetIntAt(24, ei.id - 20);
}

// Answers in the layout of AnswerObjectQuery: ids and kinds in slot 0, the total in slot 1, full
// records in slot 2. Any other rule returns false with data untouched.
bool DemoStore::AnswerAdvertQuery(const std::string &rule, const ovs__array *params, ovs__array *data)
{
    if (rule != "adverts")
        return false;
    const int total = static_cast<int>(mAdverts.size());
    const auto [first, count] = demovalues::QueryPage(params, total);
    ovs__array *objects = data->GetOrCreateArrayAt(0);
    data->SetIntAt(1, total);
    ovs__array *records = data->GetOrCreateArrayAt(2);
    // Adverts are indexed directly, so the page must lie within total. They come out in the order
    // of store.json.
    for (int row = first; row < first + count; ++row) {
        const Advert &ad = mAdverts[static_cast<size_t>(row)];
        ovs__array *object = demovalues::AppendRecord(objects, 4);
        object->SetIntAt(0, ad.id);
        object->SetIntAt(1, 9);
        ovs__array *r = demovalues::AppendRecord(records, 17);
        r->SetIntAt(0, 9);
        r->SetIntAt(1, ad.id);
        r->SetStringAt(4, ad.code);
        r->SetIntAt(5, ad.hunit);
        r->SetIntAt(6, ad.width);
        r->SetIntAt(7, ad.vunit);
        r->SetIntAt(8, ad.height);
        r->SetStringAt(9, ad.file);
        ovs__array *values = r->GetOrCreateArrayAt(10);
        for (const auto &value : ad.values) {
            // Three texts are read below, so a shorter row gives no field record.
            if (value.size() < 3)
                continue;
            ovs__array *field = demovalues::AppendRecord(values, 4);
            // The order changes on the way out: the texts "4", "2", "Front" give 4 in field 0,
            // "Front" in field 2 and 2 in field 3. The first two must be plain numbers without a
            // type prefix.
            field->SetIntAt(0, std::stoi(value[0]));
            field->SetStringAt(1, L"");
            field->SetStringAt(2, Utf8ToWide(value[2]));
            field->SetIntAt(3, std::stoi(value[1]));
        }
        r->SetIntAt(11, ad.folio);
        r->SetIntAt(12, ad.color);
        r->SetIntAt(13, ad.oddEven);
        r->SetStringAt(14, ad.observations);
        r->SetIntAt(15, ad.ce);
    }
    return true;
}

void DemoStore::AnswerBrowserActions(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                                     ovs__CResponseData &response, struct soap *ctx)
{
    // Reads a slot as a list of ids. Missing parameters or a missing list give an empty vector,
    // which each command then judges for itself.
    auto ints = [&](size_t slot) {
        std::vector<int> out;
        const ovs__array *list = params ? params->GetArrayAt(slot) : nullptr;
        for (int i = 0; list && i < list->__size; ++i)
            out.push_back(list->GetIntAt(static_cast<size_t>(i)));
        return out;
    };
    auto knownLibrary = [&](int id) { return std::find(mLibraries.begin(), mLibraries.end(), id) != mLibraries.end(); };
    // Appends a library's record with kind and id to one of the update group's lists. It reads the
    // state as it is at the moment of the call, so changes have to be made before it and an erase
    // after it.
    auto libraryRecord = [&](ovs__array *list, int id) {
        const Library &library = mLibraryStates[id];
        list->Resize(list->__size + 1);
        ovs__array *record = list->GetOrCreateArrayAt(static_cast<size_t>(list->__size - 1));
        record->Resize(10);
        record->SetIntAt(0, 8);
        record->SetIntAt(1, id);
        record->SetStringAt(5, library.name.empty() ? L"Library " + std::to_wstring(id) : library.name);
        record->SetIntAt(6, library.version);
        record->SetIntAt(7, library.holder);
    };
    // The response's update group: `modified` filled by the caller, nothing added or deleted.
    auto updateGroup = [&]() {
        // Three lists: modified in slot 0, added in slot 1, deleted in slot 2. All are created, so
        // the lists a command does not use are present but empty.
        response.mUpdateGroup = demovalues::NewArray(ctx, 3);
        response.mUpdateGroup->GetOrCreateArrayAt(1);
        response.mUpdateGroup->GetOrCreateArrayAt(2);
        return response.mUpdateGroup->GetOrCreateArrayAt(0);
    };

    switch (command) {
    case 171: { // a property of objects: the names of EIs, documents and libraries
        const int kind = params ? params->GetIntAt(0) : 0;
        const std::string key = params ? params->GetCStringAt(2) : std::string();
        const std::wstring value = params ? params->GetStringAt(3) : std::wstring();
        const std::vector<int> ids = ints(1);
        // Kind and key must agree: kind 7 with "Ei.ItemName" is refused just like a kind that is
        // not in this table.
        static const std::map<int, std::string> kNameKeys = {
            {6, "Ei.ItemName"}, {7, "Document.ItemName"}, {8, "Library.ItemName"}};
        auto nameKey = kNameKeys.find(kind);
        if (nameKey == kNameKeys.end() || key != nameKey->second || ids.empty()) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        ovs__array *modified = updateGroup();
        for (int id : ids) {
            if (kind == 6) {
                // Ids that are not found are passed over without an error: renaming 4 and 99 when
                // only 4 exists answers one record. Commands 161 and 162 refuse the whole request
                // instead.
                Ei *ei = FindEi(id);
                if (!ei)
                    continue;
                ei->name = value;
                modified->Resize(modified->__size + 1);
                ovs__array *record = modified->GetOrCreateArrayAt(static_cast<size_t>(modified->__size - 1));
                record->Resize(38);
                record->SetIntAt(0, 6);
                record->SetIntAt(1, ei->id);
                record->SetIntAt(3, ei->kind);
                record->SetIntAt(4, ei->stage);
                record->SetStringAt(8, ei->name);
                record->SetIntAt(11, mCeId);
            } else if (kind == 7) {
                Document *doc = FindDocument(id);
                if (!doc)
                    continue;
                // The new name is kept apart from the document, by id in mDocumentNames; the
                // Document itself supplies just the version and the checked-out flag for the
                // record.
                mDocumentNames[id] = value;
                modified->Resize(modified->__size + 1);
                ovs__array *record = modified->GetOrCreateArrayAt(static_cast<size_t>(modified->__size - 1));
                record->Resize(10);
                record->SetIntAt(0, 7);
                record->SetIntAt(1, id);
                record->SetStringAt(5, value);
                record->SetIntAt(6, doc->version);
                record->SetBoolAt(7, doc->checkedOut);
            } else if (knownLibrary(id)) {
                // A library without a state entry gets one here, holding the new name and defaults
                // for the rest.
                mLibraryStates[id].name = value;
                libraryRecord(modified, id);
            }
        }
        demovalues::FillEmptyDeep(response.mUpdateGroup);
        response.mData = demovalues::NewArray(ctx, 0);
        return;
    }
    case 161: { // check-in of libraries: the file kept, the version raised; undo only frees them
        const bool undo = params && params->GetBoolAt(1);
        const bool keep = params && params->GetBoolAt(2);
        const ovs__array *list = params ? params->GetArrayAt(0) : nullptr;
        std::vector<int> ids;
        // Each entry is a record with the library's id in field 0; null entries are ignored.
        for (int i = 0; list && i < list->__size; ++i)
            if (const ovs__array *record = list->GetArrayAt(static_cast<size_t>(i)))
                ids.push_back(record->GetIntAt(0));
        // All ids are checked before the first change, so one unknown library leaves every library
        // as it was.
        for (int id : ids)
            if (!knownLibrary(id)) {
                response.SetError(kInternalError, L"Internal error");
                return;
            }
        // A check-in handles exactly one library and needs its uploaded file. An undo takes any
        // number, including none, and ignores the saved files.
        if (!undo && (ids.size() != 1 || savedFiles.empty())) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        ovs__array *modified = updateGroup();
        for (int id : ids) {
            Library &library = mLibraryStates[id];
            if (!undo) {
                // From here on LibraryFileOf returns this path in place of the default one.
                library.file = savedFiles.front();
                library.version += 1;
            }
            // Only a check-in with keep leaves the holder in place. A check-in without it, and an
            // undo whatever keep says, set the holder to 0.
            library.holder = !undo && keep ? library.holder : 0;
            libraryRecord(modified, id);
        }
        demovalues::FillEmptyDeep(response.mUpdateGroup);
        response.mData = demovalues::NewArray(ctx, 0);
        return;
    }
    case 162: { // deletion of libraries: the store forgets them
        const std::vector<int> ids = ints(0);
        // As with check-in, nothing is deleted unless every id is known.
        for (int id : ids)
            if (!knownLibrary(id)) {
                response.SetError(kInternalError, L"Internal error");
                return;
            }
        // Called for the group it creates; the modified list it returns stays empty, and the
        // records go to slot 2.
        updateGroup();
        ovs__array *deleted = response.mUpdateGroup->GetOrCreateArrayAt(2);
        for (int id : ids) {
            // The record comes first because it needs the name and version that are erased below.
            // Looking them up afterwards would also put a new default entry into mLibraryStates.
            libraryRecord(deleted, id);
            mLibraries.erase(std::remove(mLibraries.begin(), mLibraries.end(), id), mLibraries.end());
            mLibraryStates.erase(id);
        }
        demovalues::FillEmptyDeep(response.mUpdateGroup);
        response.mData = demovalues::NewArray(ctx, 0);
        return;
    }
    case 91: { // the binary's holder (result 0), its name and file type
        const int id = params ? params->GetIntAt(0) : 0;
        auto holder = mBinaryHolders.find(id);
        // Only binaries listed under "binaryHolders" can be asked about. One with holder 0 is
        // known and answers 0, while one without an entry is an error.
        if (holder == mBinaryHolders.end()) {
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        response.mData = demovalues::NewArray(ctx, 7);
        response.mData->SetIntAt(0, holder->second);
        // A name made from the id, such as "Binary 12". FillBinaryInfo runs after it on the same
        // array, so anything it writes to this field takes precedence.
        response.mData->SetStringAt(2, L"Binary " + std::to_wstring(id));
        FillBinaryInfo(id, response.mData);
        return;
    }
    case 181: { // advert aux-data definitions of the configuration in slot 0
        response.mData = demovalues::NewArray(ctx, 1);
        ovs__array *list = response.mData->GetOrCreateArrayAt(0);
        auto rows = mAdvertAuxData.find(params ? params->GetIntAt(0) : 0);
        // A configuration without definitions answers an empty list, not an error.
        if (rows == mAdvertAuxData.end())
            return;
        for (const auto &row : rows->second) {
            list->Resize(list->__size + 1);
            ovs__array *record = list->GetOrCreateArrayAt(static_cast<size_t>(list->__size - 1));
            // Each record is as wide as its row in store.json, so the records of one answer can
            // differ in length.
            record->Resize(static_cast<int>(row.size()));
            for (size_t i = 0; i < row.size(); ++i)
                demovalues::SetTyped(record, i, row[i]);
        }
        return;
    }
    default:
        // A command number that has no case here is answered with an error and changes nothing.
        response.SetError(kInternalError, L"Internal error");
        return;
    }
}

} // namespace ternpeers

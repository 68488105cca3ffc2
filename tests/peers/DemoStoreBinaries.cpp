// The demo store's digital assets: the stages of each binary file type (297), check-out
// (78, the editable file sent and the holder recorded), undo check-out (79), deletion
// (98), import and update (80, new ids from 920), existence (100), the exchange file (99)
// and the details 91 gives beyond the holder. Each modifying answer carries an update
// group naming the binary. Called by DemoStore::Fill under the store's lock.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace ternpeers {

namespace {

namespace pt = boost::property_tree;
namespace fs = boost::filesystem;
using demovalues::AppendRecord;
using demovalues::FillEmptyDeep;
using demovalues::NewArray;

// Goes into field 0 of each object record that AppendBinaryObject makes.
constexpr int kBinaryKind = 16;
// The highest field used here is 19, the stage, so a smaller record would leave no slot for it.
constexpr int kBinaryRecordFields = 20; // SDInfoBinaries
// AppendBinaryObject writes up to field 15, so the record needs all 16 slots.
constexpr int kObjectFields = 16;       // a binary as the update group and the queries give it

// The ints of the list in slot `slot` (a single int counts as a list of one).
std::vector<int> IdsIn(const ovs__array *params, size_t slot)
{
    std::vector<int> ids;
    const ovs__array *list = params ? params->GetArrayAt(slot) : nullptr;
    // Without a list, a single non-zero int counts as the one id: 905 gives {905}, while 0 or null
    // params give an empty result.
    if (!list) {
        if (params && params->GetIntAt(slot) != 0)
            ids.push_back(params->GetIntAt(slot));
        return ids;
    }
    // Zeros and repeats inside a list are kept as sent; the callers look each id up themselves.
    for (int i = 0; i < list->__size; ++i)
        ids.push_back(list->GetIntAt(static_cast<size_t>(i)));
    return ids;
}

} // namespace

void DemoStore::LoadBinaries(const pt::ptree &tree, const std::string &folder)
{
    // get_child returns a reference to this default when a block is missing, so it has to outlive
    // the loops below. A store without the blocks simply loads nothing.
    const pt::ptree none;
    mBinaryFiles.clear();
    mBinaryStages.clear();
    mNextBinaryId = 920;
    const pt::ptree &block = tree.get_child("digitalAssets", none);
    for (const auto &item : block.get_child("files", none)) {
        BinaryFiles files;
        const std::string editable = item.second.get<std::string>("editable", "");
        const std::string exchange = item.second.get<std::string>("exchange", "");
        // A name left out keeps the path empty, which 78 refuses for the editable file and 99 for
        // the exchange file.
        if (!editable.empty()) {
            files.editable = (fs::path(folder) / "files" / editable).string();
            files.editableName = Utf8ToWide(editable);
        }
        if (!exchange.empty()) {
            files.exchange = (fs::path(folder) / "files" / exchange).string();
            files.exchangeName = Utf8ToWide(exchange);
        }
        // This runs after both names are read, so a shared file replaces an exchange name given
        // beside it.
        files.same = item.second.get<bool>("same", false);
        if (files.same) {
            files.exchange = files.editable;
            files.exchangeName = files.editableName;
        }
        // The key is the binary id; std::stoi throws on a key that does not start with a number. A
        // repeated id replaces the earlier entry.
        mBinaryFiles[std::stoi(item.first)] = files;
    }
    for (const auto &item : block.get_child("stages", none))
        mBinaryStages[std::stoi(item.first)] = demovalues::ReadRows(item.second);
}

// Linear search by id, null when the store has no such binary. The pointer goes into
// mBinaryRecords, so adding or erasing a record can invalidate it. It takes no lock itself: the
// caller must already hold the store's.
DemoStore::Binary *DemoStore::FindBinary(int id)
{
    auto it = std::find_if(mBinaryRecords.begin(), mBinaryRecords.end(), [id](const Binary &b) { return b.id == id; });
    return it == mBinaryRecords.end() ? nullptr : &*it;
}

// Copies the binary's present state into a new record, so callers make their changes first, and a
// deletion calls it before erasing. The fields not set here are left to the caller's
// FillEmptyDeep.
void DemoStore::AppendBinaryObject(ovs__array *list, const Binary &binary) const
{
    ovs__array *r = AppendRecord(list, kObjectFields);
    r->SetIntAt(0, kBinaryKind);
    r->SetIntAt(1, binary.id);
    r->SetStringAt(3, binary.name);
    r->SetStringAt(5, binary.fileName);
    r->SetStringAt(6, binary.fileType);
    r->SetStringAt(8, binary.checkedOutBy);
    r->SetStringAt(9, binary.smallThumbnail);
    r->SetStringAt(10, binary.largeThumbnail);
    r->SetIntAt(14, binary.stage);
    r->SetIntAt(15, binary.fileTypeId);
}

// Slots 0 and 1 belong to the caller and are not written here. For an unknown binary the array is
// still widened to 8 slots, but nothing more is put in it.
void DemoStore::FillBinaryInfo(int id, ovs__array *data) const
{
    if (!data)
        return;
    if (data->__size < 8)
        data->Resize(8);
    auto binary = std::find_if(mBinaryRecords.begin(), mBinaryRecords.end(), [id](const Binary &b) { return b.id == id; });
    if (binary == mBinaryRecords.end())
        return;
    auto files = mBinaryFiles.find(id);
    // Stands in for a binary that has no files entry, which then gives empty names and a false
    // flag in slot 6.
    const BinaryFiles none;
    const BinaryFiles &f = files == mBinaryFiles.end() ? none : files->second;
    data->SetStringAt(2, binary->name);
    data->SetStringAt(3, f.editableName);
    // A shared file is named once, in slot 3; slot 6 tells the reader that the exchange file is
    // the same one.
    data->SetStringAt(4, f.same ? std::wstring() : f.exchangeName);
    data->SetIntAt(5, binary->fileTypeId);
    data->SetBoolAt(6, f.same);
    data->SetIntAt(7, binary->stage);
    data->FillEmpty();
}

// Takes the store's lock, which is not recursive, so code that already holds it must read
// mBinaryHolders directly. 98 erases the entry, so a deleted binary gives -1 and not 0.
int DemoStore::BinaryHolder(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mBinaryHolders.find(id);
    return it == mBinaryHolders.end() ? -1 : it->second;
}

bool DemoStore::HasBinary(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return std::any_of(mBinaryRecords.begin(), mBinaryRecords.end(), [id](const Binary &b) { return b.id == id; });
}

// Returns false only for a command it does not handle, with the response untouched. A refused
// request also returns true, with the error set in the response.
bool DemoStore::AnswerBinaries(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                               ovs__CResponseData &response, struct soap *ctx, const FileMaker &makeFile)
{
    auto fail = [&]() { response.SetError(kInternalError, L"Internal error"); };
    // The update group: `slot` 0 modified, 1 added, 2 deleted.
    auto updateGroup = [&](int slot) {
        // Each call starts a new group with all three lists present, even those that stay empty. A
        // command therefore calls this once and reaches the other lists through
        // response.mUpdateGroup.
        response.mUpdateGroup = NewArray(ctx, 3);
        for (int i = 0; i < 3; ++i)
            response.mUpdateGroup->GetOrCreateArrayAt(static_cast<size_t>(i));
        return response.mUpdateGroup->GetArrayAt(static_cast<size_t>(slot));
    };
    // Without a loaded name, user id 7 shows as "User 7".
    auto userName = [&]() { return mUserName.empty() ? L"User " + std::to_wstring(mUserId) : mUserName; };

    switch (command) {
    case 297: { // the stages of the binary file type in slot 0
        response.mData = NewArray(ctx, 1);
        ovs__array *list = response.mData->GetOrCreateArrayAt(0);
        auto it = mBinaryStages.find(params ? params->GetIntAt(0) : 0);
        // A file type without stages of its own gets the general list of 297; when that is missing
        // too, the answer is an empty list.
        const Items &rows = it != mBinaryStages.end() ? it->second : mLists[297];
        for (const auto &row : rows) {
            ovs__array *record = AppendRecord(list, static_cast<int>(row.size()));
            for (size_t i = 0; i < row.size(); ++i)
                demovalues::SetTyped(record, i, row[i]);
        }
        return true;
    }
    case 78: { // check-out: the editable file sent in field 3, the user recorded as holder
        const std::vector<int> ids = IdsIn(params, 0);
        // All ids are checked before any is changed, so one bad id refuses the whole request and
        // no binary is checked out.
        for (int id : ids) {
            // The count comes first because a plain [] would add a holder entry for an unknown id,
            // and BinaryHolder would then report 0 for it.
            const int holder = mBinaryHolders.count(id) ? mBinaryHolders[id] : 0;
            // For user 4, a binary held by 0 or 4 passes and one held by 9 is refused, so a user
            // may check out again what he already holds.
            if (!FindBinary(id) || (holder != 0 && holder != mUserId) || mBinaryFiles[id].editable.empty()) {
                fail();
                return true;
            }
        }
        response.mData = NewArray(ctx, 1);
        ovs__array *list = response.mData->GetOrCreateArrayAt(0);
        ovs__array *modified = updateGroup(0);
        for (int id : ids) {
            Binary &binary = *FindBinary(id);
            mBinaryHolders[id] = mUserId;
            binary.checkedOutBy = userName();
            ovs__array *record = AppendRecord(list, kBinaryRecordFields);
            record->SetIntAt(0, id);
            record->SetStringAt(2, binary.name);
            record->__ptr[3] = makeFile(mBinaryFiles[id].editable);
            record->SetIntAt(10, binary.fileTypeId);
            record->SetIntAt(19, binary.stage);
            // Comes after checkedOutBy is set, so the update group shows the new holder.
            AppendBinaryObject(modified, binary);
        }
        FillEmptyDeep(response.mData);
        FillEmptyDeep(response.mUpdateGroup);
        return true;
    }
    case 79: { // undo check-out: the binaries freed
        const std::vector<int> ids = IdsIn(params, 0);
        // Checked in a pass of its own, so an unknown id leaves every binary as it was.
        for (int id : ids)
            if (!FindBinary(id)) {
                fail();
                return true;
            }
        ovs__array *modified = updateGroup(0);
        for (int id : ids) {
            Binary &binary = *FindBinary(id);
            mBinaryHolders[id] = 0;
            binary.checkedOutBy.clear();
            AppendBinaryObject(modified, binary);
        }
        FillEmptyDeep(response.mUpdateGroup);
        response.mData = NewArray(ctx, 0);
        return true;
    }
    case 98: { // deletion of the binary in slot 0
        const int id = params ? params->GetIntAt(0) : 0;
        Binary *binary = FindBinary(id);
        if (!binary) {
            fail();
            return true;
        }
        // The record is copied into the deleted list first, since the erase below ends the life of
        // what `binary` points to.
        AppendBinaryObject(updateGroup(2), *binary);
        // The pointer's distance from data() is the record's index: the third record gives 2.
        mBinaryRecords.erase(mBinaryRecords.begin() + (binary - mBinaryRecords.data()));
        mBinaries.erase(std::remove(mBinaries.begin(), mBinaries.end(), id), mBinaries.end());
        // The holder and files entries go with the record, so later lookups by this id find
        // nothing.
        mBinaryHolders.erase(id);
        mBinaryFiles.erase(id);
        FillEmptyDeep(response.mUpdateGroup);
        response.mData = NewArray(ctx, 0);
        return true;
    }
    case 80: { // import (id 0: a new binary) or update, from the record and its attachments
        const std::vector<ovs__array *> records = demovalues::ListRecords(params, 0);
        if (records.empty()) {
            fail();
            return true;
        }
        response.mData = NewArray(ctx, 2);
        response.mData->GetOrCreateArrayAt(0);
        ovs__array *results = response.mData->GetOrCreateArrayAt(1);
        // Called only to create the three lists; each record picks its own further down.
        updateGroup(0);
        // Runs on across the records: if the first brings an editable and an exchange file, they
        // are saved files 0 and 1, and the second record's editable file is number 2.
        size_t nextFile = 0;
        for (ovs__array *sent : records) {
            // The attachments came in field order: editable (3), exchange (9), thumbnails (14, 15).
            std::map<int, std::pair<std::string, std::wstring>> attached;
            for (int field : {3, 9, 14, 15})
                if (sent->GetAttachedFileAt(static_cast<size_t>(field)) && nextFile < savedFiles.size())
                    attached[field] = {savedFiles[nextFile++], sent->GetAttachedFileNameAt(static_cast<size_t>(field))};
            int id = sent->GetIntAt(0);
            const bool created = id == 0;
            if (created) {
                Binary binary;
                // The first import after a load gets 920, the next 921. The counter only goes up,
                // so a deleted binary's id is not given out again.
                binary.id = id = mNextBinaryId++;
                mBinaryRecords.push_back(binary);
                mBinaries.push_back(id);
                mBinaryHolders[id] = 0;
            } else if (!FindBinary(id)) {
                // Drops the arrays built so far, so the error goes out without results or an
                // update group.
                response.mData = nullptr;
                response.mUpdateGroup = nullptr;
                fail();
                return true;
            }
            // Looked up only after the push_back above, which may move the records in memory.
            Binary &binary = *FindBinary(id);
            BinaryFiles &files = mBinaryFiles[id];
            // An empty name, or a zero file type or stage below, means unchanged and keeps the
            // stored value.
            if (!sent->GetStringAt(2).empty())
                binary.name = sent->GetStringAt(2);
            if (sent->GetIntAt(10) != 0)
                binary.fileTypeId = sent->GetIntAt(10);
            if (sent->GetIntAt(19) != 0)
                binary.stage = sent->GetIntAt(19);
            // Must follow the file type update. A row such as "i:3", "s:PDF" matches type 3, and
            // substr(2) cuts the "s:" mark to leave PDF. Without a matching row the old text
            // stays.
            for (const auto &row : mLists[296])
                if (row.size() >= 2 && row[0] == "i:" + std::to_string(binary.fileTypeId))
                    binary.fileType = Utf8ToWide(row[1].substr(2));
            // Unlike the fields above, this flag is taken from each record as sent, so an update
            // that leaves it false ends the sharing.
            files.same = sent->GetBoolAt(18);
            if (auto it = attached.find(3); it != attached.end()) {
                files.editable = it->second.first;
                files.editableName = it->second.second;
                binary.fileName = files.editableName;
            }
            if (auto it = attached.find(9); it != attached.end()) {
                files.exchange = it->second.first;
                files.exchangeName = it->second.second;
            }
            // Applied after both attachments, so with the flag set the editable file wins over an
            // exchange file sent in the same record.
            if (files.same) {
                files.exchange = files.editable;
                files.exchangeName = files.editableName;
            }
            // The thumbnails change only as a pair, and the binary keeps their names, not their
            // saved paths.
            if (attached.count(14) && attached.count(15)) {
                binary.smallThumbnail = attached[14].second;
                binary.largeThumbnail = attached[15].second;
            }
            if (sent->GetBoolAt(16)) { // checked in: the binary is free again
                mBinaryHolders[id] = 0;
                binary.checkedOutBy.clear();
            }
            // A new binary goes to the added list, slot 1, and an updated one to the modified
            // list, slot 0.
            AppendBinaryObject(response.mUpdateGroup->GetArrayAt(created ? 1 : 0), binary);
            // One result for each record, in the order sent, which is how the new ids are told.
            AppendRecord(results, kBinaryRecordFields)->SetIntAt(0, id);
        }
        FillEmptyDeep(response.mData);
        FillEmptyDeep(response.mUpdateGroup);
        return true;
    }
    case 100: { // the known ids among those asked
        response.mData = NewArray(ctx, 1);
        ovs__array *list = response.mData->GetOrCreateArrayAt(0);
        // Keeps the order asked: for 905 and 999 with only 905 in the store, the list is just 905.
        for (int id : IdsIn(params, 0))
            if (FindBinary(id)) {
                list->Resize(list->__size + 1);
                list->SetIntAt(static_cast<size_t>(list->__size - 1), id);
            }
        return true;
    }
    case 99: { // the exchange file, result 0 its bare name
        const int id = params ? params->GetIntAt(0) : 0;
        // Uses find and not [], so asking for an unknown binary adds no empty files entry.
        auto files = mBinaryFiles.find(id);
        if (!FindBinary(id) || files == mBinaryFiles.end() || files->second.exchange.empty()) {
            fail();
            return true;
        }
        response.mData = NewArray(ctx, 1);
        response.mData->__ptr[0] = makeFile(files->second.exchange);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ternpeers

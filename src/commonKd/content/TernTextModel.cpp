/*
 * Hands out numbers for a story and its table cells. Each request builds a local TextModelData,
 * whose constructor reads the story's block; a stored number is returned at once, otherwise
 * TakeNumber draws one and a setter marks the data dirty. The destructor then writes the block, so
 * a new number is stored only when that local object goes out of scope.
 */
#include "content/TernTextModel.h"

#include "document/OvBlackBoxSerializer.h"
#include "document/OvKdDocData.h"
#include "TernIDs.h"
#include "core/Database.h"
#include "model/Layout.h"

TernTextModel::TextModelData::TextModelData(const host::UIDRef& story) : mStory(story)
{
    OvBlackBoxSerializer in(story, false, tern::IID_ITERNTEXTMODELBLACKBOX);
    if (in.IsValid())
        (void)Read(in); // a damaged block keeps what was read
}

TernTextModel::TextModelData::~TextModelData()
{
    // A request that only found an existing number does not rewrite the block.
    if (!mDirty)
        return;
    OvBlackBoxSerializer out(mStory, true, tern::IID_ITERNTEXTMODELBLACKBOX);
    (void)Write(out); // memory writes; the block is stored when `out` goes
    mDirty = false;
}

bool TernTextModel::TextModelData::Write(OvSerializer& out)
{
    // Read takes the fields in this same order, and the count must precede the entries because it
    // bounds Read's loop. Two cells give a payload of 3 + 2 × 4 = 11 integers.
    if (!(out.WriteUInt32(kVersion) && out.WriteInt32(mStoryNumber) &&
          out.WriteInt32(static_cast<int32_t>(mCells.size()))))
        return false;
    for (auto& [key, number] : mCells)
        if (!(out.WriteInt32(key.table) && out.WriteInt32(key.first) && out.WriteInt32(key.second) &&
              out.WriteInt32(number)))
            return false;
    return true;
}

bool TernTextModel::TextModelData::Read(OvSerializer& in)
{
    uint32_t version = 0;
    int32_t count = 0;
    if (!(in.ReadUInt32(version) && in.ReadInt32(mStoryNumber)))
        return false;
    mCells.clear();
    if (!in.ReadInt32(count))
        return false;
    // A count of 0 or less reads no entries and still succeeds.
    for (int32_t i = 0; i < count; ++i) {
        GridAddressKey key;
        int32_t number = 0;
        if (!(in.ReadInt32(key.table) && in.ReadInt32(key.first) && in.ReadInt32(key.second) &&
              in.ReadInt32(number)))
            return false;
        mCells.insert_or_assign(key, number);
    }
    return true;
}

void TernTextModel::TextModelData::SetStoryNumber(int32_t number)
{
    mStoryNumber = number;
    mDirty = true;
}

int32_t TernTextModel::TextModelData::GetCellNumber(const GridAddressKey& key) const
{
    auto it = mCells.find(key);
    return it == mCells.end() ? 0 : it->second;
}

void TernTextModel::TextModelData::SetCellNumber(int32_t table, int32_t first, int32_t second, int32_t number)
{
    mCells.insert_or_assign(GridAddressKey{table, first, second}, number);
    mDirty = true;
}

int32_t TernTextModel::TakeNumber() const
{
    host::Database* db = mStory.GetDataBase();
    if (!db || !host::GetDocument(db))
        return 0;
    // The reference acquired here is given back by Release once the number has been drawn.
    OvKdDocData* record = OvKdDocData::Acquire(host::UIDRef(db, db->GetRootUID()));
    if (!record)
        return 0;
    const int32_t number = record->NextCellNumber();
    record->Release();
    return number;
}

int32_t TernTextModel::GetCellId(uint32_t table, uint32_t first, uint32_t second)
{
    TextModelData data(mStory);
    // The casts keep different addresses different: 4294967295 becomes -1, which only changes
    // where the key sorts.
    const TextModelData::GridAddressKey key{static_cast<int32_t>(table), static_cast<int32_t>(first),
                                            static_cast<int32_t>(second)};
    if (int32_t current = data.GetCellNumber(key))
        return current;
    // A story outside any document gets 1 for this request; nothing is stored, so that a
    // number taken later from its document is not shadowed.
    const int32_t number = TakeNumber();
    if (number == 0)
        return 1;
    data.SetCellNumber(key.table, key.first, key.second, number);
    return number;
}

int32_t TernTextModel::GetStoryId()
{
    TextModelData data(mStory);
    if (int32_t current = data.GetStoryNumber())
        return current;
    const int32_t number = TakeNumber();
    // As in GetCellId, the fallback 1 is not stored, so the next request tries for a real number
    // again.
    if (number == 0)
        return 1;
    data.SetStoryNumber(number);
    return number;
}

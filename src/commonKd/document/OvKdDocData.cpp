/*
 * Loads, changes and stores the record of one document. The constructor reads the black-box entry,
 * the changing methods work on the fields in memory and set mDirty, and Save or the destructor
 * writes the record back. Beside the EI table runs an index from original id to EI ids, which has
 * to be updated with each change to the table. Read accepts older layouts by stopping where they
 * end, whereas Write has a single layout.
 */
#include "document/OvKdDocData.h"

#include "document/ITernModelUtils.h"
#include "document/OvDocBlackBoxSerializer.h"
#include "TernIDs.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kMarker = 1;

host::InterfacePtr<ITernModelUtils> SessionModelUtils()
{
    host::HostObject* workspace = host::Session::CurrentWorkspace();
    return host::InterfacePtr<ITernModelUtils>(workspace);
}

// One more than v, without overflowing.
int32_t Successor(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

} // namespace

OvKdDocData* OvKdDocData::Acquire(const host::UIDRef& document)
{
    if (document.IsNull())
        return nullptr;
    host::InterfacePtr<ITernModelUtils> utils = SessionModelUtils();
    return utils ? utils->GetDocData(document) : nullptr;
}

void OvKdDocData::Release()
{
    if (--mReferences > 0)
        return;
    // The cache forgets the record before it is deleted, so that it cannot hand out a dangling
    // pointer. The delete then runs the destructor, which may still save.
    if (host::InterfacePtr<ITernModelUtils> utils = SessionModelUtils())
        utils->RemoveDocData(this);
    delete this;
}

OvKdDocData::OvKdDocData(const host::UIDRef& document) : mDocument(document)
{
    OvDocBlackBoxSerializer in(document, false, kMarker, tern::kOvKdDocDataBlackBoxKey);
    if (in.IsValid())
        (void)Read(in); // a damaged record keeps the fields read so far
}

OvKdDocData::~OvKdDocData()
{
    if (!mDiscarded)
        Save();
}

void OvKdDocData::Save()
{
    // The inner scope matters: `out` stores its block when it is destroyed at the closing brace.
    if (mDirty && !mDocument.IsNull()) {
        OvDocBlackBoxSerializer out(mDocument, true, kMarker, tern::kOvKdDocDataBlackBoxKey);
        (void)Write(out); // memory writes; the block is stored when `out` goes
    }
    mDirty = false;
}

// Leaves mDirty alone, so an explicit Save can still store the record again; only the automatic
// writes on destruction and detaching are stopped.
void OvKdDocData::Discard()
{
    if (!mDocument.IsNull())
        OvDocBlackBoxSerializer(mDocument, false, kMarker, tern::kOvKdDocDataBlackBoxKey).Erase();
    mDiscarded = true;
}

void OvKdDocData::DetachFromDocument()
{
    // Saving has to come first, because Save needs the document reference that is cleared next.
    if (!mDiscarded)
        Save();
    mDocument = host::UIDRef();
    mDirty = false;
}

// The field order is the stored format and must match Read. Each table is preceded by its entry
// count.
bool OvKdDocData::Write(OvSerializer& out)
{
    if (!(out.WriteUInt32(kVersion) && out.WriteInt32(mDocumentId) && out.WriteInt32(mKind) &&
          out.WriteBool(mReadOnly) && out.WriteInt32(mLastBoxId)))
        return false;
    for (bool f : mFlags)
        if (!out.WriteBool(f))
            return false;
    if (!(out.WriteInt32(mDocumentVersion) && out.WriteUInt32(static_cast<uint32_t>(mEis.size()))))
        return false;
    for (auto& [id, ei] : mEis)
        if (!ei.Write(out))
            return false;
    if (!(out.WriteInt32(mStylesValue1) && out.WriteInt32(mStylesValue2) && out.WriteWString(mText) &&
          out.WriteInt32(mServerRef) && out.WriteInt32(mNextCellNumber) &&
          out.WriteUInt32(static_cast<uint32_t>(mPreviews.size()))))
        return false;
    for (auto& [id, preview] : mPreviews)
        if (!preview.Write(out))
            return false;
    return out.WriteInt32(mServerFlag);
}

// The version decides where reading ends: 1 and 2 stop after mServerRef, 3 after mNextCellNumber,
// 4 and 5 after the previews, and later ones go on to mServerFlag. Fields that a version lacks
// keep their present values.
bool OvKdDocData::Read(OvSerializer& in)
{
    uint32_t version = 0;
    if (!(in.ReadUInt32(version) && in.ReadInt32(mDocumentId) && in.ReadInt32(mKind) && in.ReadBool(mReadOnly) &&
          in.ReadInt32(mLastBoxId)))
        return false;
    for (bool& f : mFlags)
        if (!in.ReadBool(f))
            return false;
    if (!in.ReadInt32(mDocumentVersion))
        return false;

    mEis.clear();
    uint32_t count = 0;
    bool entriesRead = in.ReadUInt32(count);
    // A count larger than the stored data does no harm to the loop, which ends at the first entry
    // that fails to read.
    for (uint32_t i = 0; entriesRead && i < count; ++i) {
        OvDocEiInfo ei;
        entriesRead = ei.Read(in);
        if (entriesRead)
            mEis.insert_or_assign(ei.GetEiId(), ei);
    }
    // Version 1 entries are still read before being dropped, since the fields behind them can only
    // be reached by passing over them.
    if (version == 1)
        mEis.clear(); // the entries of version 1 are not kept
    // Runs even after a failed entry, so that the index matches the entries kept so far.
    RebuildOriginalIndex();
    if (!entriesRead)
        return false;

    if (!(in.ReadInt32(mStylesValue1) && in.ReadInt32(mStylesValue2) && in.ReadWString(mText) &&
          in.ReadInt32(mServerRef)))
        return false;
    if (version <= 2)
        return true;
    if (!in.ReadInt32(mNextCellNumber))
        return false;
    if (version == 3)
        return true;

    mPreviews.clear();
    if (!in.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        OvDocTablePreviewInfo preview;
        if (!preview.Read(in))
            return false;
        mPreviews.insert_or_assign(preview.GetId(), preview);
    }
    if (version <= 5)
        return true;
    return in.ReadInt32(mServerFlag);
}

// The first id of a new record is 1. The successor wraps in unsigned arithmetic, so it always
// differs from the old value and the record becomes dirty.
int32_t OvKdDocData::NextBoxId()
{
    SetChanged(mLastBoxId, Successor(mLastBoxId));
    return mLastBoxId;
}

int32_t OvKdDocData::NextCellNumber()
{
    // A counter of 0 means none handed out: the call returns 1 and leaves 2, and the next call
    // returns 2 and leaves 3.
    const int32_t number = mNextCellNumber == 0 ? 1 : mNextCellNumber;
    SetChanged(mNextCellNumber, std::max(mNextCellNumber, Successor(number)));
    return number;
}

// Changes made through the returned pointer do not set mDirty; StoreEi does.
OvDocEiInfo* OvKdDocData::FindEi(int32_t eiId)
{
    auto it = mEis.find(eiId);
    return it == mEis.end() ? nullptr : &it->second;
}

const OvDocEiInfo* OvKdDocData::FindEi(int32_t eiId) const
{
    auto it = mEis.find(eiId);
    return it == mEis.end() ? nullptr : &it->second;
}

OvDocEiInfo* OvKdDocData::FindEiByOriginalId(int32_t originalId)
{
    // Casting const away is valid here because this overload runs on a non-const record.
    return const_cast<OvDocEiInfo*>(std::as_const(*this).FindEiByOriginalId(originalId));
}

const OvDocEiInfo* OvKdDocData::FindEiByOriginalId(int32_t originalId) const
{
    auto it = mByOriginal.find(originalId);
    // The set is sorted, so its first element is the smallest EI id.
    return it == mByOriginal.end() || it->second.empty() ? nullptr : FindEi(*it->second.begin());
}

// Looks up by the entry's current original id, so call it before that id is overwritten or the
// entry erased. A set left empty is removed with its key.
void OvKdDocData::UnindexOriginal(const OvDocEiInfo& ei)
{
    auto it = mByOriginal.find(ei.GetOriginalId());
    if (it == mByOriginal.end())
        return;
    it->second.erase(ei.GetEiId());
    if (it->second.empty())
        mByOriginal.erase(it);
}

void OvKdDocData::RebuildOriginalIndex()
{
    mByOriginal.clear();
    for (auto& [id, ei] : mEis)
        IndexOriginal(ei);
}

void OvKdDocData::StoreEi(const OvDocEiInfo& ei)
{
    // The old original id must leave the index first. If entry 7 changes from original id 3 to 5,
    // 7 is taken out of the set for 3 and then added to the set for 5.
    if (const OvDocEiInfo* old = FindEi(ei.GetEiId()))
        UnindexOriginal(*old);
    mEis.insert_or_assign(ei.GetEiId(), ei);
    IndexOriginal(ei);
    mDirty = true;
}

// An unknown id changes nothing and does not mark the record dirty.
void OvKdDocData::RemoveEi(int32_t eiId)
{
    auto it = mEis.find(eiId);
    if (it == mEis.end())
        return;
    UnindexOriginal(it->second);
    mEis.erase(it);
    mDirty = true;
}

void OvKdDocData::ClearEiTable()
{
    mEis.clear();
    mByOriginal.clear();
    mDirty = true;
}

// Entries of status 0 or 1 keep their page id but still lose the in-layout flag. Original ids are
// not touched, so the index stays valid.
void OvKdDocData::ResetEiLayoutState()
{
    for (auto& [id, ei] : mEis) {
        if (ei.GetStatus() != 0 && ei.GetStatus() != 1)
            ei.SetPageId(0);
        ei.SetInLayout(false);
    }
    mDirty = true;
}

// Adds to `out` without clearing it, as the other Collect methods do, so results of several calls
// can be merged.
void OvKdDocData::CollectEiIds(std::set<int32_t>& out) const
{
    for (auto& [id, ei] : mEis)
        out.insert(id);
}

void OvKdDocData::CollectContentCheckedOutEiIds(std::set<int32_t>& out) const
{
    for (auto& [id, ei] : mEis)
        if (ei.IsContentCheckedOut())
            out.insert(id);
}

void OvKdDocData::CollectLayoutCheckedOutEiIds(std::set<int32_t>& out) const
{
    for (auto& [id, ei] : mEis)
        if (ei.IsLayoutCheckedOut())
            out.insert(id);
}

// An entry with both layout and content checked out counts once.
int32_t OvKdDocData::CountEisInUse() const
{
    return static_cast<int32_t>(std::count_if(mEis.begin(), mEis.end(), [](auto& e) { return InUse(e.second); }));
}

void OvKdDocData::CollectEisOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& out, bool inUseOnly) const
{
    for (auto& [id, ei] : mEis)
        if (pageIds.count(ei.GetPageId()) && (!inUseOnly || InUse(ei)))
            out.insert(id);
}

void OvKdDocData::SetTablePreview(const host::UIDRef& object, const std::wstring& fileName, int32_t objectId,
                                  int32_t objectType)
{
    // operator[] creates a default entry for a new UID; all four fields are then set, so nothing
    // of an earlier preview remains.
    OvDocTablePreviewInfo& preview = mPreviews[static_cast<int32_t>(object.GetUID())];
    preview.SetId(static_cast<int32_t>(object.GetUID()));
    preview.SetFileName(fileName);
    preview.SetObjectId(objectId);
    preview.SetObjectType(objectType);
    mDirty = true;
}

// Marks the record dirty even when no preview has this id, unlike RemoveEi.
void OvKdDocData::RemoveTablePreview(int32_t id)
{
    mPreviews.erase(id);
    mDirty = true;
}

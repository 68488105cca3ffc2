// The system's record of one document: which server document it is, its version and
// kind, the counters of box ids and table-cell numbers, the EI table and the table
// previews. Kept in the document's black-box data under tern::kOvKdDocDataBlackBoxKey
// as {int32 marker 1, int32 payload length, payload}; always written as version 6.
//
// One record per open document, cached by TernCore's model utilities (ITernModelUtils
// on the session workspace) and shared by reference count: Acquire hands out a
// reference, Release gives it back; the last Release drops the record from the cache
// and deletes it, which writes it when it is dirty and not discarded. The document's
// close drops the record from the cache and writes it likewise; a holder that outlives
// the document keeps its values, and nothing is written any more.
//
// Changing operations only mark the record dirty; Save writes it. Main thread only.
#pragma once
#include "document/OvDocEiInfo.h"
#include "document/OvDocTablePreviewInfo.h"
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class OvKdDocData : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 6;
    using EiTable = std::map<int32_t, OvDocEiInfo>;
    using TablePreviews = std::map<int32_t, OvDocTablePreviewInfo>;

    // The cached record of `document` with one more reference (created and loaded on
    // first use); null for a null reference or without model utilities on the session.
    [[nodiscard]] static OvKdDocData* Acquire(const host::UIDRef& document);
    // Gives back one reference; the last one forgets the cached record and deletes it.
    void Release();

    // For the model utilities' cache only: a record with one reference, loaded from the
    // document's black box (defaults, not dirty, when it holds no entry).
    explicit OvKdDocData(const host::UIDRef& document);
    // Writes the record when dirty and not discarded.
    ~OvKdDocData() override;
    OvKdDocData(const OvKdDocData&) = delete;
    OvKdDocData& operator=(const OvKdDocData&) = delete;
    void AddReference() { ++mReferences; }
    int32_t GetReferenceCount() const { return mReferences; }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Loads up to the first failing field; the fields after it keep their values.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // Writes the record when dirty (even after Discard); clears the dirty flag in every case.
    // Nothing once detached from its document.
    void Save();
    // Removes the stored record; this object is then never written back on its own.
    void Discard();
    // For the model utilities' cache, when the document closes: writes the record when dirty
    // and not discarded, then holds a null document reference; Save and Discard then write
    // nothing.
    void DetachFromDocument();
    bool IsDirty() const { return mDirty; }
    bool IsDiscarded() const { return mDiscarded; }
    const host::UIDRef& GetDocument() const { return mDocument; }

    // Setters that mark the record dirty only when the value changes.
    int32_t GetDocumentId() const { return mDocumentId; }
    void SetDocumentId(int32_t v) { SetChanged(mDocumentId, v); }
    int32_t GetKind() const { return mKind; }
    void SetKind(int32_t v) { SetChanged(mKind, v); }
    int32_t GetDocumentVersion() const { return mDocumentVersion; }
    void SetDocumentVersion(int32_t v) { SetChanged(mDocumentVersion, v); }
    int32_t GetNextCellNumber() const { return mNextCellNumber; }
    void SetNextCellNumber(int32_t v) { SetChanged(mNextCellNumber, v); }
    // Setters that always mark the record dirty.
    int32_t GetStylesValue1() const { return mStylesValue1; }
    void SetStylesValue1(int32_t v) { SetAlways(mStylesValue1, v); }
    int32_t GetStylesValue2() const { return mStylesValue2; }
    void SetStylesValue2(int32_t v) { SetAlways(mStylesValue2, v); }
    // The styles text.
    const std::wstring& GetText() const { return mText; }
    void SetText(const std::wstring& v) { SetAlways(mText, v); }
    int32_t GetServerRef() const { return mServerRef; }
    void SetServerRef(int32_t v) { SetAlways(mServerRef, v); }
    int32_t GetServerFlag() const { return mServerFlag; }
    void SetServerFlag(int32_t v) { SetAlways(mServerFlag, v); }
    // Opened read-only or as a version; never marks the record dirty.
    bool IsReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool v) { mReadOnly = v; }
    // The four stored flags, 1 to 4 (false for any other index).
    bool GetFlag(int index) const { return index >= 1 && index <= 4 ? mFlags[index - 1] : false; }

    int32_t GetLastBoxId() const { return mLastBoxId; }
    // The last box id plus one, kept as the last box id.
    int32_t NextBoxId();
    // The next table-cell number (1 when none was handed out); the counter then stands
    // above it.
    int32_t NextCellNumber();

    // The EI table, in ascending EI id order. An entry's original id changes only through
    // StoreEi: FindEiByOriginalId reads an index that StoreEi, RemoveEi, ClearEiTable and
    // Read keep, so a pointer handed out here never changes it.
    const EiTable& GetEiTable() const { return mEis; }
    OvDocEiInfo* FindEi(int32_t eiId);
    const OvDocEiInfo* FindEi(int32_t eiId) const;
    bool HasEi(int32_t eiId) const { return mEis.count(eiId) != 0; }
    // The entry of smallest EI id whose original id is `originalId`.
    OvDocEiInfo* FindEiByOriginalId(int32_t originalId);
    const OvDocEiInfo* FindEiByOriginalId(int32_t originalId) const;
    // Replaces every field of the entry with the same EI id, or inserts a copy.
    void StoreEi(const OvDocEiInfo& ei);
    void RemoveEi(int32_t eiId);
    void ClearEiTable();
    // Page id 0 for every entry whose status is neither 0 nor 1; no entry in layout.
    void ResetEiLayoutState();
    void CollectEiIds(std::set<int32_t>& out) const;
    void CollectContentCheckedOutEiIds(std::set<int32_t>& out) const;
    void CollectLayoutCheckedOutEiIds(std::set<int32_t>& out) const;
    // Entries whose layout or content is checked out.
    int32_t CountEisInUse() const;
    // EI ids of the entries placed on one of `pageIds`; with `inUseOnly`, only of those
    // whose layout or content is checked out.
    void CollectEisOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& out, bool inUseOnly) const;

    // The table previews, in ascending id order.
    const TablePreviews& GetTablePreviews() const { return mPreviews; }
    // Makes the preview of `object` (id = its UID), inserting or overwriting it.
    void SetTablePreview(const host::UIDRef& object, const std::wstring& fileName, int32_t objectId,
                         int32_t objectType);
    void RemoveTablePreview(int32_t id);

private:
    template <class T>
    void SetChanged(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        mDirty = true;
    }
    template <class T>
    void SetAlways(T& field, const T& value)
    {
        field = value;
        mDirty = true;
    }
    static bool InUse(const OvDocEiInfo& ei) { return ei.IsLayoutCheckedOut() || ei.IsContentCheckedOut(); }
    void IndexOriginal(const OvDocEiInfo& ei) { mByOriginal[ei.GetOriginalId()].insert(ei.GetEiId()); }
    void UnindexOriginal(const OvDocEiInfo& ei);
    void RebuildOriginalIndex();

    int32_t mDocumentId = 0;
    int32_t mKind = 0;
    bool mReadOnly = false;
    int32_t mLastBoxId = 0;
    int32_t mNextCellNumber = 0;
    std::array<bool, 4> mFlags{};
    int32_t mDocumentVersion = 0;
    host::UIDRef mDocument;
    bool mDirty = false;
    bool mDiscarded = false;
    EiTable mEis;
    // Original id -> the EI ids of the entries carrying it.
    std::map<int32_t, std::set<int32_t>> mByOriginal;
    int32_t mStylesValue1 = 0;
    int32_t mStylesValue2 = 0;
    std::wstring mText;
    int32_t mServerRef = 0;
    int32_t mReferences = 1;
    TablePreviews mPreviews;
    int32_t mServerFlag = 0;
};

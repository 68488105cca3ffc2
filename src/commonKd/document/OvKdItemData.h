// The record the system keeps on each page item it tracks. Loaded by the constructor
// (defaults when the block is missing; the fields read so far when it is cut short),
// saved by the destructor only when a setter changed a value, never after Erase.
// Always written as version 7.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <array>
#include <cstdint>
#include <string>

class OvKdItemData : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 7;

    explicit OvKdItemData(const host::UIDRef& item);
    ~OvKdItemData() override;
    OvKdItemData(const OvKdItemData&) = delete;
    OvKdItemData& operator=(const OvKdItemData&) = delete;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    int32_t GetType() const { return mType; }
    void SetType(int32_t v) { Set(mType, v); }
    int32_t GetItemId() const { return mItemId; }
    void SetItemId(int32_t v) { Set(mItemId, v); }
    bool IsTemplate() const { return mIsTemplate; }
    void SetIsTemplate(bool v) { Set(mIsTemplate, v); }
    int32_t GetBoxId() const { return mBoxId; }
    void SetBoxId(int32_t v) { Set(mBoxId, v); }
    int32_t GetEiId() const { return mEiId; }
    void SetEiId(int32_t v) { Set(mEiId, v); }
    bool IsAutomaticEi() const { return mAutomaticEi; }
    // The third of the four flags after the item id, and the int after the second text.
    bool GetFlag6() const { return mFlag6; }
    int32_t GetValue16() const { return mValue16; }
    int32_t GetTagObjectType() const { return mTagObjectType; }
    void SetTagObjectType(int32_t v) { Set(mTagObjectType, v); }
    int32_t GetTagObjectId() const { return mTagObjectId; }
    void SetTagObjectId(int32_t v) { Set(mTagObjectId, v); }
    int32_t GetTagIndex() const { return mTagIndex; }
    void SetTagIndex(int32_t v) { Set(mTagIndex, v); }
    const std::wstring& GetTagName() const { return mTagName; }
    void SetTagName(const std::wstring& v) { Set(mTagName, v); }
    bool HasPreview() const { return mHasPreview; }
    void SetHasPreview(bool v) { Set(mHasPreview, v); }
    const std::wstring& GetPreviewName() const { return mPreviewName; }
    void SetPreviewName(const std::wstring& v) { Set(mPreviewName, v); }
    bool IsPreviewPending() const { return mPreviewPending; }
    void SetPreviewPending(bool v) { Set(mPreviewPending, v); }
    int32_t GetBinaryId() const { return mBinaryId; }
    void SetBinaryId(int32_t v) { Set(mBinaryId, v); }
    // 36 characters, 8-4-4-4-12 lower-case hexadecimal digits; empty when none.
    const std::wstring& GetUuid() const { return mUuid; }
    bool IsUuidEmpty() const { return mUuid.empty(); }
    // Always marks the record changed, even when the text stays the same.
    void SetUuid(const std::array<uint8_t, 16>& bytes);
    int32_t GetEiType() const { return mEiType; }
    void SetEiType(int32_t v) { Set(mEiType, v); }
    int32_t GetDocumentId() const { return mDocumentId; }
    void SetDocumentId(int32_t v) { Set(mDocumentId, v); }
    int32_t GetAutotagId() const { return mAutotagId; }
    void SetAutotagId(int32_t v) { Set(mAutotagId, v); }
    int32_t GetVirtualPathId() const { return mVirtualPathId; }
    void SetVirtualPathId(int32_t v) { Set(mVirtualPathId, v); }
    const std::wstring& GetTagRegistration() const { return mTagRegistration; }
    void SetTagRegistration(const std::wstring& v) { Set(mTagRegistration, v); }
    bool IsReplaceTags() const { return mReplaceTags; }
    void SetReplaceTags(bool v) { Set(mReplaceTags, v); }

    // Removes the stored record (both keys); later changes to this object are not saved.
    void Erase();
    bool IsDirty() const { return mDirty; }

private:
    template <class T>
    void Set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        mDirty = true;
    }
    [[nodiscard]] bool ReadCommon(OvSerializer& in);

    host::UIDRef mItem;
    bool mDirty = false;
    bool mErased = false;

    int32_t mType = 0, mItemId = 0;
    bool mIsTemplate = false, mFlag5 = false, mFlag6 = false, mFlag7 = false;
    std::wstring mText8;
    int32_t mValue9 = 0, mBoxId = 0;
    std::array<int32_t, 4> mValues11 = {};
    std::wstring mText15;
    int32_t mValue16 = 0, mEiId = 0;
    bool mAutomaticEi = false;
    int32_t mTagObjectType = 0, mTagObjectId = 0, mTagIndex = 0;
    std::wstring mTagName;
    bool mHasPreview = false;
    std::wstring mPreviewName;
    bool mPreviewPending = false;
    int32_t mBinaryId = 0;
    std::wstring mUuid;
    int32_t mEiType = 0, mDocumentId = 0, mAutotagId = 0, mVirtualPathId = 0;
    std::wstring mTagRegistration;
    bool mReplaceTags = false;
};

// The record kept on each page of a checked-out document, in the page's IOvPageData
// block. Loaded by the constructor, saved by the destructor only when changed, never
// after Erase. Always written as version 2.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <cstdint>

class OvKdPageData : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 2;

    explicit OvKdPageData(const host::UIDRef& page);
    ~OvKdPageData() override;
    OvKdPageData(const OvKdPageData&) = delete;
    OvKdPageData& operator=(const OvKdPageData&) = delete;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    int32_t GetPageId() const { return mPageId; }
    void SetPageId(int32_t v) { Set(mPageId, v); }
    // The page's zero-based position in its document.
    int32_t GetPageNumber() const { return mPageNumber; }
    void SetPageNumber(int32_t v) { Set(mPageNumber, v); }
    int32_t GetOrder() const { return mOrder; }
    void SetOrder(int32_t v) { Set(mOrder, v); }
    int32_t GetExtraEiId() const { return mExtraEiId; }
    void SetExtraEiId(int32_t v) { Set(mExtraEiId, v); }
    // The two values kept as read (0 and 1 for records older than version 2).
    int32_t GetValue6() const { return mValue6; }
    int32_t GetValue7() const { return mValue7; }

    // Leaves the empty header in the page block; later changes are not saved.
    void Erase();
    bool IsDirty() const { return mDirty; }

private:
    void Set(int32_t& field, int32_t value)
    {
        if (field == value)
            return;
        field = value;
        mDirty = true;
    }

    host::UIDRef mPage;
    bool mDirty = false;
    bool mErased = false;
    int32_t mPageId = 0, mPageNumber = 0, mOrder = 0, mExtraEiId = 0;
    int32_t mValue6 = 0, mValue7 = 1;
};

// One entry of a document record's EI table: an editorial item (EI) the document
// contains or once contained. Stored as the ten fields in declaration order; reading
// skips the name, so an entry loaded from a document has an empty name until it is set.
#pragma once
#include "OvSerializer.h"

#include <cstdint>
#include <string>
#include <tuple>

class OvDocEiInfo : public OvSerializable {
public:
    // Every field but the EI id zero, false or empty.
    explicit OvDocEiInfo(int32_t eiId = 0) : mEiId(eiId) {}
    OvDocEiInfo(const OvDocEiInfo&) = default;
    OvDocEiInfo& operator=(const OvDocEiInfo&) = default;
    // Every field equal.
    bool operator==(const OvDocEiInfo& o) const;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    int32_t GetEiId() const { return mEiId; }
    // Copied from the server's EI information; carried, not interpreted.
    bool GetServerFlag() const { return mServerFlag; }
    void SetServerFlag(bool v) { mServerFlag = v; }
    // The EI's boxes may be moved in this document.
    bool IsLayoutCheckedOut() const { return mLayoutCheckedOut; }
    void SetLayoutCheckedOut(bool v) { mLayoutCheckedOut = v; }
    // The EI's content may be edited in this document.
    bool IsContentCheckedOut() const { return mContentCheckedOut; }
    void SetContentCheckedOut(bool v) { mContentCheckedOut = v; }
    // Server id of the page the EI is placed on.
    int32_t GetPageId() const { return mPageId; }
    void SetPageId(int32_t v) { mPageId = v; }
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& v) { mName = v; }
    int32_t GetStatus() const { return mStatus; }
    void SetStatus(int32_t v) { mStatus = v; }
    // Some page item of the document still belongs to the EI.
    bool IsInLayout() const { return mInLayout; }
    void SetInLayout(bool v) { mInLayout = v; }
    // The EI id that the document's page items carry for this EI.
    int32_t GetOriginalId() const { return mOriginalId; }
    void SetOriginalId(int32_t v) { mOriginalId = v; }
    bool IsDetached() const { return mDetached; }
    void SetDetached(bool v) { mDetached = v; }

private:
    auto Fields() const
    {
        return std::tie(mEiId, mServerFlag, mLayoutCheckedOut, mContentCheckedOut, mPageId, mName, mStatus, mInLayout,
                        mOriginalId, mDetached);
    }

    int32_t mEiId;
    bool mServerFlag = false;
    bool mLayoutCheckedOut = false;
    bool mContentCheckedOut = false;
    int32_t mPageId = 0;
    std::wstring mName;
    int32_t mStatus = 0;
    bool mInLayout = false;
    int32_t mOriginalId = 0;
    bool mDetached = false;
};

inline bool OvDocEiInfo::operator==(const OvDocEiInfo& o) const { return Fields() == o.Fields(); }

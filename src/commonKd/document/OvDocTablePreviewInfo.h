// One table preview of a document record: the preview file exported for a table frame
// and the tag of the text that holds the table. Stored as id, file name, object id,
// object type.
#pragma once
#include "OvSerializer.h"

#include <cstdint>
#include <string>
#include <tuple>

class OvDocTablePreviewInfo : public OvSerializable {
public:
    OvDocTablePreviewInfo() = default;
    OvDocTablePreviewInfo(const OvDocTablePreviewInfo&) = default;
    OvDocTablePreviewInfo& operator=(const OvDocTablePreviewInfo&) = default;
    // Every field equal.
    bool operator==(const OvDocTablePreviewInfo& o) const;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // UID of the table's frame; the entry's key.
    int32_t GetId() const { return mId; }
    void SetId(int32_t v) { mId = v; }
    const std::wstring& GetFileName() const { return mFileName; }
    void SetFileName(const std::wstring& v) { mFileName = v; }
    // Tag object id (EI id) and object type of the text that holds the table.
    int32_t GetObjectId() const { return mObjectId; }
    void SetObjectId(int32_t v) { mObjectId = v; }
    int32_t GetObjectType() const { return mObjectType; }
    void SetObjectType(int32_t v) { mObjectType = v; }

private:
    auto Fields() const { return std::tie(mId, mFileName, mObjectId, mObjectType); }

    int32_t mId = 0;
    std::wstring mFileName;
    int32_t mObjectId = 0;
    int32_t mObjectType = 0;
};

inline bool OvDocTablePreviewInfo::operator==(const OvDocTablePreviewInfo& o) const { return Fields() == o.Fields(); }

// The tag of a selected box as the content palette shows it: object type, object id,
// tag index and tag name. Zeros and an empty name until set.
#pragma once
#include <cstdint>
#include <string>

class LxTagCajaInfo {
public:
    LxTagCajaInfo() = default;
    virtual ~LxTagCajaInfo() = default;

    void SetObjectType(int32_t v) { mObjectType = v; }
    void SetObjectId(int32_t v) { mObjectId = v; }
    void SetIndex(int32_t v) { mIndex = v; }
    void SetName(const std::wstring& v) { mName = v; }
    int32_t GetObjectType() const { return mObjectType; }
    int32_t GetObjectId() const { return mObjectId; }
    int32_t GetIndex() const { return mIndex; }
    std::wstring GetName() const { return mName; }

private:
    int32_t mObjectType = 0;
    int32_t mObjectId = 0;
    int32_t mIndex = 0;
    std::wstring mName;
};

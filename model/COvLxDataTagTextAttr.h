// The data-tag text attribute (on kOvLxDataTagTextAttrBoss): the tagged node and object
// of a run of text.
#pragma once
#include "document/IOvLxDataTagTextAttr.h"

class COvLxDataTagTextAttr : public host::CPMUnknown<IOvLxDataTagTextAttr> {
public:
    explicit COvLxDataTagTextAttr(host::HostObject* boss) : CPMUnknown(boss) {}

    std::wstring GetTagName() const override { return mTagName; }
    int32_t GetNodeId() const override { return mNodeId; }
    int32_t GetObjectType() const override { return mObjectType; }
    int32_t GetObjectId() const override { return mObjectId; }
    int32_t GetFourthValue() const override { return mFourthValue; }
    void Set(const std::wstring& tagName, int32_t nodeId, int32_t objectType, int32_t objectId) override;
    bool IsEqual(const IOvLxDataTagTextAttr& other) const override;

    // Stream form (both directions): tag name (host wide string), node id, object type,
    // object id, fourth value (int32 each).
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& stream, host::ImplementationID impl);

private:
    std::wstring mTagName;
    int32_t mNodeId = 0;
    int32_t mObjectType = 0;
    int32_t mObjectId = 0;
    int32_t mFourthValue = 0;
};

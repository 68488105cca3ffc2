// The data-tag text attribute: ties a run of story text to a node of an EI's content.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <string>

class IOvLxDataTagTextAttr : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVLXDATATAGTEXTATTR;

    virtual std::wstring GetTagName() const = 0;
    virtual int32_t GetNodeId() const = 0;
    virtual int32_t GetObjectType() const = 0;
    virtual int32_t GetObjectId() const = 0;
    // Stored and returned; nothing sets it but a stored attribute.
    virtual int32_t GetFourthValue() const = 0;
    // Sets the first four values; the fourth value is kept.
    virtual void Set(const std::wstring& tagName, int32_t nodeId, int32_t objectType, int32_t objectId) = 0;
    // Same node id, object type and object id (the name and the fourth value are not compared).
    virtual bool IsEqual(const IOvLxDataTagTextAttr& other) const = 0;
};

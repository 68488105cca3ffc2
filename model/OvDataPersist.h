// Byte-block persisters: one whole block (header included) per object, saved with the
// document. The persister never looks inside the payload.
//
// OvDataPersist is registered under four implementation IDs, one per block kind
// (spread autotag layer, document autotag record, page autotag record, story text
// model); OvPageDataPersist holds the page record under IOvPageData.
#pragma once
#include "document/IOvDataPersist.h"
#include "document/IOvPageData.h"
#include "OvByteBlock.h"

class OvDataPersist : public host::CPMUnknown<IOvDataPersist> {
public:
    using CPMUnknown::CPMUnknown;
    // Marks the object changed, then replaces the block.
    void SetData(const void* bytes, int32_t length) override;
    int32_t GetData(void* buffer, int32_t capacity) const override { return mBlock.Get(buffer, capacity); }
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl);

private:
    OvByteBlock mBlock;
};

class OvPageDataPersist : public host::CPMUnknown<IOvPageData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetData(const void* bytes, int32_t length) override;
    int32_t GetData(void* buffer, int32_t capacity) const override { return mBlock.Get(buffer, capacity); }
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl);

private:
    OvByteBlock mBlock;
};

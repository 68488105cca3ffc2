// A block held whole by one of TernCore's byte-block interfaces (IOvDataPersist,
// IOvPageData) on a host object. Destruction in write mode replaces the whole block,
// with marker 1, inside one transaction; nothing is stored when the object has no
// database or the interface is missing.
#pragma once
#include "document/OvBlockSerializer.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"

template <class I>
class OvInterfaceBlockSerializer : public OvBlockSerializer {
public:
    ~OvInterfaceBlockSerializer() override
    {
        if (!IsWriting())
            return;
        host::InterfacePtr<I> block(mRef, mIid);
        if (!block)
            return;
        FillHeader(1);
        host::DatabaseTransaction txn(mRef.db);
        block->SetData(Block().data(), static_cast<int32_t>(Block().size()));
    }

protected:
    OvInterfaceBlockSerializer(const host::UIDRef& ref, bool write, host::InterfaceID iid)
        : OvBlockSerializer(write), mRef(ref), mIid(iid)
    {
        if (write || ref.IsNull())
            return;
        host::InterfacePtr<I> block(ref, iid);
        if (!block)
            return;
        Load([&block](void* buffer, int32_t capacity) { return block->GetData(buffer, capacity); });
    }

    // Replaces the block with the empty header {1, 0}, which reads as missing.
    void EraseBlock()
    {
        host::InterfacePtr<I> block(mRef, mIid);
        if (!block)
            return;
        const int32_t empty[2] = {1, 0};
        host::DatabaseTransaction txn(mRef.db);
        block->SetData(empty, sizeof empty);
    }

private:
    host::UIDRef mRef;
    host::InterfaceID mIid;
};

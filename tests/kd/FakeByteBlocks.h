#pragma once
// Test implementations of TernCore's byte-block interfaces, under TernCore's
// implementation IDs and with its stream form: the held block verbatim; on reading,
// a block whose header announces no payload holds nothing.
#include "document/IOvDataPersist.h"
#include "document/IOvPageData.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/TextModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kdtest {

template <class I>
class FakeByteBlock : public host::CPMUnknown<I> {
public:
    using host::CPMUnknown<I>::CPMUnknown;
    void SetData(const void* bytes, int32_t length) override
    {
        this->PreDirty();
        ++writes;
        mBytes.clear();
        if (length > 0)
            mBytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    }
    int32_t GetData(void* buffer, int32_t capacity) const override
    {
        int32_t n = std::min<int32_t>(std::max(capacity, 0), static_cast<int32_t>(mBytes.size()));
        if (n)
            std::memcpy(buffer, mBytes.data(), n);
        return n;
    }
    static void ReadWrite(host::IPMUnknown* p, host::HostStream& s, host::ImplementationID)
    {
        auto* self = static_cast<FakeByteBlock*>(static_cast<I*>(p));
        if (s.IsWriting()) {
            s.Write(self->mBytes.data(), self->mBytes.size());
            return;
        }
        uint8_t header[8];
        if (s.Read(header, 8) != 8)
            return;
        self->mBytes.clear();
        int32_t payload = 0;
        std::memcpy(&payload, header + 4, 4);
        if (payload <= 0 || static_cast<size_t>(payload) > s.Remaining())
            return;
        self->mBytes.assign(header, header + 8);
        self->mBytes.resize(8 + static_cast<size_t>(payload));
        s.ReadExact(self->mBytes.data() + 8, static_cast<size_t>(payload));
    }

    int writes = 0; // SetData calls since the block was made

private:
    std::vector<uint8_t> mBytes;
};

template <class I>
host::ImplementationEntry BlockEntry(uint32_t id)
{
    using F = FakeByteBlock<I>;
    return {host::ImplementationID(id),
            [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new F(b)); },
            [](host::IPMUnknown* p) { delete static_cast<F*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(F); },
            &F::ReadWrite,
            host::PluginID()};
}

// The page block (0xC1A07) on pages and the text model block (0xC1AA2) on stories and
// documents, registered once per process.
inline void RegisterFakeByteBlocks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& om = host::GetObjectModel();
    (void)om.RegisterImplementation(BlockEntry<IOvPageData>(tern::kTernCorePrefix + 0x07));
    (void)om.RegisterImplementation(BlockEntry<IOvDataPersist>(tern::kTernCorePrefix + 0xA2));
    (void)om.RegisterAddIn({host::kPageBoss, {{tern::IID_IOVPAGEDATA, host::ImplementationID(tern::kTernCorePrefix + 0x07)}}});
    (void)om.RegisterAddIn(
        {host::kDocBoss, {{tern::IID_ITERNTEXTMODELBLACKBOX, host::ImplementationID(tern::kTernCorePrefix + 0xA2)}}});
    (void)om.RegisterAddIn({host::kTextStoryBoss,
                            {{tern::IID_ITERNTEXTMODELBLACKBOX, host::ImplementationID(tern::kTernCorePrefix + 0xA2)}}});
}

// The fake block of interface `iid` on `ref` (no reference kept); null when none.
template <class I>
FakeByteBlock<I>* FakeBlockOf(const host::UIDRef& ref, host::InterfaceID iid)
{
    host::InterfacePtr<I> ptr(ref, iid);
    return static_cast<FakeByteBlock<I>*>(ptr.get());
}

} // namespace kdtest

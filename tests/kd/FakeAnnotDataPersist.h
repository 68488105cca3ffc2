#pragma once
// Test implementation of TernCore's annotation holder on spreads: a layer in memory,
// never saved; counts the changes it is told of.
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/ObjectModel.h"

namespace kdtest {

class FakeAnnotDataPersist : public host::CPMUnknown<IOvAnnotDataPersist> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF7A;

    OvAnnotLayer* GetLayer() override { return &layer; }
    void Dirty() override { ++dirty; }

    OvAnnotLayer layer{this};
    int dirty = 0;
};

// Registers the fake on spreads, once per process.
inline void RegisterFakeAnnotDataPersist()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeAnnotDataPersist::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<IOvAnnotDataPersist*>(new FakeAnnotDataPersist(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeAnnotDataPersist*>(static_cast<IOvAnnotDataPersist*>(p)); },
         nullptr, nullptr, PluginID()});
    (void)om.RegisterAddIn({kSpreadBoss, {{tern::IID_IOVANNOTDATAPERSIST, impl}}});
}

} // namespace kdtest

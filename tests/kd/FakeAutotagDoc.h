#pragma once
// Test implementation of a document's autotag data: counts the reloads.
#include "annotations/ITernAutotagDoc.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/ObjectModel.h"

namespace kdtest {

class FakeAutotagDoc : public host::CPMUnknown<ITernAutotagDoc> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernDeskPrefix + 0xF41;

    void Reload() override { ++reloads; }

    int reloads = 0;
};

// Registers the fake on documents, once per process.
inline void RegisterFakeAutotagDoc()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeAutotagDoc::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernAutotagDoc*>(new FakeAutotagDoc(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeAutotagDoc*>(static_cast<ITernAutotagDoc*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kDocBoss, {{tern::IID_ITERNAUTOTAGDOC, impl}}});
}

} // namespace kdtest

/*
 * Gives each document an ITernAutotagDoc object whose only state is a counter, so that code under
 * test can call the service while a test reads reloads to learn how often ResetAutotagEis ran.
 */
#pragma once
// Test implementation of a document's autotag service: counts the resets of its EIs.
#include "annotations/ITernAutotagDoc.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/ObjectModel.h"

namespace kdtest {

class FakeAutotagDoc : public host::CPMUnknown<ITernAutotagDoc> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernDeskPrefix + 0xF41;

    void DeselectAll() override {}
    bool Save() override { return false; }
    bool Load() override { return false; }
    std::wstring GetFilePath() override { return {}; }
    void DeleteSelected() override {}
    void GetSelectedShapes(std::vector<TernAutotagShape*>&) override {}
    bool CanModifySelection() override { return true; }
    void InvalidateShape(TernAutotagShape*) override {}
    uint32_t NextRegionId() override { return 0; }
    void ResetAutotagEis() override { ++reloads; }

    // Nothing here sets it back to zero, so a test that uses the same object twice compares
    // against the earlier value.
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
    // The create and delete functions below both cast through ITernAutotagDoc, so the pointer
    // converts back to the object that was made.
    const ImplementationID impl(FakeAutotagDoc::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernAutotagDoc*>(new FakeAutotagDoc(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeAutotagDoc*>(static_cast<ITernAutotagDoc*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kDocBoss, {{tern::IID_ITERNAUTOTAGDOC, impl}}});
}

} // namespace kdtest

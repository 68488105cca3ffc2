/*
 * Holds three page flags in plain members that start as false and change only through their
 * setters. Unlike the document fake it keeps no static copies, so the values are gone once the
 * object is. The register function adds the class to the page boss, with a factory that builds it
 * for its boss object and a deleter that destroys it through the same chain of casts.
 */
#pragma once
// Test implementation of TernCore's transient page flags on pages: plain fields, never
// saved.
#include "document/IOvTransPageData.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/ObjectModel.h"

namespace kdtest {

class FakeTransPageData : public host::CPMUnknown<IOvTransPageData> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF3B;

    void SetTemplateTagsApplied(bool on) override { templateTags = on; }
    bool GetTemplateTagsApplied() const override { return templateTags; }
    void SetTemplateApplied(bool on) override { templateApplied = on; }
    bool GetTemplateApplied() const override { return templateApplied; }
    void SetAdsPlaced(bool on) override { adsPlaced = on; }
    bool GetAdsPlaced() const override { return adsPlaced; }

    bool templateTags = false, templateApplied = false, adsPlaced = false;
};

// Registers the fake on pages, once per process.
inline void RegisterFakeTransPageData()
{
    // Later calls return at once, so the registration can be asked for by several fixtures in one
    // process.
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeTransPageData::kImplementation);
    // As the deleter receives only an IPMUnknown pointer, it has to step down through
    // IOvTransPageData, the interface the factory returned, before it can destroy the full class.
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<IOvTransPageData*>(new FakeTransPageData(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeTransPageData*>(static_cast<IOvTransPageData*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kPageBoss, {{tern::IID_IOVTRANSPAGEDATA, impl}}});
}

} // namespace kdtest

// The autotag select tracker (implementation 0x18627D): the layer's select tracker
// (OvSelectTracker) over the autotag layer. Every region may be moved (regions belong to
// no user); the layer is written to the spread's block after each change of its shape
// list (when a move begins and at the commit); the autotag palette, when open, shows the
// layer's selection.
#pragma once
#include "OvSelectTracker.h"
#include "TernAutotagSelectShape.h"
#include "TernAutotagTracker.h"

namespace tern {
// The handles of a region hit: none, and the body (a move).
constexpr int32_t kRegionNoHandle = 0;
constexpr int32_t kRegionBodyHandle = 9;
} // namespace tern

class TernAutotagSelectTracker
    : public OvSelectTracker<TernAutotagTracker, TernAutotagLayer, TernAutotagShape, TernAutotagSelectShape,
                             tern::kRegionNoHandle, tern::kRegionBodyHandle> {
public:
    explicit TernAutotagSelectTracker(host::HostObject* boss);
    ~TernAutotagSelectTracker() override;

protected:
    TernAutotagShape* FindHit(TernAutotagLayer& layer, double x, double y, int32_t& handle) const override;
    bool CanModify(TernAutotagShape&) const override { return true; }
    void ChangeLayer(TernAutotagLayer& layer, const std::function<void()>& change) override;
    void ShowSelection(TernAutotagLayer& layer) override;
};

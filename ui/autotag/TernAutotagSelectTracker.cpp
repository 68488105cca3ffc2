/*
 * Adapts the shared select tracker to autotag layers by supplying the hit test, the saving of
 * changes and the palette update.
 */
#include "TernAutotagSelectTracker.h"
#include "TernAutotagPalette.h"

#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSelectTracker, host::ITracker, tern::kTernAutotagSelectTrackerImpl);

TernAutotagSelectTracker::TernAutotagSelectTracker(host::HostObject* boss) : OvSelectTracker(boss) {}

TernAutotagSelectTracker::~TernAutotagSelectTracker() = default;

TernAutotagShape* TernAutotagSelectTracker::FindHit(TernAutotagLayer& layer, double x, double y,
                                                    int32_t& handle) const
{
    std::vector<TernAutotagShape*> shapes;
    layer.GetShapes(shapes);
    // Searches from the end of the list, so where regions overlap the later one is hit.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        int32_t h = tern::kRegionNoHandle;
        if ((*it)->HitTest(x, y, h)) {
            handle = h;
            return *it;
        }
    }
    handle = tern::kRegionNoHandle;
    return nullptr;
}

void TernAutotagSelectTracker::ChangeLayer(TernAutotagLayer& layer, const std::function<void()>& change)
{
    // The change has to come first, because SaveLayer writes the layer as it then stands.
    change();
    SaveLayer(layer);
}

void TernAutotagSelectTracker::ShowSelection(TernAutotagLayer& layer)
{
    // Passes the layer itself; the palette reads the selected regions from it.
    if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
        palette->RegionSelectionChanged(&layer);
}

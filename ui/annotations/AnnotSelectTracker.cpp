/*
 * Supplies the steps that the shared select tracker leaves to its layer type: hit testing, the
 * right to modify, the wrapping of a change, the end of a drag and the display of the selection.
 * It adds no state of its own and takes the database from the base's spread.
 */
#include "AnnotSelectTracker.h"
#include "TernAnnotPanel.h"

#include "OvAnnotOwnership.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"
#include "core/DatabaseTransaction.h"

OV_REGISTER_IMPLEMENTATION(AnnotSelectTracker, host::ITracker, tern::kAnnotSelectTrackerImpl);

AnnotSelectTracker::AnnotSelectTracker(host::HostObject* boss) : OvSelectTracker(boss) {}

AnnotSelectTracker::~AnnotSelectTracker() = default;

OvAnnotShape* AnnotSelectTracker::FindHit(OvAnnotLayer& layer, double x, double y, int32_t& handle) const
{
    return layer.FindShapeAt(x, y, handle);
}

bool AnnotSelectTracker::CanModify(OvAnnotShape& shape) const { return CanUserModify(shape); }

void AnnotSelectTracker::ChangeLayer(OvAnnotLayer&, const std::function<void()>& change)
{
    // The transaction object lives until change() has returned, so everything the callback does
    // falls inside it.
    host::DatabaseTransaction txn(fSpread.db);
    change();
}

void AnnotSelectTracker::DragEnded(const std::vector<OvAnnotShape*>& shapes)
{
    for (OvAnnotShape* shape : shapes)
        shape->Touch();
}

void AnnotSelectTracker::ShowSelection(OvAnnotLayer& layer)
{
    if (TernAnnotPanel* panel = TernAnnotPanel::GetInstance())
        panel->SetSelection(layer.GetSelection(), false);
}

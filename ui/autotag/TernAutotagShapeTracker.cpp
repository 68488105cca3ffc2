/*
 * Builds one region while the mouse is dragged and hands it to the spread's layer at the end.
 * SizeRegion creates it on the first call and afterwards only moves and resizes it, Finish
 * discards it after a plain click, and CommitShapes transfers it. Until then mRegion owns the
 * region and mFeedback merely points to it.
 */
#include "TernAutotagShapeTracker.h"
#include "TernAutotagPalette.h"

#include "OvImplementationFactory.h"
#include "OvOverlaySpan.h"
#include "OvOverlayToolIDs.h"
#include "annotations/ITernAutotagDoc.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "ui/ToolBox.h"

#include <algorithm>

OV_REGISTER_IMPLEMENTATION(TernAutotagShapeTracker, host::ITracker, tern::kTernAutotagShapeTrackerImpl);

TernAutotagShapeTracker::TernAutotagShapeTracker(host::HostObject* boss) : OvCreationTracker(boss) {}

TernAutotagShapeTracker::~TernAutotagShapeTracker() = default;

void TernAutotagShapeTracker::SizeRegion(host::PMPoint a, host::PMPoint b)
{
    double x = 0, y = 0, w = 0, h = 0;
    OvOverlaySpan(a.x, b.x, x, w);
    OvOverlaySpan(a.y, b.y, y, h);
    // The preferences are read once, at creation, so the look stays the same during a drag.
    if (mRegion) {
        mRegion->SetPosition(x, y);
        mRegion->SetSize(w, h);
        return;
    }
    mRegion = std::make_unique<TernAutotagRegionShape>(x, y, w, h);
    if (host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences()) {
        mRegion->SetVertical(prefs->IsRegionHorizontal()); // true: columns
        // Clamped before the cast, since -1 would turn into 4294967295 cells.
        mRegion->SetCellCount(static_cast<uint32_t>(std::max(prefs->GetRegionCellCount(), 0)));
        mRegion->SetOrder(prefs->GetRegionOrder());
        double r = 0, g = 0, bl = 0, al = 0;
        prefs->GetRegionColor(r, g, bl, al);
        mRegion->SetColour(r, g, bl, al);
    }
    mFeedback.push_back(mRegion.get());
}

void TernAutotagShapeTracker::Finish(host::PMPoint start, host::PMPoint end)
{
    if (!IsDragged()) {
        // Cleared first, because the list points to the region that is deleted next.
        mFeedback.clear();
        mRegion.reset();
        return;
    }
    SizeRegion(start, end);
}

void TernAutotagShapeTracker::CommitShapes()
{
    // Nothing is left to commit after a plain click.
    if (!mRegion)
        return;
    host::Session* session = host::Session::Get();
    const host::UIDRef front = session ? session->GetFrontDocument() : host::UIDRef();
    host::InterfacePtr<ITernAutotagDoc> doc(front);
    if (!doc)
        return;
    mRegion->SetRegionId(doc->NextRegionId());
    if (TernAutotagLayer* layer = Layer()) {
        TernAutotagRegionShape* region = mRegion.get();
        // The spread id and the selection are set before SaveLayer, and the palette is told only
        // after the region is in the layer and selected, as it reads the layer's selection.
        region->SetSpreadId(fSpread.uid);
        layer->AddShape(region);
        layer->Select(region);
        SaveLayer(*layer);
        MarkModified();
        InvalidateShape(region);
        static_cast<void>(mRegion.release()); // the layer owns it now
        mFeedback.clear();
        if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
            palette->RegionSelectionChanged(layer);
    }
    host::ToolBox& tools = host::GetToolBox();
    if (host::ITool* select = tools.QueryTool(tern::kTernAutotagSelectToolBoss))
        static_cast<void>(tools.SetActiveTool(select, host::kTextSelectionSlot));
}

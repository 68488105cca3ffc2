/*
 * Carries autotag regions along by measuring pages twice. A per-page record holds each page's
 * bounds in spread coordinates and bare pointers to the regions found on it; after the host has
 * rearranged pages, the current bounds are compared with that record and the regions shifted by
 * the difference. The record therefore has to be taken before the pages change and renewed once
 * the shift is applied. During a transfer a flag silences the two "UnlessMoving" entries, so the
 * record taken at its start lasts until its end.
 */
#include "TernAutotagMovePage.h"

#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

#include <cmath>

namespace {

void CollectShapesOnPage(TernAutotagLayer* layer, const host::PMRect& r, std::vector<TernAutotagShape*>& out)
{
    if (layer)
        layer->ShapesInRect(r.left, r.top, r.Width(), r.Height(), out);
}

void SaveLayer(TernAutotagLayer* layer)
{
    // A spread whose block cannot be opened keeps its regions in memory only.
    if (layer)
        (void)layer->SaveToBlackBox();
}

} // namespace

host::PMRect TernAutotagMovePage::PageBounds(host::UID page) const
{
    auto* p = mDb ? mDb->Get<host::Page>(page) : nullptr;
    if (!p)
        return {};
    return host::Geometry::InnerToSpread(mDb, page).Transform(p->InnerBounds());
}

TernAutotagLayer* TernAutotagMovePage::LayerOf(host::UID spread) const
{
    host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(mDb, spread));
    return data ? data->GetLayer() : nullptr;
}

void TernAutotagMovePage::Snapshot()
{
    // Emptied before the document is looked up, so that without a document no region pointers from
    // an earlier state remain.
    mSnapshot.clear();
    host::Document* doc = host::GetDocument(mDb);
    if (!doc)
        return;
    for (host::UID spreadUid : doc->Spreads()) {
        auto* spread = mDb->Get<host::Spread>(spreadUid);
        if (!spread)
            continue;
        TernAutotagLayer* layer = LayerOf(spreadUid);
        for (host::UID page : spread->Pages()) {
            auto& entry = mSnapshot[page];
            entry.first = PageBounds(page);
            entry.second.clear();
            CollectShapesOnPage(layer, entry.first, entry.second);
        }
    }
}

void TernAutotagMovePage::ApplyMoves()
{
    host::Document* doc = host::GetDocument(mDb);
    if (!doc)
        return;
    for (host::UID spreadUid : doc->Spreads()) {
        auto* spread = mDb->Get<host::Spread>(spreadUid);
        if (!spread)
            continue;
        for (host::UID page : spread->Pages()) {
            auto it = mSnapshot.find(page);
            if (it == mSnapshot.end())
                continue;
            const host::PMRect now = PageBounds(page);
            // A page recorded with its left edge at 0 and now found at 612 gives dx = 612, and a
            // region at x = 50 goes to 662. The old bounds come from the record, so calling this
            // twice without a new Snapshot would shift the regions twice.
            const double dx = now.left - it->second.first.left;
            const double dy = now.top - it->second.first.top;
            // Written so that a difference that is not a number counts as a move.
            if (!(dx == 0 && dy == 0))
                for (TernAutotagShape* s : it->second.second)
                    s->SetPosition(s->GetX() + dx, s->GetY() + dy);
        }
        SaveLayer(LayerOf(spreadUid));
    }
}

void TernAutotagMovePage::BeginTransfer(const host::UIDRef& page, const host::UIDRef& source,
                                        const host::UIDRef& target)
{
    mMoving = true;
    // Must precede the hand-over: it ties the regions to the page while they still lie in the
    // source's layer. ApplyMoves finds the page by its UID whichever spread holds it by then.
    Snapshot();
    if (target.uid != source.uid)
        TransferShapes(page, source, target);
}

void TernAutotagMovePage::EndTransfer()
{
    mMoving = false;
    ApplyMoves();
    Snapshot();
}

void TernAutotagMovePage::TransferShapes(const host::UIDRef& page, const host::UIDRef& source,
                                         const host::UIDRef& target)
{
    TernAutotagLayer* from = LayerOf(source.uid);
    if (!from)
        return;
    std::vector<TernAutotagShape*> shapes;
    CollectShapesOnPage(from, PageBounds(page.uid), shapes);
    TernAutotagLayer* to = target.uid == source.uid ? from : LayerOf(target.uid);
    if (!to)
        return; // the regions stay where they are rather than be lost
    for (TernAutotagShape* s : shapes) {
        // The region is used again right after this call, so RemoveShape has to give it up without
        // destroying it.
        from->RemoveShape(s);
        s->SetSpreadId(target.uid);
        to->AddShape(s);
    }
    SaveLayer(from);
    if (to != from)
        SaveLayer(to);
}

void TernAutotagMovePage::DeletePageShapes(const host::UIDList& pages)
{
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* page = mDb ? mDb->Get<host::Page>(pages[i]) : nullptr;
        if (!page)
            continue;
        TernAutotagLayer* layer = LayerOf(page->GetSpread());
        if (!layer)
            continue;
        std::vector<TernAutotagShape*> shapes;
        CollectShapesOnPage(layer, PageBounds(pages[i]), shapes);
        layer->DeleteShapes(shapes);
        SaveLayer(layer);
    }
}

void TernAutotagMovePage::SnapshotUnlessMoving()
{
    if (!mMoving)
        Snapshot();
}

void TernAutotagMovePage::ApplyMovesAndSnapshotUnlessMoving()
{
    if (!mMoving)
        ApplyMovesAndSnapshot();
}

void TernAutotagMovePage::ApplyMovesAndSnapshot()
{
    ApplyMoves();
    Snapshot();
}

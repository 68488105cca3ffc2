/*
 * Copies the autotag shapes of a remembered source spread to the layer of a target spread and
 * saves that layer. The source serves for a single call of CopyTo, which clears it.
 */
#include "TernAutotagCopyMaster.h"

#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/InterfacePtr.h"

#include <vector>

void TernAutotagCopyMaster::CopyTo(const host::UIDRef& target)
{
    host::InterfacePtr<ITernSpreadAutotagData> from(mSource);
    host::InterfacePtr<ITernSpreadAutotagData> to(target);
    TernAutotagLayer* source = from ? from->GetLayer() : nullptr;
    TernAutotagLayer* layer = to ? to->GetLayer() : nullptr;
    // Cleared before the check below, so a call that finds no layer uses up the source too.
    mSource = host::UIDRef();
    if (!source || !layer)
        return;
    std::vector<TernAutotagShape*> shapes;
    source->GetShapes(shapes);
    for (const TernAutotagShape* s : shapes) {
        TernAutotagShape* copy = s->Clone();
        // The copy gets the target's spread id before it joins the layer, so it is not added under
        // the source spread's id.
        copy->SetSpreadId(target.uid);
        layer->AddShape(copy);
    }
    // A spread whose block cannot be opened keeps the copies in memory only.
    (void)layer->SaveToBlackBox();
}

/*
 * Looks up the autotag data interface on the given spread and clears the selection of its layer; a
 * null spread, a missing interface or a missing layer leaves everything unchanged.
 */
#include "TernAutotagLayoutAction.h"

#include "OvImplementationFactory.h"
#include "OverlayPaletteIDs.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"

#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagLayoutAction, host::ILayoutAction, tern::kTernAutotagLayoutActionImpl);

void TernAutotagLayoutAction::DoAction(const host::UIDRef& spread)
{
    if (spread.IsNull())
        return;
    host::InterfacePtr<ITernSpreadAutotagData> data(spread);
    if (TernAutotagLayer* layer = data ? data->GetLayer() : nullptr)
        layer->ClearSelection();
}

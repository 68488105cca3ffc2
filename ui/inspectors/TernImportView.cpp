/*
 * Registers the import palette's host view and creates its panel; while offline it returns null
 * and no TernImportPalette is constructed.
 */
#include "TernImportView.h"

#include "InspectorPaletteIDs.h"
#include "OvImplementationFactory.h"
#include "TernImportPalette.h"
#include "TernLoginData.h"

OV_REGISTER_IMPLEMENTATION(TernImportView, host::IControlView, tern::kImportPalette.viewImpl);

TernImportView::~TernImportView() = default;

JuceIDPanel* TernImportView::CreateComponent()
{
    return TernLoginData::Instance().IsOffline() ? nullptr : new TernImportPalette;
}

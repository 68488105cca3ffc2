/*
 * Registers the view that hosts the object-property palette and creates its panel on request,
 * depending on the login state.
 */
#include "TernObjectPropertyView.h"

#include "OvImplementationFactory.h"
#include "TernObjectPropertyIDs.h"
#include "TernLoginData.h"
#include "TernObjectPropertyPalette.h"

OV_REGISTER_IMPLEMENTATION(TernObjectPropertyView, host::IControlView, tern::kObjectPropertyPalette.viewImpl);

TernObjectPropertyView::~TernObjectPropertyView() = default;

JuceIDPanel* TernObjectPropertyView::CreateComponent()
{
    // The state is read anew at each call, so null holds for that call alone.
    if (TernLoginData::Instance().IsOffline())
        return nullptr;
    return new TernObjectPropertyPalette;
}

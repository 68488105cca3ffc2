/*
 * Tells the host which implementation answers for each interface of the overlay drawing classes.
 * The two service classes pair a provider with the handler or adornment it offers; the two run
 * adornments carry a single interface.
 */
#include "OvDrawRegistration.h"

#include "OvDrawIDs.h"
#include "TernIDs.h"
#include "app/PlugIn.h"
#include "app/Signals.h"
#include "ui/DrawEvents.h"
#include "ui/TextAdornments.h"

void RegisterOverlayDrawing(host::PlugInRegistrar& registrar)
{
    registrar.RegisterClass({tern::kLxDrawEHSrvcBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kLxDrawEHSrvcImpl},
                              {host::IID_IDRWEVTHANDLER, tern::kLxDrawEvtHandlerImpl}}});
    registrar.RegisterClass({tern::kTernGTAServiceProviderBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kTernGTAServiceProviderImpl},
                              {host::IID_IGLOBALTEXTADORNMENT, tern::kTernGlobalTextAdornmentImpl}}});
    // These class IDs are not among those of OvDrawIDs.h, because TernCore attaches the adornments
    // by class; only the implementations come from there.
    registrar.RegisterClass({tern::kOvLxTagMarkAdornmentBoss, host::ClassID(),
                             {{host::IID_ITEXTADORNMENT, tern::kCOvLxTextAdornmentImpl}}});
    registrar.RegisterClass({tern::kTernInsPointAdornmentBoss, host::ClassID(),
                             {{host::IID_ITEXTADORNMENT, tern::kTernInsPointAdornmentImpl}}});
}

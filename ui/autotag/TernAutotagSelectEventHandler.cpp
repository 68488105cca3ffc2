/*
 * Sends Backspace and Delete to the autotag data of the front document and leaves other keys to
 * the base handler.
 */
#include "TernAutotagSelectEventHandler.h"

#include "OvFrontDocument.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "annotations/ITernAutotagDoc.h"
#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSelectEventHandler, host::IEventHandler,
                           tern::kTernAutotagSelectEventHandlerImpl);

bool TernAutotagSelectEventHandler::KeyDown(const host::HostEvent& e)
{
    if (e.key != host::kVirtualBackspaceKey && e.key != host::kVirtualDeleteKey)
        return CEventHandler::KeyDown(e);
    host::InterfacePtr<ITernAutotagDoc> doc(OvFrontDocument());
    if (doc && doc->CanModifySelection())
        doc->DeleteSelected();
    // Reached as well without a document or when the selection may not be modified.
    return true;
}

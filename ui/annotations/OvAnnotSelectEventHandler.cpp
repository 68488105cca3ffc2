/*
 * Turns Backspace into a deletion of the front document's selected annotations, with the
 * permission check left to the document interface. Without that interface the key is swallowed and
 * nothing else happens.
 */
#include "OvAnnotSelectEventHandler.h"

#include "OvFrontDocument.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "annotations/IOvAnnotDoc.h"
#include "core/InterfacePtr.h"

OV_REGISTER_IMPLEMENTATION(OvAnnotSelectEventHandler, host::IEventHandler, tern::kOvAnnotSelectEventHandlerImpl);

bool OvAnnotSelectEventHandler::KeyDown(const host::HostEvent& e)
{
    if (e.key != host::kVirtualBackspaceKey)
        return CEventHandler::KeyDown(e);
    host::InterfacePtr<IOvAnnotDoc> doc(OvFrontDocument());
    if (doc && doc->CanModifySelection())
        doc->DeleteSelected();
    return true;
}

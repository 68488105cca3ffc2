/*
 * Redirects the host's override-all-master-items action to TernDesk's own action component by
 * replacing the class in place; other actions keep the component they came with.
 */
#include "TernActionFilter.h"

#include "OvImplementationFactory.h"
#include "TernIDs.h"
#include "ui/ActionTable.h"

void TernActionFilter::FilterAction(host::ClassID* componentClass, host::ActionID action, host::PMString*,
                                    std::wstring*)
{
    if (componentClass && action == host::kOverrideAllMasterItemsAction)
        *componentClass = tern::kTernActionComponentBoss;
}

OV_REGISTER_IMPLEMENTATION(TernActionFilter, host::IActionFilter, tern::kTernActionFilterImpl);

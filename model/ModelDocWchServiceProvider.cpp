/*
 * Tells the host which signals the document-watch responder takes.
 */
#include "ModelDocWchServiceProvider.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"

#include "core/HostConstants.h"

TERN_REGISTER_IMPLEMENTATION(ModelDocWchServiceProvider, host::IK2ServiceProvider,
                             tern::kModelDocWchServiceProviderImpl);

std::vector<host::ServiceID> ModelDocWchServiceProvider::GetServiceIDs() const
{
    // These are the seven IDs that ModelDocWchResponder::Respond has branches for; a branch added
    // there needs its ID here too.
    return {host::kAfterNewDocSignal,  host::kBeforeCloseDocSignal, host::kAfterCloseDocSignal,
            host::kAfterOpenDocSignal, host::kAfterSaveDocSignal,   host::kNewStorySignal,
            host::kStoriesRemovedSignal};
}

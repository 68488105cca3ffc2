/*
 * Looks the interface up on each call and keeps nothing, so session changes are followed.
 */
#include "document/TernQueryTagUtils.h"

#include "core/SessionServices.h"

host::InterfacePtr<ITernTagUtils> TernQueryTagUtils()
{
    host::SessionServices* services = host::SessionServices::Get();
    host::HostObject* workspace = services ? services->Workspace() : nullptr;
    return host::QueryAs<ITernTagUtils>(workspace);
}

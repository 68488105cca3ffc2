/*
 * Moves a panel's state text between the panel and a user preference on the server. Loading and
 * saving each build one command keyed by the panel's GetStatusKey and run it through a
 * TernServerCall. The set of registered panels is a record that neither of them consults.
 */
#include "TernDisplayStatusManager.h"

#include "SCQueryCommands.h"
#include "TernComponentStatus.h"
#include "TernServerCall.h"

TernDisplayStatusManager& TernDisplayStatusManager::GetInstance()
{
    static TernDisplayStatusManager instance;
    return instance;
}

void TernDisplayStatusManager::Register(TernComponentStatus* status)
{
    if (status)
        mRegistered.insert(status);
}

void TernDisplayStatusManager::Unregister(TernComponentStatus* status) { mRegistered.erase(status); }

bool TernDisplayStatusManager::IsRegistered(const TernComponentStatus* status) const
{
    return mRegistered.count(status) != 0;
}

void TernDisplayStatusManager::LoadStatus(TernComponentStatus& status)
{
    if (mDisabled)
        return;
    SDUserPref key(kPanelStatePref, 0, 0, status.GetStatusKey());
    SCGetUserPref command;
    command.AddPref(key);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    // Reached only after a successful call, so a failed load leaves the panel as it stands instead
    // of resetting it with an empty text.
    status.RestoreStatus(command.GetStringPref(key));
}

void TernDisplayStatusManager::SaveStatus(TernComponentStatus& status)
{
    if (mDisabled)
        return;
    SCSetUserPref command;
    command.AddStringPref(kPanelStatePref, status.GetStatusKey(), status.SaveStatus());
    TernServerCall call;
    // A failure has been shown to the user; nothing is stored then.
    (void)call.Execute(command, nullptr, ShowErrors::Yes);
}

/*
 * Both interfaces are taken from the session's current workspace; without one, mUtils stays null
 * and the destructor does nothing.
 */
#include "document/TernDBObserverLocker.h"

#include "document/ITernTagUtils.h"
#include "app/Session.h"

TernDBObserverLocker::TernDBObserverLocker()
{
    host::HostObject* workspace = host::Session::CurrentWorkspace();
    if (!workspace)
        return;
    mUtils = host::InterfacePtr<ITernModelUtils>(workspace);
    if (mUtils) {
        // Read before the flag is set: an inner locker finds true and restores true, so the outer
        // lock holds.
        mWasLocked = mUtils->AreObserversLocked();
        mUtils->SetObserversLocked(true);
    }
    try {
        if (host::InterfacePtr<ITernTagUtils> tags{workspace})
            tags->FlushTaggedTextUpdates();
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        if (mUtils)
            mUtils->SetObserversLocked(mWasLocked);
        throw;
    }
}

TernDBObserverLocker::~TernDBObserverLocker()
{
    if (mUtils)
        mUtils->SetObserversLocked(mWasLocked);
}

/*
 * Saves the earlier state before suspending, so an inner locker puts back the suspended state and
 * leaves resuming to the outer one.
 */
#include "document/TernTagNotifyLocker.h"

#include "document/TernQueryTagUtils.h"

TernTagNotifyLocker::TernTagNotifyLocker() : mUtils(TernQueryTagUtils())
{
    if (!mUtils)
        return;
    mWasSuspended = mUtils->AreNotificationsSuspended();
    mUtils->SetNotificationsSuspended(true);
}

TernTagNotifyLocker::~TernTagNotifyLocker()
{
    if (mUtils)
        mUtils->SetNotificationsSuspended(mWasSuspended);
}

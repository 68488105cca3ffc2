// Suspends the listener notifications of the session's tag utilities for its lifetime
// and then restores the previous state (nothing without tag utilities). Main thread only.
#pragma once

#include "document/ITernTagUtils.h"
#include "core/InterfacePtr.h"

class TernTagNotifyLocker {
public:
    TernTagNotifyLocker();
    ~TernTagNotifyLocker();
    TernTagNotifyLocker(const TernTagNotifyLocker&) = delete;
    TernTagNotifyLocker& operator=(const TernTagNotifyLocker&) = delete;

private:
    host::InterfacePtr<ITernTagUtils> mUtils;
    bool mWasSuspended = false;
};

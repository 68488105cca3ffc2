// Scope guard that makes TernCore's database observers ignore changes while the system
// itself rewrites a document: sets the model utilities' observer-lock flag and restores
// the value it found when it goes, on every exit (exceptions included). Lockers nest.
// Construction also flushes queued tagged-text updates (when the session has tag
// utilities), so that they are written before the rewrite. Without model utilities on
// the session, the flag is left alone.
#pragma once
#include "document/ITernModelUtils.h"
#include "core/InterfacePtr.h"

class TernDBObserverLocker {
public:
    TernDBObserverLocker();
    virtual ~TernDBObserverLocker();
    TernDBObserverLocker(const TernDBObserverLocker&) = delete;
    TernDBObserverLocker& operator=(const TernDBObserverLocker&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mWasLocked = false;
};

// TernCore's document observer sits on each document under IID_ITERNDOCFLAGS. Operations
// that rewrite many boxes at once (merging a server version, copying template pages,
// pasting EIs) switch it off for their lifetime with TernDocObserverSuspender, which gives
// back its previous state when it goes. Main thread only.
#pragma once
#include "TernIDs.h"
#include "core/InterfacePtr.h"
#include "model/Change.h"

// The document observer of `document`; null when there is none (TernCore not loaded, or a
// null reference).
inline host::InterfacePtr<host::IObserver> TernQueryDocObserver(const host::UIDRef& document)
{
    if (!document.db)
        return host::InterfacePtr<host::IObserver>();
    return host::InterfacePtr<host::IObserver>(document, tern::IID_ITERNDOCFLAGS);
}

class TernDocObserverSuspender {
public:
    explicit TernDocObserverSuspender(const host::UIDRef& document) : mObserver(TernQueryDocObserver(document))
    {
        if (!mObserver)
            return;
        mWasEnabled = mObserver->IsEnabled();
        mObserver->SetEnabled(false);
    }
    ~TernDocObserverSuspender()
    {
        if (mObserver)
            mObserver->SetEnabled(mWasEnabled);
    }
    TernDocObserverSuspender(const TernDocObserverSuspender&) = delete;
    TernDocObserverSuspender& operator=(const TernDocObserverSuspender&) = delete;

private:
    host::InterfacePtr<host::IObserver> mObserver;
    bool mWasEnabled = true;
};

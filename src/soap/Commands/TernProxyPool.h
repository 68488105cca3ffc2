// The server proxies of the process.
#pragma once
#include "LxSSvrProxyConnect.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// One long-lived primary proxy and, while it is taken, further proxies for the calls
// made meanwhile (a call nested inside another, or on another thread). Acquire hands
// out a proxy that stays the pool's; Release gives it back with the responses it holds
// freed. A proxy keeps its connection to the server between calls, so that the calls
// of an order share it: the primary always, and up to kKeptIdle further proxies that
// wait idle for the next nested call; the others are deleted when given back.
class TernProxyPool {
public:
    static constexpr size_t kKeptIdle = 2;

    TernProxyPool();
    ~TernProxyPool();
    TernServerAccess::LxSSvrProxyConnect* Acquire();
    void Release(TernServerAccess::LxSSvrProxyConnect* proxy);

    // Further proxies in the pool now, taken or idle.
    size_t ExtraCount();

private:
    TernServerAccess::LxSSvrProxyConnect mPrimary;
    bool mInUse = false;
    std::recursive_mutex mLock;
    std::vector<std::unique_ptr<TernServerAccess::LxSSvrProxyConnect>> mExtra;
    std::vector<TernServerAccess::LxSSvrProxyConnect*> mIdle; // of mExtra; the last given back at the end
};

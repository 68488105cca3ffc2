// The server proxies of the process.
#pragma once
#include "LxSSvrProxyConnect.h"

#include <memory>
#include <mutex>
#include <vector>

// One long-lived primary proxy and, while it is taken, one fresh proxy per further
// call. Acquire hands out a proxy that stays the pool's; Release gives it back.
class TernProxyPool {
public:
    TernProxyPool();
    ~TernProxyPool();
    TernServerAccess::LxSSvrProxyConnect* Acquire();
    void Release(TernServerAccess::LxSSvrProxyConnect* proxy);

private:
    TernServerAccess::LxSSvrProxyConnect mPrimary;
    bool mInUse = false;
    std::recursive_mutex mLock;
    std::vector<std::unique_ptr<TernServerAccess::LxSSvrProxyConnect>> mExtra;
};

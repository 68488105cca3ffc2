/*
 * Hands out proxies under mLock: mInUse marks the primary as taken, and mExtra owns the proxies of
 * overlapping callers. Each pointer from Acquire goes back through Release; one that is neither
 * the primary nor in mExtra is ignored.
 */
#include "TernProxyPool.h"

TernProxyPool::TernProxyPool() = default;
TernProxyPool::~TernProxyPool() = default;

TernServerAccess::LxSSvrProxyConnect* TernProxyPool::Acquire()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mInUse) {
        mInUse = true;
        return &mPrimary;
    }
    // The vector holds pointers, so a proxy keeps its address when the vector grows.
    mExtra.push_back(std::make_unique<TernServerAccess::LxSSvrProxyConnect>());
    return mExtra.back().get();
}

void TernProxyPool::Release(TernServerAccess::LxSSvrProxyConnect* proxy)
{
    if (proxy == &mPrimary) {
        // The call that read these responses has ended: free them before the next one.
        mPrimary.destroy();
        mPrimary.header = nullptr;
        mPrimary.fault = nullptr;
        // Taken only after the cleaning: until mInUse is cleared here, Acquire cannot hand the
        // primary to another thread.
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mInUse = false;
        return;
    }
    std::unique_ptr<TernServerAccess::LxSSvrProxyConnect> done;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        for (auto it = mExtra.begin(); it != mExtra.end(); ++it) {
            if (it->get() == proxy) {
                done = std::move(*it);
                mExtra.erase(it);
                break;
            }
        }
    }
    // `done` is deleted here, outside the lock.
}

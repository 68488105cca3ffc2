#include "TernProxyPool.h"

#include <algorithm>

TernProxyPool::TernProxyPool() = default;
TernProxyPool::~TernProxyPool() = default;

TernServerAccess::LxSSvrProxyConnect* TernProxyPool::Acquire()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mInUse) {
        mInUse = true;
        return &mPrimary;
    }
    if (!mIdle.empty()) {
        // The one given back last: its connection is the most likely to be still open.
        TernServerAccess::LxSSvrProxyConnect* proxy = mIdle.back();
        mIdle.pop_back();
        return proxy;
    }
    mExtra.push_back(std::make_unique<TernServerAccess::LxSSvrProxyConnect>());
    return mExtra.back().get();
}

void TernProxyPool::Release(TernServerAccess::LxSSvrProxyConnect* proxy)
{
    // The call that read these responses has ended: free them before the next one.
    proxy->destroy();
    proxy->header = nullptr;
    proxy->fault = nullptr;
    if (proxy == &mPrimary) {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mInUse = false;
        return;
    }
    std::unique_ptr<TernServerAccess::LxSSvrProxyConnect> done;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (mIdle.size() < kKeptIdle) {
            mIdle.push_back(proxy);
            return;
        }
        auto it = std::find_if(mExtra.begin(), mExtra.end(), [&](const auto& extra) { return extra.get() == proxy; });
        if (it != mExtra.end()) {
            done = std::move(*it);
            mExtra.erase(it);
        }
    }
    // `done` is deleted here, outside the lock.
}

size_t TernProxyPool::ExtraCount()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mExtra.size();
}

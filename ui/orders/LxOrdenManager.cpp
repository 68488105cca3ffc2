/*
 * Queues order pointers from requesting threads and runs them one by one on the main thread.
 * RunNext marks the oldest as running but leaves it queued until it ends, which lets FailAll tell
 * it apart from the waiting ones.
 */
#include "LxOrdenManager.h"

#include "LxOrden.h"
#include "TernLog/TernLog.h"

#include <algorithm>
#include <exception>

LxOrdenManager& LxOrdenManager::Instance()
{
    static LxOrdenManager manager;
    return manager;
}

void LxOrdenManager::Add(LxOrden* order)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOrders.push_back(order);
}

void LxOrdenManager::Remove(LxOrden* order)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find(mOrders.begin(), mOrders.end(), order);
    if (it != mOrders.end()) mOrders.erase(it);
}

LxOrden* LxOrdenManager::Front()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOrders.empty() ? nullptr : mOrders.front();
}

bool LxOrdenManager::RunNext()
{
    LxOrden* order = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mOrders.empty()) return false;
        // Marked under the same lock that picks it, so FailAll cannot see the order as still
        // waiting once it is taken.
        order = mRunning = mOrders.front();
    }
    try {
        // Runs without the lock; otherwise an order that calls Add would lock the same mutex twice
        // on one thread.
        order->Ejecutar();
    } catch (...) {
        // A broken contract: the order may not have signalled, and it may be gone.
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"An order ended with an exception";
    }
    // From here on the order may have been deleted by its requester.
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = nullptr;
    auto it = std::find(mOrders.begin(), mOrders.end(), order);
    if (it != mOrders.end()) mOrders.erase(it);
    return true;
}

void LxOrdenManager::FailAll(int32_t code, const std::wstring& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    bool runningQueued = false;
    for (LxOrden* order : mOrders) {
        // The running order signals for itself; signalling it here could let its requester delete
        // it in mid-run.
        if (order == mRunning) {
            runningQueued = true;
            continue;
        }
        if (!order->IsRemote()) continue;
        order->SetResult(code, text);
        order->Signal(); // last touch: its requester may delete it now
    }
    mOrders.clear();
    if (runningQueued) mOrders.push_back(mRunning);
}

size_t LxOrdenManager::Size() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOrders.size();
}

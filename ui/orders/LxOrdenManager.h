// The one queue of orders between the requesting threads and the main thread: first in,
// first out, one order per idle cycle. It holds pointers only: it never creates, reads
// or deletes an order, except FailAll, which answers the remote orders still waiting.
// Every operation takes the queue's lock for its own short step only, never while an
// order runs.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class LxOrden;

class LxOrdenManager {
public:
    // The plug-in's queue (a static object).
    static LxOrdenManager& Instance();

    LxOrdenManager() = default;
    LxOrdenManager(const LxOrdenManager&) = delete;
    LxOrdenManager& operator=(const LxOrdenManager&) = delete;

    void Add(LxOrden* order);
    // Erases the first entry equal to `order`, comparing pointer values only (the order
    // may have been deleted already); nothing when it is not queued.
    void Remove(LxOrden* order);
    // The oldest entry, left in the queue; null when the queue is empty.
    LxOrden* Front();
    // One idle cycle on the main thread: runs the oldest order, then removes its
    // pointer. False when nothing was queued.
    bool RunNext();
    // Fails every queued remote order that has not started: sets its result to
    // (code, text) and signals it; then the queue holds at most the running order. Orders
    // that are not remote are dropped from the queue untouched.
    void FailAll(int32_t code, const std::wstring& text);
    size_t Size() const;

private:
    mutable std::mutex mMutex;
    std::vector<LxOrden*> mOrders;
    LxOrden* mRunning = nullptr; // taken by RunNext, not yet removed
};

// Collects the components whose work waits for the end of start-up, and runs them once.
// It collects until RunAll, then is done for good: a later Register returns false and
// the caller does its work itself. Every operation takes the (non-recursive) lock.
#pragma once
#include <mutex>
#include <set>

class OvPostInit;

class OvPostInitManager {
public:
    // The one instance, made on first use (thread-safe), destroyed at library exit.
    static OvPostInitManager& GetInstance();
    OvPostInitManager(const OvPostInitManager&) = delete;
    OvPostInitManager& operator=(const OvPostInitManager&) = delete;

    // While collecting: keeps `component` (once) and returns true. Once done: false.
    [[nodiscard]] bool Register(OvPostInit* component);
    // Forgets `component` when it is kept.
    void Unregister(OvPostInit* component);
    // Runs PostInit of every kept component (in pointer order), then is done.
    void RunAll();
    bool IsDone() const;
    // Back to collecting with nothing kept, for a new session in the same process (tests).
    void Reset();

private:
    OvPostInitManager() = default;
    mutable std::mutex mMutex;
    std::set<OvPostInit*> mComponents;
    bool mDone = false;
};

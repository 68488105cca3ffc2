// An alternate signal stack for the calling thread, so that a fatal-signal
// handler still runs after the thread's own stack has overflowed. A thread
// starts with none: every thread the plug-ins start makes one, through
// TernStartThread.
#pragma once
#include <cstddef>
#include <thread>
#include <utility>

class TernSignalStack {
public:
    // Bytes usable by a handler (more when the system asks for more).
    static constexpr size_t kSize = 64 * 1024;

    // Installs a fresh stack for the calling thread; the thread's earlier
    // one, if any, comes back on destruction. Without memory the thread goes
    // on without one (Installed() is false).
    TernSignalStack();
    // Must run on the thread that made it.
    ~TernSignalStack();
    TernSignalStack(const TernSignalStack&) = delete;
    TernSignalStack& operator=(const TernSignalStack&) = delete;

    bool Installed() const { return mMemory != nullptr; }

private:
    void* mMemory = nullptr; // the mapping, a guard page below the stack
    size_t mMapped = 0;
    bool mHadOld = false;
    struct Old {
        void* sp;
        int flags;
        size_t size;
    } mOld{};
};

// A std::thread that runs `body` with a TernSignalStack of its own for its
// whole life. The plug-ins start every thread this way.
template <class Body>
std::thread TernStartThread(Body&& body)
{
    return std::thread([body = std::forward<Body>(body)]() mutable {
        TernSignalStack stack;
        body();
    });
}

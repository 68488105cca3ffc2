#include "ui/JuceLoop.h"

#include "ui/X11QueuedEvents.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace juce {
// One step of JUCE's message loop (juce_events): dispatches the next message, waiting for
// one unless told to return when none is pending. JUCE's own dispatch loop is this call
// in a loop; its quit message cannot be undone, so the host runs the loop itself.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace host {

namespace {
constexpr int64_t kWakeMs = 50;

// While the host runs the loop, its messages wake the dispatch step at least every kWakeMs,
// so that the loop sees its deadline and condition: after a nested loop ran inside a
// message, JUCE's step can report nothing dispatched and wait for the next message. Each
// also hands on the X events that Xlib read off the connection without a poll seeing them.
class WakeTimer : public juce::Timer {
public:
    void timerCallback() override { DispatchQueuedXEvents(); }
};
} // namespace

struct JuceLoop::Impl : public LoopWaker, private juce::Timer {
    // What queued async calls share with the driver; cleared when it goes.
    struct Link {
        std::mutex mutex;
        MainLoop* loop = nullptr;
        std::atomic<bool> scheduled{false};
    };

    explicit Impl(MainLoop& l) : loop(l), link(std::make_shared<Link>()) { link->loop = &l; }

    void WakeForWork() override
    {
        if (link->scheduled.exchange(true)) return;
        std::weak_ptr<Link> weak = link;
        bool posted = juce::MessageManager::callAsync([weak] {
            auto l = weak.lock();
            if (!l) return;
            l->scheduled = false;
            MainLoop* target = nullptr;
            {
                std::lock_guard<std::mutex> lock(l->mutex);
                target = l->loop;
            }
            if (target) target->RunOnce();
        });
        if (!posted) link->scheduled = false;
    }

    void WakeForTasks(uint64_t delayMs) override
    {
        if (delayMs == kNever) {
            stopTimer();
            return;
        }
        uint64_t ms = std::clamp<uint64_t>(delayMs, kIdleCycleMs, 0x7FFFFFFF);
        startTimer(static_cast<int>(ms));
    }

    void timerCallback() override
    {
        stopTimer();
        loop.RunOnce(); // re-arms through WakeForTasks
    }

    MainLoop& loop;
    std::shared_ptr<Link> link;
    WakeTimer wake;
    std::atomic<bool> stop{false};
};

JuceLoop::JuceLoop(MainLoop& loop) : mImpl(std::make_unique<Impl>(loop))
{
    loop.SetWaker(mImpl.get());
}

JuceLoop::~JuceLoop()
{
    mImpl->loop.SetWaker(nullptr);
    std::lock_guard<std::mutex> lock(mImpl->link->mutex);
    mImpl->link->loop = nullptr;
}

bool JuceLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    auto remaining = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    };
    mImpl->stop = false;
    bool waking = mImpl->wake.isTimerRunning(); // already by an outer RunUntil
    if (!waking) mImpl->wake.startTimer(static_cast<int>(kWakeMs));
    while (!mImpl->stop && !done() && remaining().count() > 0) juce::dispatchNextMessageOnSystemQueue(false);
    if (!waking) mImpl->wake.stopTimer();
    return done();
}

void JuceLoop::Run(std::chrono::milliseconds duration)
{
    auto timeout = duration == std::chrono::milliseconds::max() ? std::chrono::milliseconds(std::chrono::hours(24 * 365))
                                                                : duration;
    static_cast<void>(RunUntil([] { return false; }, timeout));
}

void JuceLoop::Stop()
{
    mImpl->stop = true;
    // Wakes the dispatch loop (no effect once JUCE has shut down).
    static_cast<void>(juce::MessageManager::callAsync([] {}));
}

void JuceLoop::EndModalLoops()
{
    static_cast<void>(juce::MessageManager::callAsync([] {
        if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
            modal->cancelAllModalComponents();
    }));
}

} // namespace host

// The host's main loop under JUCE's message loop.
#pragma once

#include "app/MainLoop.h"

#include <chrono>
#include <functional>
#include <memory>

namespace host {

// Drives a MainLoop from JUCE's message loop: posted work becomes one JUCE async call, idle
// tasks run from one JUCE timer armed to the next due task. Both therefore also run inside
// nested modal loops (alerts, dialogs, a component's modal loop). JUCE must be initialised
// on the main thread for the object's whole life; it is made and destroyed there.
class JuceLoop {
public:
    explicit JuceLoop(MainLoop& loop);
    // Detaches from the loop; async calls still queued do nothing.
    ~JuceLoop();
    JuceLoop(const JuceLoop&) = delete;
    JuceLoop& operator=(const JuceLoop&) = delete;

    // Dispatches JUCE messages (JUCE's own, posted work, idle tasks) until Stop() or the
    // duration ends.
    void Run(std::chrono::milliseconds duration = std::chrono::milliseconds::max());
    // Dispatches until `done` answers true (asked after every message) or `timeout` ends;
    // returns done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // From any thread: ends Run.
    void Stop();
    // From any thread: asks the message thread to end every modal loop (alerts, dialogs),
    // each as cancelled.
    static void EndModalLoops();

    // Idle tasks that are due now come at most this often.
    static constexpr uint64_t kIdleCycleMs = 10;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace host

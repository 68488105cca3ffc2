// JUCE for the host process.
#pragma once

namespace host {

// The host's hold on JUCE: a counted initialiser (plug-ins take only that kind too). Made
// on the main thread before plug-ins load; released after their Unload and before their
// libraries close, since objects JUCE deletes at shut-down may live in plug-in code.
// Releasing the last count shuts JUCE down: objects deleted at shut-down, then the
// message manager.
class UIRuntime {
public:
    UIRuntime();
    ~UIRuntime();
    UIRuntime(const UIRuntime&) = delete;
    UIRuntime& operator=(const UIRuntime&) = delete;
    // Releases the host's count now (the destructor does it otherwise).
    void Release();

private:
    void* mInit = nullptr; // juce::ScopedJuceInitialiser_GUI
};

} // namespace host

#include "ui/UIRuntime.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

UIRuntime::UIRuntime() : mInit(new juce::ScopedJuceInitialiser_GUI)
{
    // The desktop is made now, before the start-up and the plug-ins start threads: making
    // it runs a child process whose pipe JUCE closes twice (fclose, then close), and the
    // second close can shut a file another thread has just opened under the same number
    // (the font scan's). Headless it finds no X server (PrepareDisplay).
    juce::Desktop::getInstance();
}

UIRuntime::~UIRuntime() { Release(); }

void UIRuntime::Release()
{
    delete static_cast<juce::ScopedJuceInitialiser_GUI*>(mInit);
    mInit = nullptr;
}

} // namespace host

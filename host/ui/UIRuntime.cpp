#include "ui/UIRuntime.h"

#include <juce_events/juce_events.h>

namespace host {

UIRuntime::UIRuntime() : mInit(new juce::ScopedJuceInitialiser_GUI) {}

UIRuntime::~UIRuntime() { Release(); }

void UIRuntime::Release()
{
    delete static_cast<juce::ScopedJuceInitialiser_GUI*>(mInit);
    mInit = nullptr;
}

} // namespace host

// JUCE's GUI for a benchmark environment kept in a function-local static. JUCE keeps its
// shut-down list in a function-local static made with the first singleton; made here,
// with the initialiser, the list outlives the environment instead of going before JUCE's
// shut-down reads it (a crash at exit).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct StaticBenchJuce {
    juce::ScopedJuceInitialiser_GUI juce;
    StaticBenchJuce() { static_cast<void>(juce::Desktop::getInstance()); }
};

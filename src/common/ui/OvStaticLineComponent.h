#pragma once
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

// A separator line. Style flag 8 makes it vertical; otherwise it is horizontal.
// Its thin side is at least 2 pixels.
class OvStaticLineComponent : public juce::Component {
public:
    static constexpr int32_t kVertical = 8;

    OvStaticLineComponent(const juce::String& name, juce::Point<int> size, int32_t style);

    int32_t GetStyle() const { return mStyle; }
    bool IsVertical() const { return (mStyle & kVertical) != 0; }

    void paint(juce::Graphics& g) override;

private:
    int32_t mStyle;
};

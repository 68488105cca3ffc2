// One image shown scaled into the component: the whole area filled opaque black, the
// image fitted in both directions, keeping its proportions, centred. 300 x 300 at
// creation.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OvImagePreviewComponent : public juce::Component {
public:
    static constexpr int kSize = 300;

    explicit OvImagePreviewComponent(const juce::Image& image);
    const juce::Image& GetImage() const { return mImage; }
    void paint(juce::Graphics& g) override;

private:
    juce::Image mImage;
};

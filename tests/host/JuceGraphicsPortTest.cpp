// The screen port's strokes: width 0 is a hairline of one pixel at any scale, as the
// overlays' selection frames and handles are drawn.
#include "ui/JuceGraphicsPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace juce_graphics_port_test {

TEST(JuceGraphicsPort, WidthZeroStrokesAOnePixelLineAtAnyScale)
{
    for (const double scale : {1.0, 3.0, 0.5}) {
        SCOPED_TRACE(scale);
        juce::Image image(juce::Image::ARGB, 80, 80, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colours::white);
            host::JuceGraphicsPort port(g);
            port.Concat(host::PMMatrix::Scale(scale, scale));
            port.SetRGBColor(0, 0, 1);
            port.SetLineWidth(0);
            // A square from 10,10 to 70,70 on the device.
            port.StrokeRect(host::PMRect{10 / scale, 10 / scale, 70 / scale, 70 / scale});
        }
        // Each side shows, along its whole length, and no more than a pixel or two across.
        for (int along = 12; along <= 68; along += 8) {
            for (const auto& [x, y] :
                 {std::pair{along, 10}, std::pair{along, 70}, std::pair{10, along}, std::pair{70, along}}) {
                const juce::Colour c = image.getPixelAt(x, y);
                EXPECT_LT(c.getRed(), 200) << x << "," << y;
            }
            EXPECT_EQ(image.getPixelAt(along, 13), juce::Colour(juce::Colours::white)) << "inside, 3 pixels off the top";
        }
    }
}

} // namespace juce_graphics_port_test

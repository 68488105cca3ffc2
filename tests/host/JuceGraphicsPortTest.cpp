// The screen port's strokes: width 0 is a hairline of one pixel at any scale, as the
// overlays' selection frames and handles are drawn; paths begun with a move fill and stroke
// (the tag marks' brackets, the text caret).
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

TEST(JuceGraphicsPort, PathsBegunWithAMoveReachTheImage)
{
    juce::Image image(juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        host::JuceGraphicsPort port(g);
        port.SetRGBColor(1, 0, 0);
        // A bracket as the tag marks draw it: a bar, then its serifs as open subpaths.
        port.NewPath();
        port.MoveTo(10, 10);
        port.LineTo(14, 10);
        port.LineTo(14, 40);
        port.LineTo(10, 40);
        port.LineTo(10, 10);
        port.MoveTo(14, 10);
        port.LineTo(20, 10);
        port.ClosePath();
        port.Fill();
        // A caret: one move, one line, stroked.
        port.SetRGBColor(0, 0, 1);
        port.SetLineWidth(1);
        port.NewPath();
        port.MoveTo(50.5, 10);
        port.LineTo(50.5, 40);
        port.Stroke();
        // A curve after a move.
        port.SetRGBColor(0, 1, 0);
        port.NewPath();
        port.MoveTo(30, 60);
        port.CurveTo(30, 75, 60, 75, 60, 60);
        port.LineTo(30, 60);
        port.Fill();
    }
    EXPECT_EQ(image.getPixelAt(12, 25), juce::Colour(juce::Colours::red));
    EXPECT_EQ(image.getPixelAt(50, 25).getBlue(), 255);
    EXPECT_LT(image.getPixelAt(50, 25).getRed(), 200);
    EXPECT_EQ(image.getPixelAt(45, 65), juce::Colour(0xff00ff00));
    EXPECT_EQ(image.getPixelAt(30, 25), juce::Colour(juce::Colours::white));
}

} // namespace juce_graphics_port_test

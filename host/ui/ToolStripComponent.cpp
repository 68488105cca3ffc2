/*
 * Paints the tool strip and passes clicks to its ToolStrip model. A timer rereads the model, so
 * tool changes made elsewhere show up without a notification. Painting, clicks and tooltips all
 * use ButtonBounds, which keeps the drawn and the clickable areas the same.
 */
#include "ui/ToolStripComponent.h"

#include "core/Utf8.h"
#include "ui/ToolStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

namespace {

class ToolStripComponent : public juce::Component, public juce::TooltipClient, private juce::Timer {
public:
    ToolStripComponent()
    {
        // Holds because paint fills the whole area first.
        setOpaque(true);
        (void)mModel.Refresh();
        startTimer(100);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xffd8d8d8));
        const int w = getWidth();
        g.setFont(juce::Font(13.0f));
        for (size_t i = 0; i < mModel.Buttons().size(); ++i) {
            const ToolStrip::Button& b = mModel.Buttons()[i];
            const juce::Rectangle<int> r = ButtonBounds(i, w);
            g.setColour(b.pressed ? juce::Colour(0xff505050) : juce::Colour(0xfff4f4f4));
            g.fillRect(r);
            g.setColour(juce::Colour(0xff303030));
            g.drawRect(r);
            g.setColour(b.pressed ? juce::Colours::white : juce::Colours::black);
            g.drawText(juce::String::charToString(static_cast<juce::juce_wchar>(b.letter)), r, juce::Justification::centred, false);
        }
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        const int w = getWidth();
        for (size_t i = 0; i < mModel.Buttons().size(); ++i)
            if (ButtonBounds(i, w).contains(e.getPosition())) {
                // Press has already reread the model, so the timer's next Refresh may see no
                // change; the repaint has to be asked for here.
                if (mModel.Press(i)) repaint();
                return;
            }
    }

    // The name of the tool under the mouse.
    juce::String getTooltip() override
    {
        const juce::Point<int> at = getMouseXYRelative();
        for (size_t i = 0; i < mModel.Buttons().size(); ++i)
            if (ButtonBounds(i, getWidth()).contains(at))
                return juce::String(juce::CharPointer_UTF8(ToUtf8(mModel.Buttons()[i].name).c_str()));
        return {};
    }

private:
    static juce::Rectangle<int> ButtonBounds(size_t i, int width)
    {
        // Square buttons with a margin of 2: at width 36 the side is 32 and the tops are 2, 36 and
        // 70.
        const int side = width - 4;
        return {2, 2 + static_cast<int>(i) * (side + 2), side, side};
    }
    void timerCallback() override
    {
        if (mModel.Refresh()) repaint();
    }

    ToolStrip mModel;
};

} // namespace

std::unique_ptr<juce::Component> NewToolStripComponent() { return std::make_unique<ToolStripComponent>(); }

} // namespace host

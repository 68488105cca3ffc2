/*
 * Draws the live progress bars as rows of one JUCE component inside one window frame. A single
 * heap object holds both and exists just as long as there are rows: the first row shown creates
 * it, later ones are matched by bar number and replaced or appended, and dropping the last one
 * deletes it. A change in the number of rows resizes the window, while new values for a known bar
 * need a repaint alone.
 */
#include "ui/ProgressWindow.h"

#include "ui/JuceWindowFrame.h"
#include "ui/UiMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace host {

namespace {

// Below the main window (960x720), centred on a 1280x1024 screen.
constexpr double kProgressLeft = 400, kProgressTop = 760, kProgressWidth = 480, kProgressRowHeight = 48;

class ProgressRows : public juce::Component {
public:
    std::vector<ProgressWindow::Row> rows;

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xffe8e8e8));
        int y = 0;
        for (const ProgressWindow::Row& r : rows) {
            const auto area = juce::Rectangle<int>(0, y, getWidth(), static_cast<int>(kProgressRowHeight)).reduced(8, 4);
            g.setColour(juce::Colours::black);
            g.setFont(juce::Font(12.0f));
            g.drawText(juce::String(r.text.c_str()), area.withHeight(14), juce::Justification::centredLeft, true);
            const auto bar = area.withTop(area.getY() + 16).withHeight(10);
            g.setColour(juce::Colours::white);
            g.fillRect(bar);
            // An empty or reversed range gets a span of 1, which avoids a division by zero. With
            // minimum 1, maximum 5 and position 2, done is 1/4, so a bar 464 pixels wide is filled
            // for 116.
            const double span = r.maximum > r.minimum ? double(r.maximum) - r.minimum : 1.0;
            // Clamped so that a position outside the range can't draw the fill beyond the bar.
            const double done = std::clamp((double(r.position) - r.minimum) / span, 0.0, 1.0);
            g.setColour(juce::Colour(0xff3b6fc4));
            g.fillRect(bar.withWidth(static_cast<int>(bar.getWidth() * done)));
            g.setColour(juce::Colours::grey);
            g.drawRect(bar);
            g.setColour(juce::Colours::black);
            g.drawText(juce::String(r.status.c_str()), area.withTop(bar.getBottom() + 2),
                       juce::Justification::centredLeft, true);
            y += static_cast<int>(kProgressRowHeight);
        }
    }
};

struct ProgressShown {
    std::unique_ptr<JuceWindowFrame> frame;
    ProgressRows rows;
    ~ProgressShown()
    {
        // Members are destroyed in reverse order, so rows goes while the frame still lives; it is
        // taken out of the frame first.
        if (frame) frame->RemoveContent(&rows);
    }
};

ProgressShown* gProgressShown = nullptr;

PMRect ProgressFrameFor(size_t rows)
{
    // Room for at least one row is asked for, so the height is never zero; 3 rows give 3 * 48 =
    // 144.
    return JuceWindowFrame::FrameFor(JuceWindowFrame::Kind::kMainWindow, {kProgressLeft, kProgressTop},
                                     {kProgressWidth, kProgressRowHeight * static_cast<double>(std::max<size_t>(rows, 1))});
}

void ResizeProgress(ProgressShown& s)
{
    const PMRect f = ProgressFrameFor(s.rows.rows.size());
    s.frame->SetFrame(f);
    s.rows.setBounds(0, 0, static_cast<int>(f.Width()), static_cast<int>(JuceWindowFrame::ContentSize(
                                                             JuceWindowFrame::Kind::kMainWindow, f).y));
    s.rows.repaint();
}

} // namespace

void ProgressWindow::Show(const Row& row)
{
    if (!IsUiEnabled()) return;
    if (!gProgressShown) {
        gProgressShown = new ProgressShown;
        gProgressShown->rows.rows.push_back(row);
        gProgressShown->frame =
            std::make_unique<JuceWindowFrame>(JuceWindowFrame::Kind::kMainWindow, row.text, ProgressFrameFor(1));
        gProgressShown->frame->AddContent(&gProgressShown->rows);
        // Needs both the row and the frame, so it comes after they are set up.
        ResizeProgress(*gProgressShown);
        return;
    }
    auto& rows = gProgressShown->rows.rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.bar == row.bar; });
    if (it != rows.end()) {
        *it = row;
        gProgressShown->rows.repaint();
        return;
    }
    rows.push_back(row);
    ResizeProgress(*gProgressShown);
}

void ProgressWindow::Drop(int32_t bar)
{
    // No check of the UI mode is needed: without a window there is no row to drop.
    if (!gProgressShown) return;
    auto& rows = gProgressShown->rows.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return r.bar == bar; }), rows.end());
    if (rows.empty()) {
        delete gProgressShown;
        gProgressShown = nullptr;
    } else {
        ResizeProgress(*gProgressShown);
    }
}

} // namespace host

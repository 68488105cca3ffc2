/*
 * Frames a layout view with two scroll bars, a zoom readout and a corner square, and keeps them in
 * step with the view. Update copies the view's scroll range, visible area and zoom into the
 * controls; a move of a bar comes back through scrollBarMoved, which scrolls the view. The bars
 * count in pasteboard points, so positions pass both ways unconverted. Construction sets neither
 * positions nor ranges: Layout must follow a change of size, and Update a change of scroll, zoom
 * or board.
 */
#include "ui/LayoutViewBars.h"

#include "ui/LayoutView.h"
#include "ui/LayoutViewNavigation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host {

class LayoutViewBars::Impl : public juce::ScrollBar::Listener {
public:
    Impl(LayoutView* view, juce::Component& parent) : mView(view), mParent(parent)
    {
        for (Bar* bar : {&mVertical, &mHorizontal}) {
            // With auto-hide on, a bar would vanish whenever its whole range is in view, leaving a
            // gap in the strip.
            bar->setAutoHide(false);
            bar->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff8a8a8a));
            bar->addListener(this);
            bar->setWantsKeyboardFocus(false);
            mParent.addAndMakeVisible(bar);
        }
        mZoom.setJustificationType(juce::Justification::centred);
        mZoom.setFont(juce::Font(11.0f));
        mZoom.setColour(juce::Label::backgroundColourId, juce::Colours::white);
        mZoom.setColour(juce::Label::outlineColourId, juce::Colours::grey);
        mZoom.setColour(juce::Label::textColourId, juce::Colours::black);
        mZoom.setWantsKeyboardFocus(false);
        mZoom.setInterceptsMouseClicks(false, false);
        mParent.addAndMakeVisible(mZoom);
        mCorner.setInterceptsMouseClicks(false, false);
        mParent.addAndMakeVisible(mCorner);
    }
    // The parent holds only pointers to these member controls, so they are taken out before they
    // are destroyed; the parent must still exist here.
    ~Impl() override
    {
        for (Bar* bar : {&mVertical, &mHorizontal}) {
            bar->removeListener(this);
            mParent.removeChildComponent(bar);
        }
        mParent.removeChildComponent(&mZoom);
        mParent.removeChildComponent(&mCorner);
    }

    // The bottom strip is filled exactly: the zoom field, the horizontal bar and the corner add up
    // to `width`.
    void Layout(int width, int height)
    {
        const int t = kThickness;
        mVertical.setBounds(width - t, 0, t, height - t);
        mZoom.setBounds(0, height - t, kZoomFieldWidth, t);
        mHorizontal.setBounds(kZoomFieldWidth, height - t, width - t - kZoomFieldWidth, t);
        mCorner.setBounds(width - t, height - t, t, t);
    }

    void Update()
    {
        const PMRect range = mView->ScrollRange(), visible = mView->VisibleArea();
        mUpdating = true;
        // Limits go first, because a bar constrains its current range to them.
        mHorizontal.setRangeLimits(range.left, range.right, juce::dontSendNotification);
        mHorizontal.setCurrentRange(visible.left, visible.Width(), juce::dontSendNotification);
        mVertical.setRangeLimits(range.top, range.bottom, juce::dontSendNotification);
        mVertical.setCurrentRange(visible.top, visible.Height(), juce::dontSendNotification);
        // A bar's arrows and page clicks move by view pixels.
        mHorizontal.setSingleStepSize(LayoutViewNavigation::kWheelPixels / 4 / mView->GetZoom());
        // Dividing by the zoom turns pixels into points: at zoom 2 a step is half as many points
        // as at zoom 1, the same distance on the screen.
        mVertical.setSingleStepSize(LayoutViewNavigation::kWheelPixels / 4 / mView->GetZoom());
        mUpdating = false;
        mZoom.setText(LayoutViewNavigation::ZoomText(mView->GetZoom()), juce::dontSendNotification);
    }

    void scrollBarMoved(juce::ScrollBar* bar, double start) override
    {
        if (mUpdating) return;
        const PMPoint s = mView->GetScroll();
        // ScrollTo sets both axes, so the other one keeps its present value: from (10, 50), the
        // vertical bar moved to 200 gives (10, 200).
        mView->ScrollTo(bar == &mHorizontal ? PMPoint{start, s.y} : PMPoint{s.x, start});
    }

private:
    static constexpr juce::uint32 kTrack = 0xffe0e0e0;
    // A bar on a track of its own colour, not over the page.
    class Bar : public juce::ScrollBar {
    public:
        using juce::ScrollBar::ScrollBar;
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colour(kTrack));
            juce::ScrollBar::paint(g);
        }
    };
    // The square where the bars meet.
    class Corner : public juce::Component {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(kTrack)); }
    };

    LayoutView* mView;
    juce::Component& mParent;
    Bar mVertical{true}, mHorizontal{false};
    juce::Label mZoom;
    Corner mCorner;
    bool mUpdating = false;
};

LayoutViewBars::LayoutViewBars(LayoutView* view, juce::Component& parent) : mImpl(std::make_unique<Impl>(view, parent)) {}

// Defaulted here, where Impl is complete, as the owning pointer needs to delete it.
LayoutViewBars::~LayoutViewBars() = default;

void LayoutViewBars::Layout(int width, int height) { mImpl->Layout(width, height); }

void LayoutViewBars::Update() { mImpl->Update(); }

} // namespace host

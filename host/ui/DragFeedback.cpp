/*
 * Keeps one feedback state for the whole process and draws it over the view it belongs to. Over,
 * Refused and Clear replace or drop that state and ask the views concerned to redraw; Paint later
 * only reads it. Because the state holds a plain view pointer, ViewGoes must run before a view is
 * destroyed.
 */
#include "ui/DragFeedback.h"

#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <optional>

namespace host {

namespace {

struct State {
    LayoutView* view = nullptr;
    PMPoint at;
    UID target = kInvalidUID;
    bool accepts = false;
    bool dragging = true; // false: a refused drop's reason, no drag image
    std::wstring reason;
};
std::optional<State> gState;

constexpr int kImageSize = 28, kTipWidth = 260;

const juce::Colour kAccept(0xff1e6fd9), kRefuse(0xffc62828), kTipFill(0xfffff8d0), kTipText(0xff202020);

juce::String Text(const std::wstring& text) { return juce::String(text.c_str()); }

void Invalidate()
{
    // The tip may stand anywhere in the view: all of it is drawn again (from its cached images).
    if (gState && gState->view) gState->view->InvalidateAll();
}

// The first redraw is for the view that showed the old state, the second for the view of the new
// one; without the first, a drag moving between views would leave its image behind.
void Set(State state)
{
    Invalidate();
    gState = std::move(state);
    Invalidate();
}

} // namespace

void DragFeedback::Over(LayoutView* view, PMPoint at, UID target, bool accepts, const std::wstring& reason)
{
    if (!view) return Clear();
    // An accepting target drops the reason, so Paint draws no tip.
    Set({view, at, target, accepts, true, accepts ? std::wstring() : reason});
}

void DragFeedback::Refused(LayoutView* view, PMPoint at, const std::wstring& reason)
{
    if (!view || reason.empty()) return Clear();
    Set({view, at, kInvalidUID, false, false, reason});
}

void DragFeedback::Clear()
{
    Invalidate();
    gState.reset();
}

void DragFeedback::ViewGoes(LayoutView* view)
{
    // Forgets the state without asking the departing view to redraw; feedback for another view
    // stays.
    if (gState && gState->view == view) gState.reset();
}

std::wstring DragFeedback::ShownReason() { return gState ? gState->reason : std::wstring(); }

void DragFeedback::Paint(LayoutView& view, juce::Graphics& g)
{
    if (!gState || gState->view != &view) return;
    const State& s = *gState;
    const PMRect bounds = view.GetBounds();
    // Takes window coordinates to the view's own origin: with bounds.left at 50, a window x of 80
    // is drawn at 30.
    const auto local = [&](PMPoint p) { return juce::Point<float>(float(p.x - bounds.left), float(p.y - bounds.top)); };
    const juce::Point<float> at = local(s.at);
    // The item's bounds are read from the view's database, hence the need for an open document.
    if (s.dragging && s.target != kInvalidUID && view.DocumentOpen()) {
        const PMRect b = view.PasteboardToWindow(LayoutHitTest::ItemBounds(view.GetDataBase(), s.target));
        const juce::Point<float> tl = local({b.left, b.top});
        const juce::Rectangle<float> r(tl.x, tl.y, float(b.right - b.left), float(b.bottom - b.top));
        g.setColour((s.accepts ? kAccept : kRefuse).withAlpha(0.15f));
        g.fillRect(r);
        g.setColour(s.accepts ? kAccept : kRefuse);
        g.drawRect(r.expanded(1), 2.0f);
    }
    if (s.dragging) {
        // The drag image: a sheet with a folded corner, the way a dragged file looks.
        const juce::Rectangle<float> sheet(at.x + 12, at.y + 12, kImageSize * 0.8f, float(kImageSize));
        juce::Path p;
        p.startNewSubPath(sheet.getX(), sheet.getY());
        p.lineTo(sheet.getRight() - 7, sheet.getY());
        p.lineTo(sheet.getRight(), sheet.getY() + 7);
        p.lineTo(sheet.getRight(), sheet.getBottom());
        p.lineTo(sheet.getX(), sheet.getBottom());
        p.closeSubPath();
        g.setColour(juce::Colours::white.withAlpha(0.85f));
        g.fillPath(p);
        g.setColour(s.accepts ? kAccept : juce::Colour(0xff404040));
        g.strokePath(p, juce::PathStrokeType(1.5f));
    }
    if (!s.reason.empty()) {
        juce::AttributedString text;
        text.append(Text(s.reason), juce::Font(13.0f), kTipText);
        text.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout(text, float(kTipWidth - 12));
        // During a drag the tip starts 44 below the pointer, clear of the image, which spans 12 to
        // 40; after a refused drop it starts 8 below.
        const float top = s.dragging ? at.y + 12 + kImageSize + 4 : at.y + 8;
        // Kept inside the view, left of or above the pointer near its edges.
        const float width = layout.getWidth() + 12, height = layout.getHeight() + 8;
        // In a view 300 wide, with the pointer at 280 and a tip 120 wide, x is min(288, 178) =
        // 178. In a view 100 wide the result would be -22, so the outer max gives 2 and the start
        // of the text stays visible.
        const float x = std::max(2.0f, std::min(at.x + 8, float(bounds.right - bounds.left) - width - 2));
        const float y = std::max(2.0f, std::min(top, float(bounds.bottom - bounds.top) - height - 2));
        const juce::Rectangle<float> tip(x, y, width, height);
        g.setColour(kTipFill);
        g.fillRect(tip);
        g.setColour(kRefuse);
        g.drawRect(tip, 1.0f);
        layout.draw(g, tip.reduced(6, 4));
    }
}

} // namespace host

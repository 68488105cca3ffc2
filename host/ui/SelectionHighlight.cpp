/*
 * Draws the selection marks over a layout view and invalidates the view when they change. Paint
 * reads the selection afresh from the SelectionManager at each call and converts pasteboard
 * geometry to window coordinates. The marquee is the one piece of state kept here: a single
 * rectangle for the whole process, tagged with the view it belongs to. Follower links a view to
 * the manager's notices for as long as it lives.
 */
#include "ui/SelectionHighlight.h"

#include "app/Session.h"
#include "ui/GraphicsPort.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"

#include <algorithm>
#include <optional>

namespace host {

namespace {

struct HighlightMarquee {
    LayoutView* view = nullptr;
    PMRect rect;
};
std::optional<HighlightMarquee> gHighlightMarquee;

// Handles: squares of this many pixels at the box's corners and edge middles.
constexpr double kHandleSize = 6;

void HighlightBlue(GraphicsPort& port) { port.SetRGBColor(0.15, 0.4, 0.95); }

} // namespace

PMRect SelectionHighlight::Span(PMPoint a, PMPoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void SelectionHighlight::SetMarquee(LayoutView* view, const PMRect& marquee)
{
    // The old rectangle is invalidated as well as the new one; otherwise a shrinking marquee would
    // leave its former edges on the screen.
    if (gHighlightMarquee && gHighlightMarquee->view == view) view->Invalidate(view->PasteboardToWindow(gHighlightMarquee->rect));
    gHighlightMarquee = HighlightMarquee{view, marquee};
    view->Invalidate(view->PasteboardToWindow(marquee));
}

void SelectionHighlight::ClearMarquee(LayoutView* view)
{
    // A view can clear its own marquee only, not one that another view has set since.
    if (!gHighlightMarquee || gHighlightMarquee->view != view) return;
    view->Invalidate(view->PasteboardToWindow(gHighlightMarquee->rect));
    gHighlightMarquee.reset();
}

void SelectionHighlight::Paint(LayoutView& view, GraphicsPort& port)
{
    SelectionManager* m = SelectionManager::Get();
    Database* db = view.GetDataBase();
    port.Save();
    // The selection is drawn in views of the front document only. The marquee further down is
    // matched by view instead, so a second view of the same document shows the selection but not
    // the marquee.
    if (m && m->GetContextDocument().db == db && m->HasTextSelection()) {
        const UIDRef story = m->TextStory();
        if (m->TextStart() == m->TextEnd()) {
            if (const auto caret = LayoutHitTest::CaretAt(db, story.uid, m->TextStart())) {
                port.SetRGBColor(0, 0, 0);
                port.SetLineWidth(1);
                port.NewPath();
                const PMPoint a = view.PasteboardToWindow(caret->top), b = view.PasteboardToWindow(caret->bottom);
                port.MoveTo(a.x, a.y);
                port.LineTo(b.x, b.y);
                port.Stroke();
            }
        } else {
            HighlightBlue(port);
            port.SetOpacity(0.35);
            for (const PMRect& r : LayoutHitTest::RangeRects(db, story.uid, m->TextStart(), m->TextEnd()))
                port.FillRect(view.PasteboardToWindow(r));
            // Set back so that the marquee, drawn later under the same Save, isn't translucent.
            port.SetOpacity(1);
        }
    } else if (m && m->GetContextDocument().db == db) {
        HighlightBlue(port);
        port.SetLineWidth(1);
        for (UID item : m->SelectedItems()) {
            const PMRect b = view.PasteboardToWindow(LayoutHitTest::ItemBounds(db, item));
            port.StrokeRect(b);
            // Applied after the conversion to window coordinates, so the handles keep their size
            // whatever the view's scale.
            const double h = kHandleSize / 2;
            // Three x and three y positions make nine points, and the test drops the centre, which
            // leaves eight. For a box from 0, 0 to 100, 40 the point 50, 20 is skipped, and the
            // handle at 0, 0 reaches from -3 to 3 both ways. The exact comparison works because
            // both sides compute the same expression.
            for (double x : {b.left, (b.left + b.right) / 2, b.right})
                for (double y : {b.top, (b.top + b.bottom) / 2, b.bottom})
                    if (x != (b.left + b.right) / 2 || y != (b.top + b.bottom) / 2) port.FillRect({x - h, y - h, x + h, y + h});
        }
    }
    if (gHighlightMarquee && gHighlightMarquee->view == &view) {
        port.SetRGBColor(0.2, 0.2, 0.2);
        port.SetLineWidth(1);
        port.StrokeRect(view.PasteboardToWindow(gHighlightMarquee->rect));
    }
    port.Restore();
}

class SelectionHighlight::Follower::Impl : public ActiveSelectionObserver {
public:
    explicit Impl(LayoutView* view) : mView(view) {}
    ~Impl() override { Detach(); }
    void Attach()
    {
        SelectionManager* m = SelectionManager::Get();
        if (!m) return;
        m->AttachObserver(this);
        // Kept so that Detach can tell whether the manager it finds belongs to the session
        // attached to here.
        mSerial = Session::Get()->GetSerial();
    }
    void Detach()
    {
        // Only the running session's manager still exists.
        if (Session* s = Session::Get(); s && s->GetSerial() == mSerial)
            if (SelectionManager* m = SelectionManager::Get()) m->DetachObserver(this);
    }
    void HandleSelectionChanged(const SelectionMessage&) override { mView->InvalidateAll(); }
    void HandleSelectionAttributeChanged(const SelectionMessage&) override { mView->InvalidateAll(); }

private:
    LayoutView* mView;
    uint64_t mSerial = 0;
};

SelectionHighlight::Follower::Follower(LayoutView* view) : mImpl(std::make_unique<Impl>(view)) { mImpl->Attach(); }
// Defined here because unique_ptr needs the complete Impl to delete it; Impl's destructor then
// detaches the observer.
SelectionHighlight::Follower::~Follower() = default;

} // namespace host

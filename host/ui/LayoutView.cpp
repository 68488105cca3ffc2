/*
 * Shows a document's spreads from cached images and runs draw event handlers and text adornments
 * over them. mScroll is the pasteboard point at the view's top left and mZoom the pixels per
 * pasteboard unit; the conversions to view and window coordinates build on them and on mBounds.
 * Scrolling goes through ScrollTo, which invalidates, updates the current spread and tells the
 * scroll bars. Document changes arrive through the observer and empty the image cache. Painting
 * renders what it lacks, and a timer in the component renders the rest anew once the view is
 * still.
 */
#include "ui/LayoutView.h"

#include "core/SessionServices.h"
#include "model/Compose.h"
#include "model/Layout.h"
#include "model/TextModel.h"
#include "output/Render.h"
#include "ui/DragFeedback.h"
#include "ui/JuceGraphicsPort.h"
#include "ui/LayoutAction.h"
#include "ui/LayoutViewBars.h"
#include "ui/LayoutViewNavigation.h"
#include "ui/SelectionHighlight.h"
#include "ui/Tracker.h"
#include "ui/TrackerJuceInput.h"
#include "ui/TrackerSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// In order of construction: the constructor appends, the destructor removes, and Front returns the
// newest view still alive.
std::vector<LayoutView*> gLayoutViews;

PMRect ViewUnion(const PMRect& a, const PMRect& b)
{
    // An empty rectangle adds nothing, so a loop can start from an empty one without stretching
    // the result to the origin.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool ViewMeets(const PMRect& a, const PMRect& b)
{
    // Rectangles that only share an edge do not meet, so a spread that merely touches the view is
    // not drawn.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PMRect ViewIntersect(const PMRect& a, const PMRect& b)
{
    // For rectangles that do not meet the result is inside out: x ranges 0 to 10 and 20 to 30 give
    // left 20, right 10. Callers have to check the result before they use it.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

const uint8_t kViewPageEdge[3] = {0, 0, 0};
// The pasteboard's grey, under the spreads.
constexpr float kBoardGrey = 0.85f;
// A page image's pixels: above it, an image covers the part in view and around it only.
constexpr double kViewMaxImagePixels = 4.0e6;
// The cached images' pixels together: above it, those farthest from the view go.
constexpr double kViewCacheBudget = 32.0e6;
// How long the view stays still before the images it shows scaled are rendered anew.
constexpr int kViewRefreshMs = 150;

bool ViewCovers(const PMRect& outer, const PMRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

double ViewClampAxis(double v, double lo, double hi, double size)
{
    // With a board from 0 to 1000 and 400 in view, v stays within 0 to 600. With 1400 in view the
    // limits swap to -400 to 0, which keeps the whole board visible. The two branches also keep
    // std::clamp's lower limit from exceeding its upper one.
    return size < hi - lo ? std::clamp(v, lo, hi - size) : std::clamp(v, hi - size, lo);
}

} // namespace

// Drops the cached images when the document changes.
struct LayoutView::Observer : public IDatabaseObserver {
    explicit Observer(LayoutView* v) : view(v) {}
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    // Counting does nothing because the view's unique_ptr owns the observer. It must therefore
    // leave the database before the view frees it, which the destructor does while the document is
    // open.
    void AddRef() const override {}
    void Release() const override {}
    HostObject* GetBoss() const override { return nullptr; }
    // The three events empty the whole cache, whichever object they name. ContentChanged returns
    // at once when the cache is already empty, so a run of changes between two paints costs one
    // invalidation.
    void Changing(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    void Created(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    void Deleting(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    LayoutView* view;
};

// The view on the screen, with its scroll bars and zoom field.
class LayoutView::Component : public juce::Component, private juce::Timer {
public:
    explicit Component(LayoutView* v) : mView(v), mBars(v, *this)
    {
        // An opaque component has to fill its whole area, since JUCE does not paint what lies
        // behind it; paint therefore fills with grey even without a document.
        setOpaque(true);
        setWantsKeyboardFocus(true);
    }
    ~Component() override { stopTimer(); }
    void resized() override
    {
        mBars.Layout(getWidth(), getHeight());
        mBars.Update();
    }
    // The view moved or zoomed.
    void Moved() { mBars.Update(); }
    // Shown, it takes the keys unless another component has them.
    void visibilityChanged() override { TakeFocusWhenFree(); }
    void parentHierarchyChanged() override { TakeFocusWhenFree(); }
    void paint(juce::Graphics& g) override
    {
        // The code below reads the database, which must not be touched once the document has
        // closed.
        if (!mView->DocumentOpen()) {
            g.fillAll(juce::Colour::fromFloatRGBA(kBoardGrey, kBoardGrey, kBoardGrey, 1.0f));
            return;
        }
        JuceGraphicsPort port(g);
        const PMRect b = mView->GetBounds();
        // Paint works in window coordinates while the Graphics starts at the component's corner.
        // With bounds starting at x 30, window x 50 lands at component x 20. The clip is shifted
        // the other way to give Paint its window area.
        port.Concat(PMMatrix::Translation(-b.left, -b.top));
        const auto clip = g.getClipBounds();
        mView->Paint(port, {b.left + clip.getX(), b.top + clip.getY(), b.left + clip.getRight(), b.top + clip.getBottom()}, 0);
        // The order is the stacking: selection over the pages, then the tracker's sprite, then the
        // drag feedback on top.
        SelectionHighlight::Paint(*mView, port);
        TrackerSession::PaintSprite(mView, port);
        DragFeedback::Paint(*mView, g);
        // Each paint puts the refresh off: it comes once the view is still.
        if (mView->ImagesPending()) startTimer(kViewRefreshMs);
    }
    void mouseEnter(const juce::MouseEvent&) override { TakeFocusWhenFree(); }
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (!mView->DocumentOpen()) return;
        LayoutViewNavigation::Wheel(*mView, {e.position.x, e.position.y}, wheel.deltaX,
                                    wheel.isReversed ? -wheel.deltaY : wheel.deltaY, ModifiersFromJuce(e.mods));
    }
    // Mouse and keys go to the tools as scripted events do; after each the view shows the
    // drag's modal cursor (the normal one again once the drag ends or is aborted).
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (!mView->DocumentOpen()) return;
        grabKeyboardFocus();
        SendJuceMouse(mView, e, HostEvent::kLButtonDown);
        ShowModalCursor();
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (!mView->DocumentOpen()) return;
        SendJuceMouse(mView, e, HostEvent::kMouseDrag);
        ShowModalCursor();
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (!mView->DocumentOpen()) return;
        SendJuceMouse(mView, e, HostEvent::kLButtonUp);
        ShowModalCursor();
    }
    bool keyPressed(const juce::KeyPress& key) override
    {
        if (!mView->DocumentOpen()) return false;
        // Key handlers and the key focus first; what they leave may move the view.
        bool used = SendJuceKey(key);
        // During a drag, keys that nobody used stop here, so they do not move the view under the
        // tracker.
        if (!used && !TrackerSession::IsTracking()) used = LayoutViewNavigation::Key(*mView, key);
        ShowModalCursor();
        return used;
    }
    bool keyStateChanged(bool) override
    {
        // Returning false lets JUCE pass the change on to the parent components.
        SendJuceKeyState();
        return false;
    }
    void modifierKeysChanged(const juce::ModifierKeys& mods) override { TrackerSession::ModifiersChanged(ModifiersFromJuce(mods)); }

private:
    void timerCallback() override
    {
        // JUCE timers repeat, so this one is stopped to fire once per wait. A repaint follows only
        // when something was rendered; if rendering fails for all that was due, no new paint
        // starts the timer again.
        stopTimer();
        if (mView->DocumentOpen() && mView->RefreshImages()) repaint();
    }
    void TakeFocusWhenFree()
    {
        // Only a free focus is taken, so a view that appears or is passed by the mouse does not
        // take the keys from a field being typed in.
        if (isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr) grabKeyboardFocus();
    }
    void ShowModalCursor()
    {
        const int32_t cursor = GetModalCursor();
        // Called after each mouse and key event, so an unchanged cursor is left alone.
        if (cursor == mShownCursor) return;
        mShownCursor = cursor;
        setMouseCursor(JuceCursorFor(cursor));
        updateMouseCursor();
    }

    LayoutView* mView;
    LayoutViewBars mBars;
    int32_t mShownCursor = 0;
    // Has to stay below mView, because members are initialised in order of declaration and this
    // one reads it.
    SelectionHighlight::Follower mFollower{mView};
};

LayoutView::LayoutView(Database* db, const PMRect& bounds, PMPoint windowOrigin)
    : mDb(db), mSerial(db ? db->GetSerial() : 0), mBounds(bounds), mWindowOrigin(windowOrigin),
      mObserver(std::make_unique<Observer>(this))
{
    gLayoutViews.push_back(this);
    if (mDb) mDb->AddObserver(mObserver.get());
    mDispatcher.InstallProviders();
    mAdornments.InstallProviders();
    Document* doc = GetDocument(mDb);
    if (auto* page = doc ? mDb->Get<Page>(doc->CurrentPage()) : nullptr) {
        mCurrentSpread = page->GetSpread();
        const PMRect area = PagesArea(mCurrentSpread);
        // Written directly, not through ScrollTo, which would look for a spread under the view's
        // centre and could run layout actions while the view is being built.
        mScroll = {area.left - 20, area.top - 20};
    }
}

LayoutView::~LayoutView()
{
    // The tracker and the drag feedback let go of the view first, while it is still whole. The
    // component goes next, because its painting and its selection follower use the view.
    TrackerSession::ViewGoes(this);
    DragFeedback::ViewGoes(this);
    mComponent.reset();
    // The document may have closed before its view.
    if (DocumentOpen()) mDb->RemoveObserver(mObserver.get());
    gLayoutViews.erase(std::remove(gLayoutViews.begin(), gLayoutViews.end(), this), gLayoutViews.end());
}

bool LayoutView::DocumentOpen() const
{
    SessionServices* services = SessionServices::Get();
    if (!mDb || !services) return false;
    const auto open = services->Documents();
    // mDb may point to a database that is gone, so it is first looked up by address in the open
    // list and only then asked for its serial. The serial tells a new document at the same address
    // from the one this view was made for.
    return std::find(open.begin(), open.end(), mDb) != open.end() && mDb->GetSerial() == mSerial;
}

LayoutView* LayoutView::Front() { return gLayoutViews.empty() ? nullptr : gLayoutViews.back(); }

// ---- Coordinates

void LayoutView::SetZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == mZoom) return;
    // The centre must be read at the old zoom. With a width of 800, scroll x 100 and zoom 1 it is
    // 500; at zoom 2 CenterOn then scrolls to 500 - 200 = 300.
    const PMPoint centre = ViewToPasteboard({mBounds.Width() / 2, mBounds.Height() / 2});
    // The cached images stay: drawn scaled until RefreshImages renders them at the zoom.
    mZoom = zoom;
    CenterOn(centre);
    // ScrollTo returns early when the scroll stays the same, so the zoom change invalidates and
    // updates the bars by itself.
    InvalidateAll();
    Moved();
}

void LayoutView::ZoomAround(double zoom, PMPoint viewPoint)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The pasteboard point under viewPoint is taken before the zoom changes, then the scroll is
    // solved to put it back there. With scroll x 100 and the pointer at 200, zoom 1 gives 300; at
    // zoom 2 the scroll becomes 300 - 100 = 200. ClampScroll may still shift it near the board's
    // edge.
    const PMPoint fixed = ViewToPasteboard(viewPoint);
    if (zoom != mZoom) {
        mZoom = zoom;
        InvalidateAll();
    }
    ScrollTo(ClampScroll({fixed.x - viewPoint.x / mZoom, fixed.y - viewPoint.y / mZoom}));
    Moved();
}

void LayoutView::ScrollTo(PMPoint pasteboard)
{
    // An unchanged position causes no repaint and no change of the current spread.
    if (pasteboard == mScroll) return;
    mScroll = pasteboard;
    InvalidateAll();
    // Reads mScroll through ViewToPasteboard, so it has to follow the assignment. It may run
    // layout actions.
    UpdateCurrentFromCentre();
    Moved();
}

void LayoutView::CenterOn(PMPoint p)
{
    ScrollTo({p.x - mBounds.Width() / 2 / mZoom, p.y - mBounds.Height() / 2 / mZoom});
}

void LayoutView::ScrollBy(PMPoint viewPixels)
{
    // Pixels become pasteboard units: at zoom 2, 40 pixels scroll by 20.
    ScrollTo(ClampScroll({mScroll.x + viewPixels.x / mZoom, mScroll.y + viewPixels.y / mZoom}));
}

PMRect LayoutView::Board() const
{
    Document* doc = GetDocument(mDb);
    PMRect all;
    if (doc)
        for (UID s : doc->Spreads()) all = ViewUnion(all, PagesArea(s));
    // Without pages there is no board, and no margin is put around nothing; ClampScroll takes the
    // empty result as no limit.
    if (all.IsEmpty()) return all;
    return {all.left - kBoardMargin, all.top - kBoardMargin, all.right + kBoardMargin, all.bottom + kBoardMargin};
}

PMPoint LayoutView::ClampScroll(PMPoint scroll) const
{
    const PMRect board = Board();
    if (board.IsEmpty()) return scroll;
    return {ViewClampAxis(scroll.x, board.left, board.right, mBounds.Width() / mZoom),
            ViewClampAxis(scroll.y, board.top, board.bottom, mBounds.Height() / mZoom)};
}

// CenterOn and ShowPage scroll without ClampScroll, so the view can reach past the board. The
// union keeps the visible part inside the range the scroll bars are given.
PMRect LayoutView::ScrollRange() const { return ViewUnion(Board(), VisibleArea()); }

void LayoutView::Moved()
{
    if (mComponent) mComponent->Moved();
}

PMRect LayoutView::VisibleArea() const
{
    return {mScroll.x, mScroll.y, mScroll.x + mBounds.Width() / mZoom, mScroll.y + mBounds.Height() / mZoom};
}

// With scroll x 100 and zoom 2, pasteboard x 150 is view x 100. View coordinates start at the
// view's own corner; window coordinates add mBounds, and global ones add mWindowOrigin.
PMPoint LayoutView::PasteboardToView(PMPoint p) const { return {(p.x - mScroll.x) * mZoom, (p.y - mScroll.y) * mZoom}; }
PMPoint LayoutView::ViewToPasteboard(PMPoint p) const { return {p.x / mZoom + mScroll.x, p.y / mZoom + mScroll.y}; }
PMPoint LayoutView::ViewToWindow(PMPoint p) const { return {p.x + mBounds.left, p.y + mBounds.top}; }
PMPoint LayoutView::WindowToView(PMPoint p) const { return {p.x - mBounds.left, p.y - mBounds.top}; }
PMPoint LayoutView::WindowToGlobal(PMPoint p) const { return {p.x + mWindowOrigin.x, p.y + mWindowOrigin.y}; }
PMPoint LayoutView::GlobalToWindow(PMPoint p) const { return {p.x - mWindowOrigin.x, p.y - mWindowOrigin.y}; }
PMPoint LayoutView::PasteboardToWindow(PMPoint p) const { return ViewToWindow(PasteboardToView(p)); }
PMPoint LayoutView::WindowToPasteboard(PMPoint p) const { return ViewToPasteboard(WindowToView(p)); }

PMRect LayoutView::PasteboardToWindow(const PMRect& r) const { return PasteboardToWindowMatrix().Transform(r); }
PMRect LayoutView::WindowToPasteboard(const PMRect& r) const { return PasteboardToWindowMatrix().Inverse().Transform(r); }

PMMatrix LayoutView::PasteboardToWindowMatrix() const
{
    // The leftmost matrix applies first: shift by the scroll, scale, then move to the view's place
    // in the window. It has to agree with PasteboardToView followed by ViewToWindow, because
    // rectangles use the matrix and points use those.
    return PMMatrix::Translation(-mScroll.x, -mScroll.y) * PMMatrix::Scale(mZoom, mZoom) *
           PMMatrix::Translation(mBounds.left, mBounds.top);
}

// ---- Spreads and pages

PMRect LayoutView::PagesArea(UID spread) const
{
    auto* sp = mDb ? mDb->Get<Spread>(spread) : nullptr;
    if (!sp) return {};
    PMRect all;
    for (UID p : sp->Pages())
        if (auto* page = mDb->Get<Page>(p)) all = ViewUnion(all, page->InnerToParent().Transform(page->InnerBounds()));
    // The pages are joined in spread coordinates and the box is transformed once; pages that
    // cannot be fetched are left out.
    return sp->SpreadToPasteboard().Transform(all);
}

UID LayoutView::SpreadUnder(PMPoint p) const
{
    Document* doc = GetDocument(mDb);
    if (!doc) return kInvalidUID;
    // Only the box around a spread's pages counts, so a point on the bare board gives kInvalidUID.
    // Where boxes overlap, the first spread in document order wins.
    for (UID s : doc->Spreads())
        if (PagesArea(s).Contains(p)) return s;
    return kInvalidUID;
}

UID LayoutView::PageUnder(PMPoint p) const
{
    auto* sp = mDb ? mDb->Get<Spread>(SpreadUnder(p)) : nullptr;
    if (!sp) return kInvalidUID;
    // The point is taken into spread coordinates once, instead of taking each page out to the
    // pasteboard.
    const PMPoint q = sp->SpreadToPasteboard().Inverse().Transform(p);
    for (UID uid : sp->Pages())
        if (auto* page = mDb->Get<Page>(uid); page && page->InnerToParent().Transform(page->InnerBounds()).Contains(q))
            return uid;
    return kInvalidUID;
}

UID LayoutView::GetCurrentPage() const
{
    Document* doc = GetDocument(mDb);
    return doc ? doc->CurrentPage() : kInvalidUID;
}

bool LayoutView::SetCurrentSpread(UID spread)
{
    Document* doc = GetDocument(mDb);
    // Rejecting a spread that is not in the document here means that neither the current page nor
    // mCurrentSpread changes on failure.
    if (!doc || std::find(doc->Spreads().begin(), doc->Spreads().end(), spread) == doc->Spreads().end()) return false;
    auto* sp = mDb->Get<Spread>(spread);
    auto* current = mDb->Get<Page>(doc->CurrentPage());
    // The first page becomes current only when the current page is on another spread, so a second
    // page that is already current stays so.
    if (sp && !sp->Pages().empty() && (!current || current->GetSpread() != spread)) doc->SetCurrentPage(sp->Pages()[0]);
    const UID old = mCurrentSpread;
    // Stored before the actions run, so an action that asks the view finds the new spread while it
    // is handed the old one. The first spread ever set, and setting the same one again, run none.
    mCurrentSpread = spread;
    if (old != kInvalidUID && old != spread) RunLayoutActions(UIDRef(mDb, old));
    return true;
}

bool LayoutView::ShowPage(UID pageUid)
{
    auto* page = mDb ? mDb->Get<Page>(pageUid) : nullptr;
    Document* doc = GetDocument(mDb);
    if (!page || !doc || doc->PageIndex(pageUid) < 0) return false;
    auto* sp = mDb->Get<Spread>(page->GetSpread());
    if (!sp || sp->IsMaster()) return false;
    // Set before SetCurrentSpread, which then finds the current page on this spread and does not
    // replace it by the first one.
    doc->SetCurrentPage(pageUid);
    if (!SetCurrentSpread(page->GetSpread())) return false;
    const PMPoint topLeft = (page->InnerToParent() * sp->SpreadToPasteboard()).Transform(PMPoint{0, 0});
    // The margin is 20 pixels on the screen at whatever zoom, so at zoom 2 it is 10 pasteboard
    // units.
    ScrollTo({topLeft.x - 20 / mZoom, topLeft.y - 20 / mZoom});
    // ScrollTo may have made the spread under the view's centre current, and that spread's first
    // page with it, so the wanted page is set once more.
    doc->SetCurrentPage(pageUid);
    return true;
}

bool LayoutView::ScrollToText(UID story, int32_t index)
{
    const UID frame = Composer::FrameOfIndex(mDb, story, index);
    auto* item = mDb ? mDb->Get<PageItem>(frame) : nullptr;
    if (!item) return false;
    const PMRect ib = item->InnerBounds();
    // Stands in for a frame without composed lines: its top edge, with no height.
    PMRect line{ib.left, ib.top, ib.right, ib.top};
    for (const ComposedLine& l : Composer::LinesOfFrame(mDb, frame)) {
        line = {ib.left + l.left, ib.top + l.top, ib.left + l.left + std::max(l.width, 1.0), ib.top + l.baseline};
        // Stops at the first line that ends past the index. With lines [0,5) and [5,9), index 5
        // stops at the second; index 9 passes both and keeps the last one, so the story's end
        // still has a line.
        if (index < l.start + l.length) break;
    }
    const PMRect onBoard = Geometry::InnerToPasteboard(mDb, frame).Transform(line);
    const PMRect visible = VisibleArea();
    // The view stays where it is when both corners of the line are already visible, so stepping
    // through nearby text does not make it jump.
    if (!(visible.Contains({onBoard.left, onBoard.top}) && visible.Contains({onBoard.right, onBoard.bottom})))
        CenterOn(onBoard.Center());
    // Follows the scrolling on purpose: CenterOn may choose the spread under the centre, and the
    // frame's own spread and page have to win.
    if (!SetCurrentSpread(Geometry::SpreadOf(mDb, frame))) return false;
    if (UID page = Geometry::OwnerPage(mDb, frame)) GetDocument(mDb)->SetCurrentPage(page);
    return true;
}

void LayoutView::UpdateCurrentFromCentre()
{
    const UID s = SpreadUnder(ViewToPasteboard({mBounds.Width() / 2, mBounds.Height() / 2}));
    // With the centre between spreads the last one stays current, so crossing a gap does not run
    // the layout actions.
    if (s != kInvalidUID && s != mCurrentSpread) (void)SetCurrentSpread(s);
}

// ---- Invalidation

void LayoutView::Invalidate(const PMRect& windowRect)
{
    // Parts outside the view are cut off first, and a rectangle wholly outside is not recorded.
    const PMRect r = ViewIntersect(windowRect, mBounds);
    if (r.IsEmpty()) return;
    // A rectangle inside one already recorded adds nothing.
    const bool covered = std::any_of(mInvalid.begin(), mInvalid.end(), [&](const PMRect& o) {
        return o.left <= r.left && o.top <= r.top && o.right >= r.right && o.bottom >= r.bottom;
    });
    // A covered rectangle is not recorded twice, yet the component is still asked to repaint
    // below.
    if (!covered) mInvalid.push_back(r);
    // The rectangle is moved to component coordinates and widened to whole pixels. From 10.5 with
    // width 4 it starts at 10 and spans 5, reaching 15; without the extra pixel the strip from 14
    // to 14.5 would stay stale.
    if (mComponent)
        mComponent->repaint(static_cast<int>(std::floor(r.left - mBounds.left)), static_cast<int>(std::floor(r.top - mBounds.top)),
                            static_cast<int>(std::ceil(r.Width())) + 1, static_cast<int>(std::ceil(r.Height())) + 1);
}

void LayoutView::ContentChanged()
{
    // With nothing cached, nothing is invalidated here.
    if (mImages.empty()) return;
    mImages.clear();
    InvalidateAll();
}

// ---- Drawing

PMRect LayoutView::Surroundings() const
{
    const PMRect v = VisibleArea();
    const double w = v.Width(), h = v.Height();
    // One view size is added on each side, so the area is three views wide and three high, and
    // short scrolls find their image ready.
    return {v.left - w, v.top - h, v.right + w, v.bottom + h};
}

PMRect LayoutView::ImageArea(UID spread) const
{
    const PMRect pages = PagesArea(spread);
    // Callers take an empty area as nothing to render.
    if (pages.IsEmpty()) return {};
    // The whole of the pages while that stays small; else what is in view and around it.
    if (pages.Width() * mZoom * pages.Height() * mZoom <= kViewMaxImagePixels) return pages;
    const PMRect area = ViewIntersect(pages, Surroundings());
    return area.IsEmpty() || area.right <= area.left || area.bottom <= area.top ? PMRect{} : area;
}

bool LayoutView::Render(UID spread)
{
    auto* sp = mDb->Get<Spread>(spread);
    const PMRect area = ImageArea(spread);
    if (!sp || area.IsEmpty()) return false;
    Cached c;
    c.area = area;
    // Remembered so that ImagesPending and RefreshImages can tell a scaled image from one rendered
    // at the present zoom.
    c.zoom = mZoom;
    RGBImage& img = c.image;
    // At least one pixel each way, since a tiny area at a low zoom would round to zero.
    img.width = std::max(1, static_cast<int>(std::lround(area.Width() * mZoom)));
    img.height = std::max(1, static_cast<int>(std::lround(area.Height() * mZoom)));
    const PMMatrix toSpread = sp->SpreadToPasteboard().Inverse();
    // The cache stores pasteboard areas, while the renderer is given the area in the spread's own
    // coordinates.
    const PMRect spreadArea = toSpread.Transform(area);
    // Counts attempts, including those that fail. A failure returns before the cache is written,
    // so an older image of the spread stays.
    ++mRenders;
    if (Output::RenderArea(mDb, spread, spreadArea, img.width, img.height, &img.rgb) != kSuccess) return false;
    // Page edges, one pixel wide.
    auto put = [&](int x, int y) {
        // The image may hold only part of a page, so edge pixels that fall outside it are dropped
        // instead of written past the buffer. Pixels are three bytes each, row by row: x 2, y 1 in
        // an image 10 wide starts at byte 36.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::copy(kViewPageEdge, kViewPageEdge + 3, img.rgb.begin() + (static_cast<ptrdiff_t>(y) * img.width + x) * 3);
    };
    for (UID p : sp->Pages()) {
        auto* page = mDb->Get<Page>(p);
        if (!page) continue;
        const PMRect r = page->InnerToParent().Transform(page->InnerBounds());
        const int x0 = static_cast<int>(std::lround((r.left - spreadArea.left) * mZoom));
        const int y0 = static_cast<int>(std::lround((r.top - spreadArea.top) * mZoom));
        // The right and bottom edges step back by one to land on the page's last pixel: a page 600
        // pixels wide from 0 has its edges at 0 and 599.
        const int x1 = static_cast<int>(std::lround((r.right - spreadArea.left) * mZoom)) - 1;
        const int y1 = static_cast<int>(std::lround((r.bottom - spreadArea.top) * mZoom)) - 1;
        for (int x = x0; x <= x1; ++x) put(x, y0), put(x, y1);
        for (int y = y0; y <= y1; ++y) put(x0, y), put(x1, y);
    }
    mImages[spread] = std::move(c);
    // Runs after the new image is stored, so that image counts towards the budget; naming it keeps
    // it from being dropped.
    DropFarImages(spread);
    return true;
}

void LayoutView::DropFarImages(UID keep)
{
    double pixels = 0;
    for (const auto& [uid, c] : mImages) pixels += static_cast<double>(c.image.width) * c.image.height;
    const PMPoint centre = VisibleArea().Center();
    auto distance = [&](const auto& entry) {
        // The distance -1 sorts the image to keep below the others, so it is chosen last, and the
        // loop stops before a single remaining image would go.
        return entry.first == keep ? -1.0
                                   : std::hypot(entry.second.area.Center().x - centre.x, entry.second.area.Center().y - centre.y);
    };
    // Nine images of 4 million pixels make 36 million; dropping the farthest leaves 32 million,
    // which is no longer above the budget.
    while (pixels > kViewCacheBudget && mImages.size() > 1) {
        auto farthest = std::max_element(mImages.begin(), mImages.end(),
                                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        pixels -= static_cast<double>(farthest->second.image.width) * farthest->second.image.height;
        mImages.erase(farthest);
    }
}

const LayoutView::Cached* LayoutView::SpreadImage(UID spread)
{
    // What of the pages is in view: any cached image that covers it serves, at any zoom.
    const PMRect needed = ViewIntersect(PagesArea(spread), VisibleArea());
    // Nothing of the pages is in view, so nothing is rendered for them here.
    if (needed.IsEmpty() || needed.right <= needed.left || needed.bottom <= needed.top) return nullptr;
    auto it = mImages.find(spread);
    // An image of another zoom serves as well, which keeps zooming quick: it is drawn scaled until
    // the timer replaces it. The pointer is into the cache and holds only until the cache next
    // changes.
    if (it != mImages.end() && ViewCovers(it->second.area, needed)) return &it->second;
    if (!Render(spread)) return nullptr;
    it = mImages.find(spread);
    // Looked up again because Render replaced the entry, and checked again so that an image with
    // gaps in view is not returned.
    return it != mImages.end() && ViewCovers(it->second.area, needed) ? &it->second : nullptr;
}

bool LayoutView::ImagesPending() const
{
    Document* doc = GetDocument(mDb);
    if (!doc) return false;
    // Looks further than painting does: neighbours just outside the view count as pending too, so
    // they are rendered before they scroll in.
    const PMRect around = Surroundings();
    for (UID s : doc->Spreads()) {
        const PMRect pages = PagesArea(s);
        if (!ViewMeets(pages, around)) continue;
        auto it = mImages.find(s);
        if (it == mImages.end() || it->second.zoom != mZoom) return true;
        if (!ViewCovers(it->second.area, ViewIntersect(pages, around))) return true;
    }
    return false;
}

bool LayoutView::RefreshImages()
{
    Document* doc = GetDocument(mDb);
    if (!doc) return false;
    bool rendered = false;
    const PMRect around = Surroundings();
    for (UID s : doc->Spreads()) {
        const PMRect pages = PagesArea(s);
        if (!ViewMeets(pages, around)) continue;
        auto it = mImages.find(s);
        // Must stay the same test as in ImagesPending. If that one reported work that this one
        // skips, each paint would start the timer for nothing.
        if (it != mImages.end() && it->second.zoom == mZoom && ViewCovers(it->second.area, ViewIntersect(pages, around)))
            continue;
        // The call comes first in effect: |= evaluates Render even when an earlier spread has
        // already set the flag.
        rendered |= Render(s);
    }
    return rendered;
}

void LayoutView::Send(GraphicsPort& port, int32_t message, UID object, const PMMatrix& innerToWindow, uint32_t flags)
{
    // Without handlers the port's state is not saved and no event is built, which matters as
    // PaintSpread sends many messages.
    if (!mDispatcher.HasHandlers(message)) return;
    DrawEventData data{UIDRef(mDb, object), &port, {}, flags, this};
    // The handler draws in the object's own coordinates; Save and Restore keep its matrix and port
    // settings from reaching the next one.
    port.Save();
    port.Concat(innerToWindow);
    (void)mDispatcher.Dispatch(message, &data);
    port.Restore();
}

void LayoutView::Paint(GraphicsPort& port, const PMRect& windowArea, uint32_t flags)
{
    Document* doc = GetDocument(mDb);
    const PMRect area = ViewIntersect(windowArea, mBounds);
    if (area.IsEmpty()) return;
    port.Save();
    // The grey goes under everything and is painted even when there is no document.
    port.SetRGBColor(kBoardGrey, kBoardGrey, kBoardGrey);
    port.FillRect(area);
    port.Restore();
    if (!doc) return;
    const PMRect board = WindowToPasteboard(area);
    for (UID s : doc->Spreads()) {
        // Spreads outside the area to paint are passed over before SpreadImage, which might render
        // them.
        if (!ViewMeets(PagesArea(s), board)) continue;
        // An image may reach beyond the view: the port's clip (the view's) cuts it.
        if (const Cached* c = SpreadImage(s)) port.DrawImage(c->image, PasteboardToWindow(c->area));
        PaintSpread(port, s, flags);
    }
}

void LayoutView::PaintSpread(GraphicsPort& port, UID spread, uint32_t flags)
{
    auto* sp = mDb->Get<Spread>(spread);
    if (!sp) return;
    const PMMatrix spreadToWindow = sp->SpreadToPasteboard() * PasteboardToWindowMatrix();
    // The messages follow the stacking: spread, pages, masters, layers with their items, pages
    // again, and the spread's end last. Handlers draw over one another in this order, so moving a
    // block changes what covers what.
    Send(port, kBeginSpreadMessage, spread, spreadToWindow, flags);
    Send(port, kDrawSpreadMessage, spread, spreadToWindow, flags);
    for (UID p : sp->Pages()) {
        const PMMatrix m = mDb->Get<Page>(p)->InnerToParent() * spreadToWindow;
        Send(port, kBeginSpreadPageMessage, p, m, flags);
        Send(port, kDrawSpreadPageMessage, p, m, flags);
        Send(port, kEndSpreadPageMessage, p, m, flags);
    }
    for (UID p : sp->Pages()) {
        auto* page = mDb->Get<Page>(p);
        auto* master = mDb->Get<Spread>(page->GetMaster());
        // A page whose master cannot be fetched, or has no pages, sends no master messages.
        if (!master || master->Pages().empty()) continue;
        // As the output painter places a master: its right page under right pages.
        const size_t index = page->Side() == PageSide::kRight && master->Pages().size() > 1 ? 1 : 0;
        auto* masterPage = mDb->Get<Page>(master->Pages()[index]);
        // Takes the master page's position out, then puts the document page's in. With the master
        // page at x 600 and the page at 0, master x 650 becomes 50 on the page and then 50 in the
        // spread.
        const PMMatrix m = masterPage->InnerToParent().Inverse() * page->InnerToParent() * spreadToWindow;
        Send(port, kBeginMasterSpreadMessage, master->GetUID(), m, flags);
        Send(port, kDrawMasterSpreadMessage, master->GetUID(), m, flags);
        Send(port, kEndMasterSpreadMessage, master->GetUID(), m, flags);
    }
    for (UID l : sp->Children()) {
        auto* layer = mDb->Get<SpreadLayer>(l);
        if (!layer || layer->IsPagesLayer()) continue;
        auto* docLayer = mDb->Get<DocumentLayer>(layer->DocumentLayerUID());
        // Hidden layers send nothing, and neither do their items.
        if (docLayer && !docLayer->IsVisible()) continue;
        Send(port, kBeginLayerMessage, l, spreadToWindow, flags);
        Send(port, kDrawLayerMessage, l, spreadToWindow, flags);
        for (UID item : layer->Children()) PaintItem(port, item, flags);
        Send(port, kEndLayerMessage, l, spreadToWindow, flags);
    }
    for (UID p : sp->Pages()) {
        const PMMatrix m = mDb->Get<Page>(p)->InnerToParent() * spreadToWindow;
        Send(port, kBeginPageMessage, p, m, flags);
        Send(port, kDrawPageMessage, p, m, flags);
        Send(port, kEndPageMessage, p, m, flags);
    }
    Send(port, kEndSpreadMessage, spread, spreadToWindow, flags);
}

void LayoutView::PaintItem(GraphicsPort& port, UID uid, uint32_t flags)
{
    auto* item = mDb->Get<PageItem>(uid);
    if (!item) return;
    const bool group = item->IsGroup();
    const bool text = !group && item->IsTextFrame();
    // The group or shape messages are checked together so that an item nobody draws costs no
    // matrix.
    const bool any = mDispatcher.HasHandlers(group ? kBeginGroupMessage : kBeginShapeMessage) ||
                     mDispatcher.HasHandlers(group ? kDrawGroupMessage : kDrawShapeMessage) ||
                     mDispatcher.HasHandlers(group ? kEndGroupMessage : kEndShapeMessage);
    // Groups go on without handlers because their children may need drawing, and text frames
    // because of their adornments.
    if (!any && !group && !text) return;
    const PMMatrix m = Geometry::InnerToPasteboard(mDb, uid) * PasteboardToWindowMatrix();
    if (group) {
        Send(port, kBeginGroupMessage, uid, m, flags);
        Send(port, kDrawGroupMessage, uid, m, flags);
        // Each child works out its own matrix from the document, so m is not passed down. They lie
        // between the group's draw and end messages.
        for (UID child : item->Children()) PaintItem(port, child, flags);
        Send(port, kEndGroupMessage, uid, m, flags);
        return;
    }
    Send(port, kBeginShapeMessage, uid, m, flags);
    Send(port, kDrawShapeMessage, uid, m, flags);
    // Adornments come after the shape's draw handlers and before its end message;
    // kDrawFlagNoAdornments leaves them out.
    if (text && !(flags & kDrawFlagNoAdornments)) mAdornments.DrawFrame(mDb, uid, &port, m, flags);
    Send(port, kEndShapeMessage, uid, m, flags);
}

ErrorCode LayoutView::Snapshot(const std::filesystem::path& png)
{
    (void)RefreshImages(); // as the screen shows it once still
    const int w = static_cast<int>(std::lround(mBounds.Width())), h = static_cast<int>(std::lround(mBounds.Height()));
    // Checked after rounding, so a view thinner than half a pixel fails here instead of asking for
    // an image without size.
    if (w <= 0 || h <= 0) return kFailure;
    juce::Image image(juce::Image::RGB, w, h, true);
    {
        // The block ends the Graphics before the image is encoded. Only Paint is called, so the
        // selection highlight, the sprite and the drag feedback are not in the picture.
        juce::Graphics g(image);
        JuceGraphicsPort port(g);
        port.Concat(PMMatrix::Translation(-mBounds.left, -mBounds.top));
        Paint(port, mBounds, 0);
    }
    // juce::FileOutputStream appends to a file that exists, so the old one is deleted before the
    // stream opens.
    juce::File file(juce::String(png.string()));
    (void)file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk()) return kFileIOError;
    juce::PNGImageFormat format;
    return format.writeImageToStream(image, out) ? kSuccess : kFileIOError;
}

void LayoutView::SetBounds(const PMRect& bounds)
{
    // mScroll is left alone, so the pasteboard point at the top left stays put while the view
    // grows or shrinks at its right and bottom.
    if (bounds == mBounds) return;
    mBounds = bounds;
    if (mComponent)
        mComponent->setBounds(static_cast<int>(mBounds.left), static_cast<int>(mBounds.top),
                              static_cast<int>(mBounds.Width()), static_cast<int>(mBounds.Height()));
}

juce::Component* LayoutView::GetComponent()
{
    // Made on the first request, so a view that is only painted through a port needs no JUCE
    // component. The view owns it, and the pointer ends with the view.
    if (!mComponent) {
        mComponent = std::make_unique<Component>(this);
        // The bounds are in window coordinates, so the parent's corner has to be the window's
        // origin.
        mComponent->setBounds(static_cast<int>(mBounds.left), static_cast<int>(mBounds.top),
                              static_cast<int>(mBounds.Width()), static_cast<int>(mBounds.Height()));
        mComponent->Moved();
    }
    return mComponent.get();
}

} // namespace host

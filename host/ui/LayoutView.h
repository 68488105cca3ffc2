// The layout view of a document: a window onto the pasteboard, where the document's
// spreads lie one below the other (model/Layout.h).
//
// Coordinates:
// - pasteboard: points;
// - view: pixels from the view's top left; view = (pasteboard - scroll) x zoom, where the
//   scroll position is the pasteboard point at the view's top left;
// - window: view + the view's top left in its window;
// - global: window + the window's origin on the screen (with --ui the main window's
//   content area; headless 0,0, so global = window).
//
// Paint draws every spread that meets the area: first its page content, drawn by the
// output painter into an image cached per spread (its pages, or when that would be too
// large at the zoom, the part in view and one view's size around it), then the draw
// events of the spread in this order, each to the handlers registered for it
// (DrawEvents.h) and only when there are any:
//   BeginSpread, DrawSpread;
//   per page: BeginSpreadPage, DrawSpreadPage, EndSpreadPage;
//   per page based on a master: BeginMasterSpread, DrawMasterSpread, EndMasterSpread;
//   per shown layer: BeginLayer, DrawLayer, then its items (a group: BeginGroup,
//     DrawGroup, its items, EndGroup; any other item: BeginShape, DrawShape, the text
//     adornments of a text frame, EndShape), EndLayer;
//   per page: BeginPage, DrawPage, EndPage;
//   EndSpread.
// Around each message (and each frame's adornments) the port's state is saved, its
// transformation set to the object's inner coordinates, and restored afterwards.
//
// A scroll or zoom repaints from the cached images: one that covers what is in view is
// drawn, scaled when it was made at another zoom, and rendered anew only when none
// covers it. RefreshImages (on the screen, once the view has been still for a moment)
// renders the scaled ones at the zoom and those of spreads next to the view. A change of
// the document drops them all.
//
// Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"
#include "ui/DrawEvents.h"
#include "ui/GraphicsPort.h"
#include "ui/TextAdornments.h"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace juce {
class Component;
}

namespace host {

class LayoutView {
public:
    // The view shows `db`'s document in `bounds` (window coordinates); its window lies at
    // `windowOrigin` on the screen. It starts at zoom 1 showing the current page's spread.
    // The view must go when its document closes (it may go after).
    LayoutView(Database* db, const PMRect& bounds, PMPoint windowOrigin = {});
    ~LayoutView();
    LayoutView(const LayoutView&) = delete;
    LayoutView& operator=(const LayoutView&) = delete;

    // The view made last that still exists; null when none.
    static LayoutView* Front();

    Database* GetDataBase() const { return mDb; }
    // True while the view's document is open in the session (the very database it was
    // made on, not a later one at the same address). The view on the screen paints and
    // takes input only then: a document can close under its view before the view goes.
    bool DocumentOpen() const;
    PMRect GetBounds() const { return mBounds; }
    // Moves and sizes the view in its window (the main window resized, palettes docked
    // beside it); the scroll position and zoom stay.
    void SetBounds(const PMRect& bounds);

    // ---- Coordinates
    static constexpr double kMinZoom = 0.05, kMaxZoom = 40;
    double GetZoom() const { return mZoom; }
    // Zooms around the view's centre (clamped to kMinZoom .. kMaxZoom).
    void SetZoom(double zoom);
    // Zooms keeping the pasteboard point at view point `viewPoint` in its place (clamped
    // as SetZoom), then keeps the scroll position in the scroll range.
    void ZoomAround(double zoom, PMPoint viewPoint);
    PMPoint GetScroll() const { return mScroll; }
    // Scrolls so that `pasteboard` is at the view's top left; the spread under the view's
    // centre, when there is one, becomes the current spread.
    void ScrollTo(PMPoint pasteboard);
    // Scrolls so that `pasteboard` is at the view's centre.
    void CenterOn(PMPoint pasteboard);
    // Scrolls by `viewPixels` (positive: right and down), kept in the scroll range.
    void ScrollBy(PMPoint viewPixels);
    // The pasteboard the view scrolls over: every spread's pages (stacked one below the
    // other) with kBoardMargin points around them.
    static constexpr double kBoardMargin = 36;
    PMRect Board() const;
    // `scroll` kept where the view shows the board: where the view is smaller than the
    // board, inside it; where larger, with the board wholly in view.
    PMPoint ClampScroll(PMPoint scroll) const;
    // What scroll bars span: the board and the visible area (a scroll made elsewhere
    // stays inside).
    PMRect ScrollRange() const;
    // The pasteboard area the view shows.
    PMRect VisibleArea() const;

    PMPoint PasteboardToView(PMPoint p) const;
    PMPoint ViewToPasteboard(PMPoint p) const;
    PMPoint ViewToWindow(PMPoint p) const;
    PMPoint WindowToView(PMPoint p) const;
    PMPoint WindowToGlobal(PMPoint p) const;
    PMPoint GlobalToWindow(PMPoint p) const;
    PMPoint PasteboardToWindow(PMPoint p) const;
    PMPoint WindowToPasteboard(PMPoint p) const;
    PMRect PasteboardToWindow(const PMRect& r) const;
    PMRect WindowToPasteboard(const PMRect& r) const;
    // Pasteboard to window as a matrix.
    PMMatrix PasteboardToWindowMatrix() const;

    // ---- Spreads and pages
    // The pasteboard area of a spread's pages; empty for anything but a spread.
    PMRect PagesArea(UID spread) const;
    // The spread (not master) whose pages' area holds the pasteboard point; 0 when none.
    UID SpreadUnder(PMPoint pasteboard) const;
    // The page that holds the point; 0 when none.
    UID PageUnder(PMPoint pasteboard) const;
    UID GetCurrentSpread() const { return mCurrentSpread; }
    UID GetCurrentPage() const;
    // Makes a spread of the document current (its first page the current page); the
    // spread that stops being current goes to the layout actions. False for anything
    // but a spread of the document.
    [[nodiscard]] bool SetCurrentSpread(UID spread);
    // Makes a page current (its spread too) and scrolls to its top left.
    [[nodiscard]] bool ShowPage(UID page);
    // Scrolls so that the line with text index `index` of a story is in view (centred
    // when it was not) and makes its spread and page current. False when no frame shows
    // that index.
    [[nodiscard]] bool ScrollToText(UID story, int32_t index);

    // ---- Invalidation
    // Marks a window rectangle for redrawing (clipped to the view); recorded unless a
    // recorded one holds it, and with a component on the screen, repainted.
    void Invalidate(const PMRect& windowRect);
    void InvalidateAll() { Invalidate(mBounds); }
    const std::vector<PMRect>& InvalidRects() const { return mInvalid; }
    void ClearInvalidRects() { mInvalid.clear(); }

    // ---- Drawing
    DrawEventDispatcher& Dispatcher() { return mDispatcher; }
    TextAdornmentDrawer& Adornments() { return mAdornments; }
    // Paints the view's area `windowArea` (window coordinates) into `port`, whose
    // transformation maps window coordinates.
    void Paint(GraphicsPort& port, const PMRect& windowArea, uint32_t flags = 0);
    // The view's content as a PNG (the view's size), painted as on the screen with draw
    // flags 0.
    [[nodiscard]] ErrorCode Snapshot(const std::filesystem::path& png);
    // Drops the cached page images (the document changed).
    void ContentChanged();
    // True when a cached image in view was made at another zoom, or a spread in view or
    // next to it has none.
    bool ImagesPending() const;
    // Renders the images ImagesPending tells of; true when it rendered any.
    bool RefreshImages();
    // Page images rendered since the view was made.
    int64_t RenderCount() const { return mRenders; }

    // With --ui: the JUCE component that shows the view (made at the first call).
    juce::Component* GetComponent();

private:
    struct Observer;
    class Component;
    struct Cached {
        PMRect area; // pasteboard
        double zoom = 0;
        RGBImage image;
    };
    const Cached* SpreadImage(UID spread);
    // The area an image of the spread covers when rendered now; empty when out of reach.
    PMRect ImageArea(UID spread) const;
    // What of the view and around it an image should cover.
    PMRect Surroundings() const;
    bool Render(UID spread);
    // Drops the images farthest from the view while the cache is over its budget, never `keep`'s.
    void DropFarImages(UID keep);
    void Moved();
    void PaintSpread(GraphicsPort& port, UID spread, uint32_t flags);
    void PaintItem(GraphicsPort& port, UID item, uint32_t flags);
    void Send(GraphicsPort& port, int32_t message, UID object, const PMMatrix& innerToWindow, uint32_t flags);
    void UpdateCurrentFromCentre();

    Database* mDb;
    uint64_t mSerial; // mDb's
    PMRect mBounds;
    PMPoint mWindowOrigin;
    double mZoom = 1;
    PMPoint mScroll;
    UID mCurrentSpread = kInvalidUID;
    std::vector<PMRect> mInvalid;
    DrawEventDispatcher mDispatcher;
    TextAdornmentDrawer mAdornments;
    std::map<UID, Cached> mImages;
    int64_t mRenders = 0;
    std::unique_ptr<Observer> mObserver;
    std::unique_ptr<Component> mComponent;
};

} // namespace host

#include "ui/LayoutView.h"

#include "core/SessionServices.h"
#include "model/Compose.h"
#include "model/Layout.h"
#include "model/TextModel.h"
#include "output/Render.h"
#include "ui/JuceGraphicsPort.h"
#include "ui/LayoutAction.h"
#include "ui/SelectionHighlight.h"
#include "ui/Tracker.h"
#include "ui/TrackerJuceInput.h"
#include "ui/TrackerSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

std::vector<LayoutView*> gLayoutViews;

PMRect ViewUnion(const PMRect& a, const PMRect& b)
{
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool ViewMeets(const PMRect& a, const PMRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PMRect ViewIntersect(const PMRect& a, const PMRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

const uint8_t kViewPageEdge[3] = {0, 0, 0};
// The pasteboard's grey, under the spreads.
constexpr float kBoardGrey = 0.85f;

} // namespace

// Drops the cached images when the document changes.
struct LayoutView::Observer : public IDatabaseObserver {
    explicit Observer(LayoutView* v) : view(v) {}
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    HostObject* GetBoss() const override { return nullptr; }
    void Changing(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    void Created(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    void Deleting(Database*, UID, ClassID, ImplementationID) override { view->ContentChanged(); }
    LayoutView* view;
};

// The view on the screen.
class LayoutView::Component : public juce::Component {
public:
    explicit Component(LayoutView* v) : mView(v)
    {
        setOpaque(true);
        setWantsKeyboardFocus(true);
    }
    void paint(juce::Graphics& g) override
    {
        if (!mView->DocumentOpen()) {
            g.fillAll(juce::Colour::fromFloatRGBA(kBoardGrey, kBoardGrey, kBoardGrey, 1.0f));
            return;
        }
        JuceGraphicsPort port(g);
        const PMRect b = mView->GetBounds();
        port.Concat(PMMatrix::Translation(-b.left, -b.top));
        const auto clip = g.getClipBounds();
        mView->Paint(port, {b.left + clip.getX(), b.top + clip.getY(), b.left + clip.getRight(), b.top + clip.getBottom()}, 0);
        SelectionHighlight::Paint(*mView, port);
        TrackerSession::PaintSprite(mView, port);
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
        const bool used = SendJuceKey(key);
        ShowModalCursor();
        return used;
    }
    bool keyStateChanged(bool) override
    {
        SendJuceKeyState();
        return false;
    }
    void modifierKeysChanged(const juce::ModifierKeys& mods) override { TrackerSession::ModifiersChanged(ModifiersFromJuce(mods)); }

private:
    void ShowModalCursor()
    {
        const int32_t cursor = GetModalCursor();
        if (cursor == mShownCursor) return;
        mShownCursor = cursor;
        setMouseCursor(JuceCursorFor(cursor));
        updateMouseCursor();
    }

    LayoutView* mView;
    int32_t mShownCursor = 0;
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
        mScroll = {area.left - 20, area.top - 20};
    }
}

LayoutView::~LayoutView()
{
    TrackerSession::ViewGoes(this);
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
    return std::find(open.begin(), open.end(), mDb) != open.end() && mDb->GetSerial() == mSerial;
}

LayoutView* LayoutView::Front() { return gLayoutViews.empty() ? nullptr : gLayoutViews.back(); }

// ---- Coordinates

void LayoutView::SetZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.05, 40.0);
    if (zoom == mZoom) return;
    const PMPoint centre = ViewToPasteboard({mBounds.Width() / 2, mBounds.Height() / 2});
    mZoom = zoom;
    mImages.clear();
    CenterOn(centre);
    InvalidateAll();
}

void LayoutView::ScrollTo(PMPoint pasteboard)
{
    if (pasteboard == mScroll) return;
    mScroll = pasteboard;
    InvalidateAll();
    UpdateCurrentFromCentre();
}

void LayoutView::CenterOn(PMPoint p)
{
    ScrollTo({p.x - mBounds.Width() / 2 / mZoom, p.y - mBounds.Height() / 2 / mZoom});
}

PMRect LayoutView::VisibleArea() const
{
    return {mScroll.x, mScroll.y, mScroll.x + mBounds.Width() / mZoom, mScroll.y + mBounds.Height() / mZoom};
}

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
    return sp->SpreadToPasteboard().Transform(all);
}

UID LayoutView::SpreadUnder(PMPoint p) const
{
    Document* doc = GetDocument(mDb);
    if (!doc) return kInvalidUID;
    for (UID s : doc->Spreads())
        if (PagesArea(s).Contains(p)) return s;
    return kInvalidUID;
}

UID LayoutView::PageUnder(PMPoint p) const
{
    auto* sp = mDb ? mDb->Get<Spread>(SpreadUnder(p)) : nullptr;
    if (!sp) return kInvalidUID;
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
    if (!doc || std::find(doc->Spreads().begin(), doc->Spreads().end(), spread) == doc->Spreads().end()) return false;
    auto* sp = mDb->Get<Spread>(spread);
    auto* current = mDb->Get<Page>(doc->CurrentPage());
    if (sp && !sp->Pages().empty() && (!current || current->GetSpread() != spread)) doc->SetCurrentPage(sp->Pages()[0]);
    const UID old = mCurrentSpread;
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
    doc->SetCurrentPage(pageUid);
    if (!SetCurrentSpread(page->GetSpread())) return false;
    const PMPoint topLeft = (page->InnerToParent() * sp->SpreadToPasteboard()).Transform(PMPoint{0, 0});
    ScrollTo({topLeft.x - 20 / mZoom, topLeft.y - 20 / mZoom});
    doc->SetCurrentPage(pageUid);
    return true;
}

bool LayoutView::ScrollToText(UID story, int32_t index)
{
    const UID frame = Composer::FrameOfIndex(mDb, story, index);
    auto* item = mDb ? mDb->Get<PageItem>(frame) : nullptr;
    if (!item) return false;
    const PMRect ib = item->InnerBounds();
    PMRect line{ib.left, ib.top, ib.right, ib.top};
    for (const ComposedLine& l : Composer::LinesOfFrame(mDb, frame)) {
        line = {ib.left + l.left, ib.top + l.top, ib.left + l.left + std::max(l.width, 1.0), ib.top + l.baseline};
        if (index < l.start + l.length) break;
    }
    const PMRect onBoard = Geometry::InnerToPasteboard(mDb, frame).Transform(line);
    const PMRect visible = VisibleArea();
    if (!(visible.Contains({onBoard.left, onBoard.top}) && visible.Contains({onBoard.right, onBoard.bottom})))
        CenterOn(onBoard.Center());
    if (!SetCurrentSpread(Geometry::SpreadOf(mDb, frame))) return false;
    if (UID page = Geometry::OwnerPage(mDb, frame)) GetDocument(mDb)->SetCurrentPage(page);
    return true;
}

void LayoutView::UpdateCurrentFromCentre()
{
    const UID s = SpreadUnder(ViewToPasteboard({mBounds.Width() / 2, mBounds.Height() / 2}));
    if (s != kInvalidUID && s != mCurrentSpread) (void)SetCurrentSpread(s);
}

// ---- Invalidation

void LayoutView::Invalidate(const PMRect& windowRect)
{
    const PMRect r = ViewIntersect(windowRect, mBounds);
    if (r.IsEmpty()) return;
    // A rectangle inside one already recorded adds nothing.
    const bool covered = std::any_of(mInvalid.begin(), mInvalid.end(), [&](const PMRect& o) {
        return o.left <= r.left && o.top <= r.top && o.right >= r.right && o.bottom >= r.bottom;
    });
    if (!covered) mInvalid.push_back(r);
    if (mComponent)
        mComponent->repaint(static_cast<int>(std::floor(r.left - mBounds.left)), static_cast<int>(std::floor(r.top - mBounds.top)),
                            static_cast<int>(std::ceil(r.Width())) + 1, static_cast<int>(std::ceil(r.Height())) + 1);
}

void LayoutView::ContentChanged()
{
    if (mImages.empty()) return;
    mImages.clear();
    InvalidateAll();
}

// ---- Drawing

const RGBImage* LayoutView::SpreadImage(UID spread, PMRect* area)
{
    // The part of the pages the view shows, so that the image never outgrows the view.
    *area = ViewIntersect(PagesArea(spread), VisibleArea());
    if (area->IsEmpty()) return nullptr;
    auto it = mImages.find(spread);
    if (it != mImages.end() && it->second.zoom == mZoom && it->second.area == *area) return &it->second.image;
    auto* sp = mDb->Get<Spread>(spread);
    if (!sp || area->IsEmpty()) return nullptr;
    Cached c;
    c.area = *area;
    c.zoom = mZoom;
    RGBImage& img = c.image;
    img.width = std::max(1, static_cast<int>(std::lround(area->Width() * mZoom)));
    img.height = std::max(1, static_cast<int>(std::lround(area->Height() * mZoom)));
    const PMMatrix toSpread = sp->SpreadToPasteboard().Inverse();
    const PMRect spreadArea = toSpread.Transform(*area);
    if (Output::RenderArea(mDb, spread, spreadArea, img.width, img.height, &img.rgb) != kSuccess) return nullptr;
    // Page edges, one pixel wide.
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::copy(kViewPageEdge, kViewPageEdge + 3, img.rgb.begin() + (static_cast<ptrdiff_t>(y) * img.width + x) * 3);
    };
    for (UID p : sp->Pages()) {
        auto* page = mDb->Get<Page>(p);
        if (!page) continue;
        const PMRect r = page->InnerToParent().Transform(page->InnerBounds());
        const int x0 = static_cast<int>(std::lround((r.left - spreadArea.left) * mZoom));
        const int y0 = static_cast<int>(std::lround((r.top - spreadArea.top) * mZoom));
        const int x1 = static_cast<int>(std::lround((r.right - spreadArea.left) * mZoom)) - 1;
        const int y1 = static_cast<int>(std::lround((r.bottom - spreadArea.top) * mZoom)) - 1;
        for (int x = x0; x <= x1; ++x) put(x, y0), put(x, y1);
        for (int y = y0; y <= y1; ++y) put(x0, y), put(x1, y);
    }
    return &(mImages[spread] = std::move(c)).image;
}

void LayoutView::Send(GraphicsPort& port, int32_t message, UID object, const PMMatrix& innerToWindow, uint32_t flags)
{
    if (!mDispatcher.HasHandlers(message)) return;
    DrawEventData data{UIDRef(mDb, object), &port, {}, flags, this};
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
    port.SetRGBColor(kBoardGrey, kBoardGrey, kBoardGrey);
    port.FillRect(area);
    port.Restore();
    if (!doc) return;
    const PMRect board = WindowToPasteboard(area);
    for (UID s : doc->Spreads()) {
        PMRect pages;
        if (!ViewMeets(PagesArea(s), board)) continue;
        if (const RGBImage* img = SpreadImage(s, &pages)) port.DrawImage(*img, PasteboardToWindow(pages));
        PaintSpread(port, s, flags);
    }
}

void LayoutView::PaintSpread(GraphicsPort& port, UID spread, uint32_t flags)
{
    auto* sp = mDb->Get<Spread>(spread);
    if (!sp) return;
    const PMMatrix spreadToWindow = sp->SpreadToPasteboard() * PasteboardToWindowMatrix();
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
        if (!master || master->Pages().empty()) continue;
        // As the output painter places a master: its right page under right pages.
        const size_t index = page->Side() == PageSide::kRight && master->Pages().size() > 1 ? 1 : 0;
        auto* masterPage = mDb->Get<Page>(master->Pages()[index]);
        const PMMatrix m = masterPage->InnerToParent().Inverse() * page->InnerToParent() * spreadToWindow;
        Send(port, kBeginMasterSpreadMessage, master->GetUID(), m, flags);
        Send(port, kDrawMasterSpreadMessage, master->GetUID(), m, flags);
        Send(port, kEndMasterSpreadMessage, master->GetUID(), m, flags);
    }
    for (UID l : sp->Children()) {
        auto* layer = mDb->Get<SpreadLayer>(l);
        if (!layer || layer->IsPagesLayer()) continue;
        auto* docLayer = mDb->Get<DocumentLayer>(layer->DocumentLayerUID());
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
    const bool any = mDispatcher.HasHandlers(group ? kBeginGroupMessage : kBeginShapeMessage) ||
                     mDispatcher.HasHandlers(group ? kDrawGroupMessage : kDrawShapeMessage) ||
                     mDispatcher.HasHandlers(group ? kEndGroupMessage : kEndShapeMessage);
    if (!any && !group && !text) return;
    const PMMatrix m = Geometry::InnerToPasteboard(mDb, uid) * PasteboardToWindowMatrix();
    if (group) {
        Send(port, kBeginGroupMessage, uid, m, flags);
        Send(port, kDrawGroupMessage, uid, m, flags);
        for (UID child : item->Children()) PaintItem(port, child, flags);
        Send(port, kEndGroupMessage, uid, m, flags);
        return;
    }
    Send(port, kBeginShapeMessage, uid, m, flags);
    Send(port, kDrawShapeMessage, uid, m, flags);
    if (text && !(flags & kDrawFlagNoAdornments)) mAdornments.DrawFrame(mDb, uid, &port, m, flags);
    Send(port, kEndShapeMessage, uid, m, flags);
}

ErrorCode LayoutView::Snapshot(const std::filesystem::path& png)
{
    const int w = static_cast<int>(std::lround(mBounds.Width())), h = static_cast<int>(std::lround(mBounds.Height()));
    if (w <= 0 || h <= 0) return kFailure;
    juce::Image image(juce::Image::RGB, w, h, true);
    {
        juce::Graphics g(image);
        JuceGraphicsPort port(g);
        port.Concat(PMMatrix::Translation(-mBounds.left, -mBounds.top));
        Paint(port, mBounds, 0);
    }
    juce::File file(juce::String(png.string()));
    (void)file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk()) return kFileIOError;
    juce::PNGImageFormat format;
    return format.writeImageToStream(image, out) ? kSuccess : kFileIOError;
}

juce::Component* LayoutView::GetComponent()
{
    if (!mComponent) {
        mComponent = std::make_unique<Component>(this);
        mComponent->setBounds(static_cast<int>(mBounds.left), static_cast<int>(mBounds.top),
                              static_cast<int>(mBounds.Width()), static_cast<int>(mBounds.Height()));
    }
    return mComponent.get();
}

} // namespace host

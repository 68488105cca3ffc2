/*
 * Remembers where a tracker's shapes were last shown over a layout view, so that this area can be
 * painted again. SetupSprite has to come first, as showing and scrolling do nothing without a
 * view. Show records the area, and the other operations work from that record.
 */
#include "ui/Sprite.h"

#include "ui/LayoutView.h"

namespace host {

void CSprite::SetupSprite(LayoutView* view, GraphicsPort* port)
{
    mView = view;
    mPort = port;
    mShown = false;
}

void CSprite::Show(PMPoint offset, uint32_t flags, const PMMatrix* matrix)
{
    if (!mView) return;
    if (mPort) {
        mPort->Save();
        mPort->Concat(mView->PasteboardToWindowMatrix());
        if (offset.x != 0 || offset.y != 0) mPort->Concat(PMMatrix::Translation(offset.x, offset.y));
        if (matrix) mPort->Concat(*matrix);
        DrawSpriteHandles(*mPort, flags, matrix);
        mPort->Restore();
    }
    PMRect b = GetShapesBounds();
    // The bounds are in view coordinates but the offset is in pasteboard units: at zoom 2 an
    // offset of 10 shifts them by 20.
    double ox = offset.x * mView->GetZoom(), oy = offset.y * mView->GetZoom();
    mShownBounds = {b.left + ox, b.top + oy, b.right + ox, b.bottom + oy};
    mShown = true;
    // Without a port the view draws the sprite when it paints the area.
    if (!mPort) InvalidateBBox();
}

void CSprite::Erase(PMPoint, uint32_t, const PMMatrix*)
{
    if (!mShown) return;
    InvalidateBBox();
    mShown = false;
}

void CSprite::Hide(bool invalidate, const PMMatrix*)
{
    if (!mShown) return;
    // Without `invalidate` the sprite only counts as hidden, and the drawn pixels stay until
    // something else repaints them.
    if (invalidate) InvalidateBBox();
    mShown = false;
}

void CSprite::Scroll(PMPoint delta, uint32_t, const PMMatrix*)
{
    if (!mView || !mShown) return;
    // The content moves against the scroll: a delta of 5 at zoom 2 shifts the area by -10.
    double dx = -delta.x * mView->GetZoom(), dy = -delta.y * mView->GetZoom();
    mShownBounds = {mShownBounds.left + dx, mShownBounds.top + dy, mShownBounds.right + dx, mShownBounds.bottom + dy};
}

void CSprite::InvalidateBBox()
{
    if (!mView || mShownBounds.IsEmpty()) return;
    PMPoint a = mView->ViewToWindow({mShownBounds.left, mShownBounds.top});
    PMPoint b = mView->ViewToWindow({mShownBounds.right, mShownBounds.bottom});
    // One pixel more on each side: strokes reach half their width beyond the bounds.
    mView->Invalidate({a.x - 1, a.y - 1, b.x + 1, b.y + 1});
}

} // namespace host

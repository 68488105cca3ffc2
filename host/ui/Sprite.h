// Sprites: the feedback a tracker shows over the layout view while the mouse is held.
// A sprite lives on the tracker's object (interface 0x1618); the tracker sets it up with
// the view and the port it draws through (CTracker::CreateSprite). Show draws the
// sprite's shapes in pasteboard coordinates (the port's transformation is set from the
// view's pasteboard-to-window matrix around the drawing); Erase and Hide invalidate
// what was shown, so that the view draws the area again. Without a port (on the
// screen), Show invalidates the shapes' area and the view draws them as it paints
// (TrackerSession::PaintSprite). Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/GraphicsPort.h"

namespace host {

class LayoutView;

constexpr InterfaceID IID_ISPRITE{0x1618};

class ISprite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISPRITE;
    // The view shown over and the port drawn through (null: nothing is drawn). Not owned.
    virtual void SetupSprite(LayoutView* view, GraphicsPort* port) = 0;
    // `offset` moves the shapes (pasteboard units); `matrix`, when given, applies to them
    // before the pasteboard-to-window matrix.
    virtual void Show(PMPoint offset, uint32_t flags, const PMMatrix* matrix) = 0;
    virtual void Erase(PMPoint offset, uint32_t flags, const PMMatrix* matrix) = 0;
    virtual void Hide(bool invalidate, const PMMatrix* matrix) = 0;
    // The view scrolled by `delta` (pasteboard units): what is shown moves with it.
    virtual void Scroll(PMPoint delta, uint32_t flags, const PMMatrix* matrix) = 0;
    // Invalidates the area last shown.
    virtual void InvalidateBBox() = 0;
    virtual bool IsShown() const = 0;
    // The bounds of the shapes in view coordinates; empty when none.
    virtual PMRect GetShapesBounds() = 0;
    // Draws the shapes; the port's transformation maps pasteboard coordinates.
    virtual void DrawSpriteHandles(GraphicsPort& port, uint32_t flags, const PMMatrix* matrix) = 0;
};

// The base of sprites: keeps view, port and the area shown; draws nothing and has no
// shapes. Plug-in sprites override GetShapesBounds and DrawSpriteHandles.
class CSprite : public CPMUnknown<ISprite> {
public:
    using CPMUnknown::CPMUnknown;
    void SetupSprite(LayoutView* view, GraphicsPort* port) override;
    void Show(PMPoint offset, uint32_t flags, const PMMatrix* matrix) override;
    void Erase(PMPoint offset, uint32_t flags, const PMMatrix* matrix) override;
    void Hide(bool invalidate, const PMMatrix* matrix) override;
    void Scroll(PMPoint delta, uint32_t flags, const PMMatrix* matrix) override;
    void InvalidateBBox() override;
    bool IsShown() const override { return mShown; }
    PMRect GetShapesBounds() override { return {}; }
    void DrawSpriteHandles(GraphicsPort&, uint32_t, const PMMatrix*) override {}

protected:
    LayoutView* GetView() const { return mView; }

private:
    LayoutView* mView = nullptr;
    GraphicsPort* mPort = nullptr;
    bool mShown = false;
    PMRect mShownBounds; // view coordinates
};

} // namespace host

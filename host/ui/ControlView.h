// Views: the widgets of panels and palettes. A view is an object with IControlView; a
// view that holds widgets of its own also has IPanelControlData (DialogController.h).
// The host places views (SetFrame), tells them when their window changes
// (WindowChanged) and asks them for the size they allow (ConstrainDimensions).
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"

namespace host {

constexpr InterfaceID IID_ICONTROLVIEW{0x7B02};

// A view's bounding box is in the coordinates of its window.
class IControlView : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICONTROLVIEW;

    virtual PMRect GetBBox() const = 0;
    // The host places or resizes the view: `frame` becomes its bounding box.
    virtual void SetFrame(const PMRect& frame, bool invalidate = true) = 0;
    // The view's window changed: it got one, moved to another, or lost it.
    virtual void WindowChanged() = 0;
    // While its palette is resized: the size (width, height) the view allows for
    // `dimensions`. The base allows any.
    virtual PMPoint ConstrainDimensions(const PMPoint& dimensions) const = 0;

    virtual bool IsVisible() const = 0;
    virtual void Show(bool visible) = 0;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;

    // The object that holds the view: the enclosing panel, or the window for a palette's
    // panel; null for a view that is not placed. Not owned (the parent owns its widgets).
    virtual HostObject* GetParent() const = 0;
    virtual void SetParent(HostObject* parent) = 0;
    // The nearest parent (the parent, its parent, ...) that has `iid`, with a reference
    // for the caller; null when none has it.
    [[nodiscard]] virtual IPMUnknown* QueryParentFor(InterfaceID iid) const = 0;
};

// The classes of views and palettes the host defines. A plug-in view class derives
// kControlViewBoss and supplies its own IControlView (usually derived from
// DVControlView); a palette panel class derives kPalettePanelBoss.
constexpr ClassID kControlViewBoss{0x7B14};
constexpr ClassID kPalettePanelBoss{0x7B13};

constexpr ImplementationID kDVControlViewImpl{0x7B24};
constexpr ImplementationID kPalettePanelViewImpl{0x7B23};

// Registers the view classes (once; the UI library does it when it loads).
void RegisterViewClasses(ObjectModel& om);

} // namespace host

// The base of views: keeps the frame, visibility, widget ID and parent; every other
// operation does nothing. Plug-in views derive it and override what they need.
#pragma once

#include "ui/ControlView.h"

namespace host {

class DVControlView : public CPMUnknown<IControlView> {
public:
    using CPMUnknown::CPMUnknown;

    PMRect GetBBox() const override { return mFrame; }
    void SetFrame(const PMRect& frame, bool invalidate = true) override;
    void WindowChanged() override {}
    PMPoint ConstrainDimensions(const PMPoint& dimensions) const override { return dimensions; }
    bool IsVisible() const override { return mVisible; }
    void Show(bool visible) override { mVisible = visible; }
    WidgetID GetWidgetID() const override { return mWidgetId; }
    void SetWidgetID(WidgetID id) override { mWidgetId = id; }
    HostObject* GetParent() const override { return mParent; }
    void SetParent(HostObject* parent) override { mParent = parent; }
    [[nodiscard]] IPMUnknown* QueryParentFor(InterfaceID iid) const override;

private:
    PMRect mFrame;
    bool mVisible = false;
    WidgetID mWidgetId;
    HostObject* mParent = nullptr;
};

} // namespace host

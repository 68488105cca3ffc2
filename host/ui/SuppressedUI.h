// Suppressed UI: plug-in services the host asks, before it shows or enables a widget, an
// action or a menu path, or starts a drag, whether to suppress it. The host finds them as
// the plug-in classes that carry IID_ISUPPRESSEDUI; one true answer suppresses. Widgets
// are the widget objects (IControlView, and IPanelControlData for panels).
#pragma once

#include "core/ObjectModel.h"

#include <string>

namespace host {

constexpr InterfaceID IID_ISUPPRESSEDUI{0x7C02};

// Each question answers true to suppress.
class ISuppressedUI : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISUPPRESSEDUI;
    virtual bool IsWidgetDisabled(IPMUnknown* widget) = 0;
    virtual bool IsWidgetHidden(IPMUnknown* widget) = 0;
    virtual bool IsDragDropDisabled(IPMUnknown* widget) = 0;
    virtual bool IsActionDisabled(ActionID action) = 0;
    virtual bool IsActionHidden(ActionID action) = 0;
    // Menu paths as registered, e.g. "Main:&Type:&Font".
    virtual bool IsMenuPathDisabled(const std::wstring& menuPath) = 0;
    virtual bool IsMenuPathHidden(const std::wstring& menuPath) = 0;
    // A tool of `toolClass` in the tool box.
    virtual bool IsToolDisabled(ClassID toolClass) = 0;
    // The suppression rules may have changed (front document, selection, session).
    virtual void Reset() = 0;
};

// The base of suppressed-UI services: suppresses nothing.
class CSuppressedUI : public CPMUnknown<ISuppressedUI> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsWidgetDisabled(IPMUnknown*) override { return false; }
    bool IsWidgetHidden(IPMUnknown*) override { return false; }
    bool IsDragDropDisabled(IPMUnknown*) override { return false; }
    bool IsActionDisabled(ActionID) override { return false; }
    bool IsActionHidden(ActionID) override { return false; }
    bool IsMenuPathDisabled(const std::wstring&) override { return false; }
    bool IsMenuPathHidden(const std::wstring&) override { return false; }
    bool IsToolDisabled(ClassID) override { return false; }
    void Reset() override {}
};

} // namespace host

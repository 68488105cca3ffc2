// Dialogs as host objects. A dialog is an object of a class derived from kDialogBoss:
// the host gives it the dialog (IDialog) and its panel data (IPanelControlData, the
// dialog's widgets in order, each a widget object with its widget ID); the plug-in
// gives it a controller (IDialogController, usually derived from CDialogController)
// and the widgets. The host never opens a dialog window: Close runs the controller's
// closing hook as closing a dialog would.
#pragma once

#include "core/ObjectModel.h"

#include <cstdint>

namespace host {

constexpr InterfaceID IID_IDIALOG{0x0601};
constexpr InterfaceID IID_IPANELCONTROLDATA{0x0607};
constexpr InterfaceID IID_IDIALOGCONTROLLER{0x7B01};

// A dialog: IDialog and IPanelControlData.
constexpr ClassID kDialogBoss{0x7B10};
// A panel of widgets inside a dialog or panel: IPanelControlData only.
constexpr ClassID kWidgetPanelBoss{0x7B11};

constexpr ImplementationID kDialogImpl{0x7B20};
constexpr ImplementationID kPanelControlDataImpl{0x7B21};

// The widgets of a dialog or panel, in order. A widget is any object; one that has
// panel data itself holds widgets of its own.
class IPanelControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELCONTROLDATA;
    // Levels FindWidget searches at most.
    static constexpr int32_t kMaxDepth = 9999;

    virtual int32_t Length() const = 0;
    // The widget at `index` (0 to Length() - 1); null outside.
    virtual ObjRef<HostObject> GetWidget(int32_t index) const = 0;
    virtual WidgetID GetWidgetID(int32_t index) const = 0;
    // Appends `widget` (kept: a reference is added) with the widget ID `id`.
    virtual void AddWidget(HostObject* widget, WidgetID id) = 0;
    // The first widget with `id`, depth first in widget order, through `depth` levels
    // (1: this panel's own widgets; 2: also theirs, ...); null when none.
    virtual ObjRef<HostObject> FindWidget(WidgetID id, int32_t depth = kMaxDepth) const = 0;
};

// The controller of a dialog, supplied by the plug-in that defines the dialog.
class IDialogController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOGCONTROLLER;
    // Puts the dialog's fields back to their initial values.
    virtual void ResetDialogFields() = 0;
    // While the dialog closes, before its widgets go.
    virtual void OnDialogClosing() = 0;
};

// The base of dialog controllers: every operation does nothing.
class CDialogController : public CPMUnknown<IDialogController> {
public:
    using CPMUnknown::CPMUnknown;
    void ResetDialogFields() override {}
    void OnDialogClosing() override {}
};

class IDialog : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOG;
    // Closes the dialog: runs the controller's OnDialogClosing (when the dialog has a
    // controller), once; a closed dialog stays closed.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
};

// Registers kDialogBoss, kWidgetPanelBoss and their implementations (once; the UI
// library does it when it loads).
void RegisterDialogClasses(ObjectModel& om);

} // namespace host

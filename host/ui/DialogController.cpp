/*
 * Keeps the ordered widgets of dialogs and panels, and whether a dialog is closed. FindWidget
 * reaches nested panels by asking each widget's object for the same panel interface. A dialog and
 * its controller are separate interfaces of one object, so Close finds the controller through its
 * own boss.
 */
#include "ui/DialogController.h"

#include <vector>

namespace host {

namespace {

class PanelControlData : public CPMUnknown<IPanelControlData> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t Length() const override { return static_cast<int32_t>(mWidgets.size()); }

    ObjRef<HostObject> GetWidget(int32_t index) const override
    {
        return index >= 0 && index < Length() ? mWidgets[index].second : ObjRef<HostObject>();
    }

    WidgetID GetWidgetID(int32_t index) const override
    {
        return index >= 0 && index < Length() ? mWidgets[index].first : WidgetID();
    }

    void AddWidget(HostObject* widget, WidgetID id) override
    {
        // A null widget is dropped without taking an index. IDs are not checked for duplicates.
        if (widget) mWidgets.emplace_back(id, ObjRef<HostObject>::Keep(widget));
    }

    ObjRef<HostObject> FindWidget(WidgetID id, int32_t depth) const override
    {
        if (depth < 1) return {};
        for (const auto& [widgetId, widget] : mWidgets) {
            // A widget is compared before its own contents are searched, and those before the next
            // widget: with depth 2, a match inside widget 0 wins over widget 1 itself.
            if (widgetId == id) return widget;
            if (depth == 1) continue;
            if (auto panel = QueryAs<IPanelControlData>(widget.get()))
                if (auto found = panel->FindWidget(id, depth - 1)) return found;
        }
        return {};
    }

private:
    std::vector<std::pair<WidgetID, ObjRef<HostObject>>> mWidgets;
};

class Dialog : public CPMUnknown<IDialog> {
public:
    using CPMUnknown::CPMUnknown;

    void Close() override
    {
        if (mClosed) return;
        // Set before the controller runs, so a Close called from within OnDialogClosing returns at
        // once and the hook does not run twice.
        mClosed = true;
        if (auto controller = QueryAs<IDialogController>(GetBoss())) controller->OnDialogClosing();
    }

    bool IsClosed() const override { return mClosed; }

private:
    bool mClosed = false;
};

template <class Impl, class I>
ImplementationEntry Entry(ImplementationID id)
{
    // Creation and deletion both cast through I, so the delete retraces the path from Impl to
    // IPMUnknown.
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

const bool gDialogClassesRegistered = (RegisterDialogClasses(GetObjectModel()), true);

} // namespace

void RegisterDialogClasses(ObjectModel& om)
{
    if (om.IsClassRegistered(kDialogBoss)) return;
    (void)om.RegisterImplementation(Entry<PanelControlData, IPanelControlData>(kPanelControlDataImpl));
    (void)om.RegisterImplementation(Entry<Dialog, IDialog>(kDialogImpl));
    om.RegisterBuiltinClass(kDialogBoss, ClassID(), nullptr,
                            {{IID_IDIALOG, kDialogImpl}, {IID_IPANELCONTROLDATA, kPanelControlDataImpl}});
    om.RegisterBuiltinClass(kWidgetPanelBoss, ClassID(), nullptr, {{IID_IPANELCONTROLDATA, kPanelControlDataImpl}});
}

} // namespace host

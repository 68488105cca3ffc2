/*
 * Finds interfaces up a view's chain of parents, lets a palette panel's first widget decide the
 * size the panel allows, and registers the view classes as the library loads.
 */
#include "ui/DVControlView.h"

#include "ui/DialogController.h"
#include "ui/PalettePanelView.h"

namespace host {

void DVControlView::SetFrame(const PMRect& frame, bool) { mFrame = frame; }

IPMUnknown* DVControlView::QueryParentFor(InterfaceID iid) const
{
    // Walks up through parents that are views; the first parent that is not a view
    // (a window) ends the walk.
    for (HostObject* parent = mParent; parent;) {
        // The parent is asked before it is tested for being a view, so a window at the end of the
        // chain can still answer. The caller owns the returned reference.
        if (IPMUnknown* found = parent->QueryInterface(iid)) return found;
        auto view = QueryAs<IControlView>(parent);
        parent = view ? view->GetParent() : nullptr;
    }
    return nullptr;
}

PMPoint PalettePanelView::ConstrainDimensions(const PMPoint& dimensions) const
{
    auto panel = QueryAs<IPanelControlData>(GetBoss());
    if (!panel || panel->Length() == 0) return dimensions;
    // Only widget 0 is asked; if it has no IControlView, any size is allowed, as for an empty
    // panel.
    auto first = QueryAs<IControlView>(panel->GetWidget(0).get());
    return first ? first->ConstrainDimensions(dimensions) : dimensions;
}

namespace {

template <class Impl>
ImplementationEntry ViewEntry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<IControlView*>(new Impl(boss)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<IControlView*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, PluginID()};
}

const bool gViewClassesRegistered = (RegisterViewClasses(GetObjectModel()), true);

} // namespace

void RegisterViewClasses(ObjectModel& om)
{
    if (om.IsClassRegistered(kControlViewBoss)) return;
    // kPalettePanelBoss below needs kPanelControlDataImpl, which this call registers. Initializers
    // of different source files run in no fixed order, so the one in DialogController.cpp may not
    // have run yet.
    RegisterDialogClasses(om);
    (void)om.RegisterImplementation(ViewEntry<DVControlView>(kDVControlViewImpl));
    (void)om.RegisterImplementation(ViewEntry<PalettePanelView>(kPalettePanelViewImpl));
    om.RegisterBuiltinClass(kControlViewBoss, ClassID(), nullptr, {{IID_ICONTROLVIEW, kDVControlViewImpl}});
    om.RegisterBuiltinClass(kPalettePanelBoss, ClassID(), nullptr,
                            {{IID_ICONTROLVIEW, kPalettePanelViewImpl}, {IID_IPANELCONTROLDATA, kPanelControlDataImpl}});
}

} // namespace host

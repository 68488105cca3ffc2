/*
 * Ties the life of a JUCE panel to the window of its host view. SetFrame or WindowChanged makes
 * the panel, whichever comes first; WindowChanged also attaches it and hands it to the drag
 * source, and DropComponent undoes all this. The wish for key focus is kept in mWantsFocus, so it
 * can arrive before the panel is attached.
 */
#include "JuceView.h"

#include "JuceViewPlatform.h"
#include "OvIDCCDragDropSource.h"

#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"

namespace {

// The drag source on `boss`, when it is ours; null otherwise. `existing`: only one that
// has been made already (none is made for the asking).
host::InterfacePtr<host::IDragDropSource> DragSourceOf(host::HostObject* boss, bool existing)
{
    if (!boss) return {};
    host::IPMUnknown* found = existing ? boss->QueryExistingInterface(host::IID_IDRAGDROPSOURCE)
                                       : boss->QueryInterface(host::IID_IDRAGDROPSOURCE);
    return host::InterfacePtr<host::IDragDropSource>(static_cast<host::IDragDropSource*>(found));
}

} // namespace

JuceView::~JuceView()
{
    // The boss is going: its drag source goes with it and is not asked again.
    if (mComponent) GetJuceViewPlatform().Detach(*mComponent);
    mComponent.reset();
}

void JuceView::MakeComponent()
{
    // When CreateComponent returns null, mComponent stays empty and the next call asks again.
    if (!mComponent) mComponent.reset(CreateComponent());
}

void JuceView::PlaceComponent()
{
    if (!mComponent) return;
    // The casts cut fractions off: a left edge of 10.8 becomes 10.
    const host::PMRect box = GetBBox();
    mComponent->setBounds(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.Width()),
                          static_cast<int>(box.Height()));
}

void JuceView::DropComponent()
{
    if (!mComponent) return;
    // A drag question that comes later must not reach the deleted panel.
    if (auto source = DragSourceOf(GetBoss(), true))
        if (auto* ours = dynamic_cast<OvIDCCDragDropSource*>(source.get())) ours->SetPanel(nullptr);
    // Detach needs a live component, so it comes before the reset.
    GetJuceViewPlatform().Detach(*mComponent);
    mComponent.reset();
}

void JuceView::TakeKeyFocus()
{
    // Recorded even when there is nothing to focus yet; WindowChanged reads it after attaching.
    mWantsFocus = true;
    if (mComponent && mAttached) GetJuceViewPlatform().Focus(*mComponent);
}

void JuceView::SetFrame(const host::PMRect& frame, bool invalidate)
{
    MakeComponent();
    DVControlView::SetFrame(frame, invalidate);
    // Runs after the base has taken the new frame, because the panel's bounds come from GetBBox.
    PlaceComponent();
}

host::PMPoint JuceView::ConstrainDimensions(const host::PMPoint& dimensions) const
{
    if (!mComponent) return dimensions;
    // A width of 250.9 is asked about as 250, and the answer is a whole number too.
    const juce::Point<int> allowed = mComponent->ConstrainDimensions(
        {static_cast<int32_t>(dimensions.x), static_cast<int32_t>(dimensions.y)});
    return {static_cast<double>(allowed.x), static_cast<double>(allowed.y)};
}

void JuceView::WindowChanged()
{
    DVControlView::WindowChanged();
    host::InterfacePtr<host::IWindow> window(static_cast<host::IWindow*>(QueryParentFor(host::IID_IWINDOW)));
    if (!window) window = host::QueryAs<host::IWindow>(GetBoss());
    if (!window) {
        DropComponent();
        // With this cleared, the next window counts as new even if it is the same one.
        mAttached = nullptr;
        return;
    }
    if (window.get() == mAttached) return;

    const host::NativeWindow parent = GetJuceViewPlatform().NativeParent(*window.get());
    if (!parent) return;
    MakeComponent();
    if (!mComponent) return;
    if (IsVisible()) mComponent->setVisible(true);
    GetJuceViewPlatform().Attach(*mComponent, parent);
    PlaceComponent();
    // Set only once the panel is attached: the early returns above leave the old value, so a later
    // call does not stop at the comparison and tries again.
    mAttached = window.get();
    if (mWantsFocus) GetJuceViewPlatform().Focus(*mComponent);

    // Unlike in DropComponent, the drag source may be made here, since there is now a panel for it
    // to serve.
    if (auto source = DragSourceOf(GetBoss(), false))
        if (auto* ours = dynamic_cast<OvIDCCDragDropSource*>(source.get())) ours->SetPanel(mComponent.get());
}

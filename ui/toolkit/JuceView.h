// A host control view that shows one JUCE panel (a JuceIDPanel) in its palette's native
// window. A derived view supplies CreateComponent (and its destructor); this class makes
// the panel when first needed, puts it into the window's native parent, sizes it with
// the view, hooks it up to the boss's drag source and deletes it when the view loses
// its window: a view that gets a window again gets a new panel. The host's key focus on
// the view (JuceViewEventHandler) gives the panel JUCE's keyboard focus. Reaches the platform
// only through JuceViewPlatform. Main thread only.
#pragma once

#include "JuceIDPanel.h"

#include "ui/DVControlView.h"
#include "ui/Window.h"

#include <memory>

class JuceView : public host::DVControlView {
public:
    explicit JuceView(host::HostObject* boss) : DVControlView(boss) {}
    // Deletes the panel, if any.
    ~JuceView() override;
    JuceView(const JuceView&) = delete;
    JuceView& operator=(const JuceView&) = delete;

    // Makes the panel when there is none yet, places the view and gives the panel the
    // view's bounding box.
    void SetFrame(const host::PMRect& frame, bool invalidate = true) override;
    // The panel's allowed size for the dimensions truncated to integers; `dimensions`
    // unchanged without a panel (none is made here).
    host::PMPoint ConstrainDimensions(const host::PMPoint& dimensions) const override;
    // Without a window: deletes the panel. With a new window: (re)attaches the panel,
    // made if needed, to the window's native parent; when the native parent cannot be
    // found or no panel can be made, nothing is attached and the next change retries.
    void WindowChanged() override;

    // The panel shown now; null when none.
    JuceIDPanel* GetComponent() const { return mComponent.get(); }

    // The view has the host's key focus (JuceViewEventHandler): its panel takes JUCE's
    // keyboard focus now when it is attached, else when it is next attached.
    void TakeKeyFocus();
    // The view lost the host's key focus.
    void LoseKeyFocus() { mWantsFocus = false; }
    bool HasKeyFocus() const { return mWantsFocus; }

protected:
    // A new panel for this view (owned by the view from then on), or null when the
    // content is not available now; the view then stays blank.
    [[nodiscard]] virtual JuceIDPanel* CreateComponent() = 0;

private:
    void MakeComponent();
    void PlaceComponent();
    // Forgets the panel at the boss's drag source, takes it off the desktop, deletes it.
    void DropComponent();

    std::unique_ptr<JuceIDPanel> mComponent;
    // The window the panel was last attached to; compared only, never used.
    const host::IWindow* mAttached = nullptr;
    bool mWantsFocus = false;
};

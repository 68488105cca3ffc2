/*
 * Holds the main window's frame rectangle and derives from it the places of the menu bar, tool
 * strip, layout view and dock. The rectangle is kept with or without a platform window, so the
 * geometry also works headless. A resize, from the program or from the platform window, passes
 * through SetFrame, which stores the new frame before it lays out the content and calls the
 * handlers.
 */
#include "ui/MainWindow.h"

#include "ui/ActionMenuBar.h"
#include "ui/JuceWindowFrame.h"
#include "ui/ToolStripComponent.h"
#include "ui/UiMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace host {

namespace {
MainWindow* gMainWindow = nullptr;


constexpr double kHeadlessWidth = 1280, kHeadlessHeight = 1024;
constexpr double kMinWidth = 320, kMinHeight = 240;

// Tips for every window of the process, shown on hover whether or not the host has the
// keyboard focus: a palette's buttons are pointed at before anything is clicked.
class HostTooltips : public juce::TooltipWindow {
public:
    // Without a parent component the tips serve all windows; 400 is the delay in milliseconds.
    HostTooltips() : juce::TooltipWindow(nullptr, 400) {}
    juce::String getTipFor(juce::Component& c) override
    {
        // No tip during a press or drag, or over a component that a modal one blocks.
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c.isCurrentlyBlockedByAnotherModalComponent())
            return {};
        auto* client = dynamic_cast<juce::TooltipClient*>(&c);
        return client ? client->getTooltip() : juce::String();
    }
};

// Fractions are cut off, since JUCE bounds are whole pixels.
void SetComponentBounds(juce::Component& c, const PMRect& r)
{
    c.setBounds(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.Width()),
                static_cast<int>(r.Height()));
}
} // namespace

MainWindow::MainWindow(bool nativeWindow) : mFrameRect(WorkArea())
{
    if (nativeWindow) {
        JuceWindowFrame::Handlers handlers;
        handlers.resized = [this](const PMRect& frame) { SetFrame(frame); };
        mFrame = std::make_unique<JuceWindowFrame>(JuceWindowFrame::Kind::kMainWindow, L"ternhost", GetFrame(),
                                                   std::move(handlers));
        mMenuModel = std::make_unique<ActionMenuBar>();
        mMenuBar = ActionMenuBar::NewMenuBarComponent(*mMenuModel);
        mFrame->AddContent(mMenuBar.get());
        mToolStrip = NewToolStripComponent();
        mFrame->AddContent(mToolStrip.get());
        mTooltips = std::make_unique<HostTooltips>();
        LayOutContent();
    }
    gMainWindow = this;
}

MainWindow* MainWindow::Get() { return gMainWindow; }

PMRect MainWindow::WorkArea()
{
    // Asks for the message manager without creating it, so a call before JUCE is up gets the fixed
    // size below.
    if (IsUiEnabled() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        if (const juce::Displays::Display* d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()) {
            const auto a = d->userArea;
            if (!a.isEmpty())
                return {double(a.getX()), double(a.getY()), double(a.getRight()), double(a.getBottom())};
        }
    return {0, 0, kHeadlessWidth, kHeadlessHeight};
}

double MainWindow::ContentHeight() const { return mFrameRect.Height() - JuceWindowFrame::kTitleHeight; }

PMRect MainWindow::LayoutViewArea() const
{
    // With a 1280 wide frame, the strip and a 300 wide dock, the view runs from 32 to 980. A dock
    // too wide for the frame gives a width of zero, not a negative one.
    const double left = mToolStrip ? kToolStripWidth : 0;
    return {left, kMenuBarHeight, std::max(left, mFrameRect.Width() - mDockWidth), ContentHeight()};
}

PMRect MainWindow::DockArea() const
{
    return {mFrameRect.left, mFrameRect.top + JuceWindowFrame::kTitleHeight + kMenuBarHeight, mFrameRect.right,
            mFrameRect.bottom};
}

void MainWindow::LayOutContent()
{
    if (mMenuBar) SetComponentBounds(*mMenuBar, MenuBarArea());
    if (mToolStrip) SetComponentBounds(*mToolStrip, ToolStripArea());
}

void MainWindow::SetFrame(const PMRect& wanted)
{
    const PMRect frame{wanted.left, wanted.top, wanted.left + std::max(kMinWidth, wanted.Width()),
                       wanted.top + std::max(kMinHeight, wanted.Height())};
    // Compared after the minimum size is applied, and before the old frame is overwritten.
    const bool changed = frame != mFrameRect;
    mFrameRect = frame;
    // Done even when nothing changed: if a 320 x 240 window is dragged smaller, the minimum gives
    // the frame already held, but the platform window must still be set back to it.
    if (mFrame) mFrame->SetFrame(frame);
    if (!changed) return;
    LayOutContent();
    // The frame handler goes first, so that a dock width it sets already counts when the layout
    // handler reads LayoutViewArea.
    if (mOnFrame) mOnFrame();
    if (mOnLayout) mOnLayout();
}

void MainWindow::SetDockWidth(double width)
{
    // An unchanged width must not lay the view out again. The frame handler is not called here, as
    // the frame stays the same.
    if (width == mDockWidth) return;
    mDockWidth = width;
    if (mOnLayout) mOnLayout();
}

void MainWindow::SetCloseHandler(std::function<void()> onClose)
{
    if (mFrame) mFrame->SetCloseHandler(std::move(onClose));
}

MainWindow::~MainWindow()
{
    // The frame does not own its content, so each component is taken out before it is freed. The
    // menu bar also goes before the model it shows.
    if (mToolStrip) mFrame->RemoveContent(mToolStrip.get());
    mToolStrip.reset();
    if (mMenuBar) mFrame->RemoveContent(mMenuBar.get());
    mMenuBar.reset();
    // A window made later may have taken this place; it keeps it.
    if (gMainWindow == this) gMainWindow = nullptr;
}

NativeWindow MainWindow::GetSystemWindow() const { return mFrame ? mFrame->SystemWindow() : 0; }

PMPoint MainWindow::WindowOrigin() const
{
    const PMRect f = GetFrame();
    return mFrame ? PMPoint{f.left, f.top + JuceWindowFrame::kTitleHeight} : PMPoint{};
}

void MainWindow::UpdateMenuBar()
{
    if (mMenuModel) mMenuModel->menuItemsChanged();
}

void MainWindow::AddContent(juce::Component* component)
{
    if (mFrame) mFrame->AddContent(component);
}

void MainWindow::RemoveContent(juce::Component* component)
{
    if (mFrame) mFrame->RemoveContent(component);
}

NativeWindow GetMainWindowHandle()
{
    const NativeWindow window = gMainWindow ? gMainWindow->GetSystemWindow() : 0;
    // The process id stands in for a missing window, so callers must not take the result for a
    // window ID when headless.
    return window != 0 ? window : static_cast<NativeWindow>(getpid());
}

} // namespace host

#include "ui/MainWindow.h"

#include "ui/ActionMenuBar.h"
#include "ui/JuceWindowFrame.h"
#include "ui/ToolStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace host {

namespace {
MainWindow* gMainWindow = nullptr;
}

MainWindow::MainWindow(bool nativeWindow)
{
    if (nativeWindow) {
        mFrame = std::make_unique<JuceWindowFrame>(JuceWindowFrame::Kind::kMainWindow, L"ternhost", GetFrame());
        mMenuModel = std::make_unique<ActionMenuBar>();
        mMenuBar = ActionMenuBar::NewMenuBarComponent(*mMenuModel);
        const PMRect r = MenuBarArea();
        mMenuBar->setBounds(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.Width()),
                            static_cast<int>(r.Height()));
        mFrame->AddContent(mMenuBar.get());
        mToolStrip = NewToolStripComponent();
        const PMRect t = ToolStripArea();
        mToolStrip->setBounds(static_cast<int>(t.left), static_cast<int>(t.top), static_cast<int>(t.Width()),
                              static_cast<int>(t.Height()));
        mFrame->AddContent(mToolStrip.get());
    }
    gMainWindow = this;
}

void MainWindow::SetCloseHandler(std::function<void()> onClose)
{
    if (mFrame) mFrame->SetCloseHandler(std::move(onClose));
}

MainWindow::~MainWindow()
{
    if (mToolStrip) mFrame->RemoveContent(mToolStrip.get());
    mToolStrip.reset();
    if (mMenuBar) mFrame->RemoveContent(mMenuBar.get());
    mMenuBar.reset();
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
    return window != 0 ? window : static_cast<NativeWindow>(getpid());
}

} // namespace host

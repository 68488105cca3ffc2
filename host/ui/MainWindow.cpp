#include "ui/MainWindow.h"

#include "ui/ActionMenuBar.h"
#include "ui/JuceWindowFrame.h"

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
    }
    gMainWindow = this;
}

MainWindow::~MainWindow()
{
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

NativeWindow GetMainWindowHandle() { return gMainWindow ? gMainWindow->GetSystemWindow() : 0; }

} // namespace host

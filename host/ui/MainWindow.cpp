#include "ui/MainWindow.h"

#include "ui/JuceWindowFrame.h"

namespace host {

namespace {
MainWindow* gMainWindow = nullptr;
}

MainWindow::MainWindow(bool nativeWindow)
{
    if (nativeWindow)
        mFrame = std::make_unique<JuceWindowFrame>(JuceWindowFrame::Kind::kMainWindow, L"ternhost", GetFrame());
    gMainWindow = this;
}

MainWindow::~MainWindow()
{
    if (gMainWindow == this) gMainWindow = nullptr;
}

NativeWindow MainWindow::GetSystemWindow() const { return mFrame ? mFrame->SystemWindow() : 0; }

PMPoint MainWindow::WindowOrigin() const
{
    const PMRect f = GetFrame();
    return mFrame ? PMPoint{f.left, f.top + JuceWindowFrame::kTitleHeight} : PMPoint{};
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

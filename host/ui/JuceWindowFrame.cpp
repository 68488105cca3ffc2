#include "ui/JuceWindowFrame.h"

#include "ui/X11WindowService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace host {

namespace {

const juce::Colour kTitleColour(0xff3c3f44);
const juce::Colour kContentColour(0xffe8e8e8);

juce::Rectangle<int> ToInt(const PMRect& r)
{
    return {static_cast<int>(std::lround(r.left)), static_cast<int>(std::lround(r.top)),
            static_cast<int>(std::lround(r.Width())), static_cast<int>(std::lround(r.Height()))};
}

void* NativeOf(juce::Component& c) { return c.getPeer() ? c.getPeer()->getNativeHandle() : nullptr; }

// A window's title. A press on a palette's title brings the palette above the windows it
// overlaps. The main window's title ends in a close box: a click in it (press and release
// inside the box) asks the host to quit.
class TitleStrip : public juce::Component {
public:
    explicit TitleStrip(juce::String title) : mTitle(std::move(title)) { setOpaque(true); }
    std::function<void()> onPressed;
    std::function<void()> onClose; // set: the strip shows a close box
    void mouseDown(const juce::MouseEvent& e) override
    {
        mPressedInBox = onClose && CloseBox().contains(e.getPosition());
        if (!mPressedInBox && onPressed) onPressed();
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (mPressedInBox && CloseBox().contains(e.getPosition()) && onClose) onClose();
        mPressedInBox = false;
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(kTitleColour);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(13.0f, juce::Font::bold));
        auto text = getLocalBounds().reduced(6, 0);
        if (onClose) {
            const auto box = CloseBox().toFloat().reduced(5.0f);
            g.drawLine(box.getX(), box.getY(), box.getRight(), box.getBottom(), 1.5f);
            g.drawLine(box.getX(), box.getBottom(), box.getRight(), box.getY(), 1.5f);
            text.removeFromRight(CloseBox().getWidth());
        }
        g.drawText(mTitle, text, juce::Justification::centredLeft, true);
    }
    const juce::String& Title() const { return mTitle; }
    // The close box: a square at the right end of the strip.
    juce::Rectangle<int> CloseBox() const { return {getWidth() - getHeight(), 0, getHeight(), getHeight()}; }

private:
    juce::String mTitle;
    bool mPressedInBox = false;
};

class ContentArea : public juce::Component {
public:
    ContentArea() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(kContentColour); }
};

} // namespace

class JuceWindowFrame::Impl : public juce::Component {
public:
    Impl(Kind kind, const std::wstring& title, std::function<void(PMPoint)> onResized)
        : mKind(kind), mStrip(juce::String(title.c_str())), mOnResized(std::move(onResized))
    {
        setOpaque(true);
        if (kind == Kind::kMainWindow) {
            addAndMakeVisible(mStrip);
            addAndMakeVisible(mContent);
        } else {
            mStrip.onPressed = [this] { X11WindowService::Raise(SystemWindow()); };
        }
    }

    void Open(const PMRect& frame)
    {
        mApplying = true;
        setBounds(ToInt(frame));
        addToDesktop(0);
        setVisible(true);
        if (mKind == Kind::kPalette) {
            // Native children, in this order: XQueryTree lists the title strip first.
            void* parent = NativeOf(*this);
            LayOut();
            mStrip.addToDesktop(0, parent);
            mStrip.setVisible(true);
            mContent.addToDesktop(0, parent);
            mContent.setVisible(true);
        }
        mApplying = false;
        mOpen = true;
        const auto b = getBounds();
        std::cout << "ternhost: window " << IdText() << " " << b.getX() << "," << b.getY() << " " << b.getWidth()
                  << "x" << b.getHeight() << " " << mStrip.Title().toStdString() << std::endl;
    }

    ~Impl() override
    {
        mContent.removeFromDesktop();
        mStrip.removeFromDesktop();
    }

    NativeWindow SystemWindow() { return reinterpret_cast<NativeWindow>(NativeOf(*this)); }
    void AddContent(juce::Component* c) { mContent.addAndMakeVisible(c); }
    void RemoveContent(juce::Component* c) { mContent.removeChildComponent(c); }

    void Apply(const PMRect& frame)
    {
        mApplying = true;
        setBounds(ToInt(frame));
        mApplying = false;
    }

    void paint(juce::Graphics& g) override { g.fillAll(kContentColour); }

    void SetCloseHandler(std::function<void()> onClose)
    {
        mOnClose = std::move(onClose);
        mStrip.onClose = mOnClose;
        mStrip.repaint();
    }
    // A window manager's close request (the window has no frame of its own from one).
    void userTriedToCloseWindow() override
    {
        if (mOnClose) mOnClose();
    }

    // A move made from outside (the X server told the window where it now is).
    void moved() override
    {
        if (!mOpen || mApplying) return;
        const auto b = getBounds();
        std::cout << "ternhost: window " << IdText() << " moved " << b.getX() << "," << b.getY() << std::endl;
    }

    void resized() override
    {
        LayOut();
        if (!mApplying && mOnResized) {
            const auto b = getBounds();
            mOnResized(ContentSize(mKind, PMRect{double(b.getX()), double(b.getY()), double(b.getRight()),
                                                 double(b.getBottom())}));
        }
    }

private:
    std::string IdText()
    {
        char id[32];
        std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(SystemWindow()));
        return id;
    }
    void LayOut()
    {
        mStrip.setBounds(0, 0, getWidth(), kTitleHeight);
        mContent.setBounds(0, kTitleHeight, getWidth(), std::max(0, getHeight() - kTitleHeight));
    }

    Kind mKind;
    TitleStrip mStrip;
    ContentArea mContent;
    std::function<void(PMPoint)> mOnResized;
    std::function<void()> mOnClose;
    bool mApplying = false;
    bool mOpen = false;
};

JuceWindowFrame::JuceWindowFrame(Kind kind, const std::wstring& title, const PMRect& frame,
                                 std::function<void(PMPoint)> onResized)
    : mImpl(std::make_unique<Impl>(kind, title, std::move(onResized)))
{
    mImpl->Open(frame);
}

JuceWindowFrame::~JuceWindowFrame() = default;

NativeWindow JuceWindowFrame::SystemWindow() const { return mImpl->SystemWindow(); }

void JuceWindowFrame::AddContent(juce::Component* component) { mImpl->AddContent(component); }
void JuceWindowFrame::RemoveContent(juce::Component* component) { mImpl->RemoveContent(component); }

void JuceWindowFrame::SetFrame(const PMRect& frame) { mImpl->Apply(frame); }

void JuceWindowFrame::SetCloseHandler(std::function<void()> onClose) { mImpl->SetCloseHandler(std::move(onClose)); }

PMPoint JuceWindowFrame::ContentSize(Kind, const PMRect& frame)
{
    return {frame.Width(), std::max(0.0, frame.Height() - kTitleHeight)};
}

PMRect JuceWindowFrame::FrameFor(Kind, PMPoint topLeft, PMPoint contentSize)
{
    return {topLeft.x, topLeft.y, topLeft.x + contentSize.x, topLeft.y + contentSize.y + kTitleHeight};
}

} // namespace host

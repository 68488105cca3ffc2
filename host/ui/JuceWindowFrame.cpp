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

// A palette's title: a press on it brings the palette above the windows it overlaps.
class TitleStrip : public juce::Component {
public:
    explicit TitleStrip(juce::String title) : mTitle(std::move(title)) { setOpaque(true); }
    std::function<void()> onPressed;
    void mouseDown(const juce::MouseEvent&) override
    {
        if (onPressed) onPressed();
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(kTitleColour);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(13.0f, juce::Font::bold));
        g.drawText(mTitle, getLocalBounds().reduced(6, 0), juce::Justification::centredLeft, true);
    }
    const juce::String& Title() const { return mTitle; }

private:
    juce::String mTitle;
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
        const auto b = getBounds();
        char id[32];
        std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(SystemWindow()));
        std::cout << "ternhost: window " << id << " " << b.getX() << "," << b.getY() << " " << b.getWidth() << "x"
                  << b.getHeight() << " " << mStrip.Title().toStdString() << std::endl;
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
    void LayOut()
    {
        mStrip.setBounds(0, 0, getWidth(), kTitleHeight);
        mContent.setBounds(0, kTitleHeight, getWidth(), std::max(0, getHeight() - kTitleHeight));
    }

    Kind mKind;
    TitleStrip mStrip;
    ContentArea mContent;
    std::function<void(PMPoint)> mOnResized;
    bool mApplying = false;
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

PMPoint JuceWindowFrame::ContentSize(Kind, const PMRect& frame)
{
    return {frame.Width(), std::max(0.0, frame.Height() - kTitleHeight)};
}

PMRect JuceWindowFrame::FrameFor(Kind, PMPoint topLeft, PMPoint contentSize)
{
    return {topLeft.x, topLeft.y, topLeft.x + contentSize.x, topLeft.y + contentSize.y + kTitleHeight};
}

} // namespace host

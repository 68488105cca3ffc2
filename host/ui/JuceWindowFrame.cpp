#include "ui/JuceWindowFrame.h"

#include "ui/X11WindowService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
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

// A window's title. A press on a palette's title (onPressedAt) brings the palette above
// the windows it overlaps; a drag of it moves the window (onDragged, onDropped at the
// release). The main window's title ends in a close box: a click in it (press and
// release inside the box) asks the host to quit. With two tabs or more the strip shows
// them side by side, the own one highlighted; a press on another one calls onTab.
class TitleStrip : public juce::Component {
public:
    explicit TitleStrip(juce::String title) : mTitle(std::move(title)) { setOpaque(true); }
    std::function<void()> onClose; // set: the strip shows a close box
    std::function<void(juce::Point<int>)> onPressedAt; // where in the strip
    std::function<void()> onDragged, onDropped;
    std::function<void(int)> onTab;
    void SetTabs(juce::StringArray tabs, int own)
    {
        mTabs = std::move(tabs);
        mOwnTab = own;
        repaint();
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        mPressedInBox = onClose && CloseBox().contains(e.getPosition());
        mDragging = false;
        if (mTabs.size() > 1) {
            const int tab = TabAt(e.x);
            if (tab != mOwnTab) {
                mPressedOnTab = true;
                if (onTab) onTab(tab);
                return;
            }
        }
        mPressedOnTab = false;
        if (!mPressedInBox && onPressedAt) onPressedAt(e.getPosition());
    }
    void mouseDrag(const juce::MouseEvent&) override
    {
        if (mPressedInBox || mPressedOnTab || !onDragged) return;
        mDragging = true;
        onDragged();
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (mPressedInBox && CloseBox().contains(e.getPosition()) && onClose) onClose();
        if (mDragging && onDropped) onDropped();
        mPressedInBox = mDragging = mPressedOnTab = false;
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(kTitleColour);
        g.setFont(juce::Font(13.0f, juce::Font::bold));
        if (mTabs.size() > 1) {
            for (int i = 0; i < mTabs.size(); ++i) {
                const auto tab = TabBounds(i);
                if (i == mOwnTab) {
                    g.setColour(kContentColour);
                    g.fillRect(tab);
                    g.setColour(kTitleColour);
                } else {
                    g.setColour(juce::Colours::white);
                }
                g.drawText(mTabs[i], tab.reduced(6, 0), juce::Justification::centredLeft, true);
            }
            return;
        }
        g.setColour(juce::Colours::white);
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
    juce::Rectangle<int> TabBounds(int i) const
    {
        const int n = mTabs.size();
        const int left = getWidth() * i / n, right = getWidth() * (i + 1) / n;
        return {left, 0, right - left, getHeight()};
    }
    int TabAt(int x) const { return std::clamp(x * mTabs.size() / std::max(1, getWidth()), 0, mTabs.size() - 1); }

    juce::String mTitle;
    juce::StringArray mTabs;
    int mOwnTab = 0;
    bool mPressedInBox = false, mPressedOnTab = false, mDragging = false;
};

class ContentArea : public juce::Component {
public:
    ContentArea() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(kContentColour); }
};

} // namespace

class JuceWindowFrame::Impl : public juce::Component {
public:
    Impl(Kind kind, const std::wstring& title, Handlers handlers)
        : mKind(kind), mStrip(juce::String(title.c_str())), mHandlers(std::move(handlers))
    {
        setOpaque(true);
        if (kind == Kind::kMainWindow) {
            addAndMakeVisible(mStrip);
            addAndMakeVisible(mContent);
        } else {
            // A title drag follows the pointer as the X server has it: the strip is a child
            // window, whose positions JUCE reckons from a parent position it learns late once
            // the window moves. The press is where the window stood plus the press in it.
            mStrip.onPressedAt = [this](juce::Point<int> inStrip) {
                X11WindowService::Raise(SystemWindow());
                Grips::Get().Raise(this);
                mDragFrom = mDragTo = getPosition();
                mPointer = mPressedAt = mDragFrom + inStrip;
            };
            if (mHandlers.dropped) {
                mStrip.onDragged = [this] {
                    mPointer = juce::Desktop::getMousePosition();
                    mDragTo = mDragFrom + (mPointer - mPressedAt);
                    mApplying = true;
                    setTopLeftPosition(mDragTo);
                    mApplying = false;
                };
                mStrip.onDropped = [this] {
                    mHandlers.dropped({double(mDragTo.x), double(mDragTo.y)}, {double(mPointer.x), double(mPointer.y)});
                };
            }
            if (mHandlers.tabChosen) mStrip.onTab = [this](int tab) { mHandlers.tabChosen(tab); };
        }
        if (mHandlers.resized) Grips::Get().Add(this);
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
        Grips::Get().Remove(this);
        mContent.removeFromDesktop();
        mStrip.removeFromDesktop();
    }

    NativeWindow SystemWindow() { return reinterpret_cast<NativeWindow>(NativeOf(*this)); }
    void AddContent(juce::Component* c) { mContent.addAndMakeVisible(c); }
    void RemoveContent(juce::Component* c) { mContent.removeChildComponent(c); }
    void SetTabs(juce::StringArray tabs, int own) { mStrip.SetTabs(std::move(tabs), own); }

    void Apply(const PMRect& frame)
    {
        mApplying = true;
        setBounds(ToInt(frame));
        mApplying = false;
    }

    // Asks the owner for `frame` (a corner drag or a resize from outside).
    void AskResize(const juce::Rectangle<int>& b)
    {
        if (mHandlers.resized)
            mHandlers.resized(PMRect{double(b.getX()), double(b.getY()), double(b.getRight()), double(b.getBottom())});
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
        if (!mApplying) AskResize(getBounds());
    }

    // The corners that resize windows: one global mouse listener for every window with a
    // resize handler. A press within kGripSize of a window's lower-right corner, in the
    // window raised last among those under the pointer, drags that corner.
    class Grips : public juce::MouseListener {
    public:
        static Grips& Get()
        {
            static Grips grips;
            return grips;
        }
        void Add(Impl* w)
        {
            if (mWindows.empty()) juce::Desktop::getInstance().addGlobalMouseListener(this);
            mWindows.push_back(w);
        }
        void Remove(Impl* w)
        {
            std::erase(mWindows, w);
            if (mDragged == w) mDragged = nullptr;
            if (mWindows.empty()) juce::Desktop::getInstance().removeGlobalMouseListener(this);
        }
        void Raise(Impl* w)
        {
            if (std::find(mWindows.begin(), mWindows.end(), w) == mWindows.end()) return;
            std::erase(mWindows, w);
            mWindows.push_back(w);
        }
        void mouseDown(const juce::MouseEvent& e) override
        {
            mDragged = nullptr;
            const auto at = e.getScreenPosition();
            for (auto it = mWindows.rbegin(); it != mWindows.rend(); ++it) {
                Impl* w = *it;
                if (!w->isVisible() || !w->getBounds().contains(at)) continue;
                const auto b = w->getBounds();
                if (at.x >= b.getRight() - kGripSize && at.y >= b.getBottom() - kGripSize) {
                    mDragged = w;
                    mFrom = b;
                    mPressed = at;
                }
                return;
            }
        }
        void mouseDrag(const juce::MouseEvent& e) override
        {
            if (!mDragged) return;
            const auto by = e.getScreenPosition() - mPressed;
            mDragged->AskResize(mFrom.withSize(std::max(kGripSize * 4, mFrom.getWidth() + by.x),
                                               std::max(kTitleHeight + kGripSize, mFrom.getHeight() + by.y)));
        }
        void mouseUp(const juce::MouseEvent& e) override
        {
            mouseDrag(e);
            mDragged = nullptr;
        }

    private:
        std::vector<Impl*> mWindows; // the one raised last at the back
        Impl* mDragged = nullptr;
        juce::Rectangle<int> mFrom;
        juce::Point<int> mPressed;
    };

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
    Handlers mHandlers;
    std::function<void()> mOnClose;
    juce::Point<int> mDragFrom, mDragTo, mPressedAt, mPointer;
    bool mApplying = false;
    bool mOpen = false;
};

JuceWindowFrame::JuceWindowFrame(Kind kind, const std::wstring& title, const PMRect& frame, Handlers handlers)
    : mImpl(std::make_unique<Impl>(kind, title, std::move(handlers)))
{
    mImpl->Open(frame);
}

JuceWindowFrame::~JuceWindowFrame() = default;

NativeWindow JuceWindowFrame::SystemWindow() const { return mImpl->SystemWindow(); }

void JuceWindowFrame::AddContent(juce::Component* component) { mImpl->AddContent(component); }
void JuceWindowFrame::RemoveContent(juce::Component* component) { mImpl->RemoveContent(component); }

void JuceWindowFrame::SetFrame(const PMRect& frame) { mImpl->Apply(frame); }

void JuceWindowFrame::SetVisible(bool visible)
{
    if (mImpl->isVisible() != visible) mImpl->setVisible(visible);
}

void JuceWindowFrame::SetTabs(const std::vector<std::wstring>& titles, int own)
{
    juce::StringArray tabs;
    if (titles.size() > 1)
        for (const auto& t : titles) tabs.add(juce::String(t.c_str()));
    mImpl->SetTabs(std::move(tabs), own);
}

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

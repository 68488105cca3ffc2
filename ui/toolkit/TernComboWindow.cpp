/*
 * Builds one row component per menu item and runs the popup until a row is chosen or it is
 * dismissed. The row components, the geometry and the navigation share one row index, fixed by the
 * item order at construction. Pointer events and a timer per input source lead to HandlePosition,
 * which highlights, scrolls and checks the buttons; keys go through the navigation. Layout changes
 * are made in the geometry first, fitted, and then applied to the components. Choosing and
 * dismissing both pass through Finish, after which the window may be gone.
 */
#include "TernComboWindow.h"

#include "TernComboPopupMenu.h"
#include "TernComboScrollSpeed.h"

#include <algorithm>

namespace {

// One flag for all popups, set before Finish so that the code run at the modal end can read it.
bool gHiddenBecauseOfAppChange = false;

constexpr juce::uint32 kReleaseGuard = 250; // a release this soon after opening chooses nothing
constexpr juce::uint32 kFocusGrace = 10;
// An unmoved pointer is not looked at again until this many ms after its last move; later it is,
// so that rows scrolled under it get highlighted.
constexpr juce::uint32 kMoveRefresh = 350;

bool HasDisplay() { return !juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }

} // namespace

// Follows one mouse input source while the window is open: highlighting, scrolling in
// the scroll zones, press-drag-release choice and dismissal. Its timer goes on handling
// the source's position while the pointer rests.
class TernComboWindow::MouseSourceState : public juce::Timer {
public:
    MouseSourceState(TernComboWindow& w, juce::MouseInputSource s)
        : window(w), source(s), mSpeed(juce::Time::getMillisecondCounter())
    {
        startTimerHz(20);
    }

    void HandleEvent(const juce::MouseEvent& e)
    {
        if (!window.IsStillValid()) return;
        // Also restarts a timer that GetMouseState stopped when another type of source took over.
        startTimerHz(20);
        HandlePosition(e.getScreenPosition());
    }

    void timerCallback() override
    {
        const juce::Point<int> at = source.getScreenPosition().roundToInt();
        // Touch and pen sources report a position off the window once lifted.
        if ((source.isTouch() || source.isPen()) && at.x < window.getScreenX() && at.y < window.getScreenY()) return;
        if (window.IsStillValid()) HandlePosition(at);
    }

    bool IsOver() const
    {
        return window.reallyContains(window.getLocalPoint(nullptr, source.getScreenPosition()).roundToInt(), true);
    }

    TernComboWindow& window;
    juce::MouseInputSource source;

private:
    void HandlePosition(juce::Point<int> screen)
    {
        const juce::Point<int> local = window.getLocalPoint(nullptr, screen);
        const juce::uint32 now = juce::Time::getMillisecondCounter();
        // The highlight is updated first because a release chooses the highlighted row; the
        // buttons come last because they may end the popup.
        HighlightUnder(screen, local, now);
        const bool inScrollZone = ScrollIfNeeded(local, now);
        CheckButtons(local, now, inScrollZone);
        // May have deleted the window, and this state with it.
    }

    void HighlightUnder(juce::Point<int> screen, juce::Point<int> local, juce::uint32 now)
    {
        if (screen == mLastPosition && now - mLastMoveTime <= kMoveRefresh) return;
        const bool inside = window.reallyContains(local, true);
        if (inside) window.mHasBeenOver = true;
        // While moves are disabled the last position is not stored, so small moves add up: in
        // steps of 1 px the third one, at distance 3, turns the pointer back on if it is inside.
        if (mLastPosition.getDistanceFrom(screen) > 2) {
            mLastMoveTime = now;
            if (inside) window.mMouseMovesDisabled = false;
        }
        if (window.mMouseMovesDisabled) return;
        mLastPosition = screen;
        int row = -1;
        if (inside) {
            juce::Component* c = window.getComponentAt(local);
            auto* item = dynamic_cast<TernComboItemComponent*>(c);
            if (item == nullptr && c != nullptr && c != &window)
                item = c->findParentComponentOfClass<TernComboItemComponent>();
            row = item ? window.mRows.indexOf(item) : -1;
        } else if (!window.mHasBeenOver) {
            // Until the pointer has first been over the window, being outside does not clear a
            // highlight set by keys.
            return;
        }
        if (row != window.GetHighlightedRow()) window.Highlight(row);
    }

    bool ScrollIfNeeded(juce::Point<int> local, juce::uint32 now)
    {
        const TernComboGeometry& g = *window.mGeometry;
        // Dragging past the top or bottom edge goes on scrolling, but leaving sideways does not.
        if (g.CanScroll() && juce::isPositiveAndBelow(local.x, window.getWidth()) &&
            (juce::isPositiveAndBelow(local.y, window.getHeight()) || source.isDragging())) {
            int direction = 0;
            if (g.TopZoneActive() && local.y < TernComboGeometry::kScrollZone) direction = -1;
            else if (g.BottomZoneActive() && local.y > window.getHeight() - TernComboGeometry::kScrollZone)
                direction = 1;
            if (direction != 0) {
                // The first row's height is the unit for all rows. The factor passes 2 at the 18th
                // step (1.04^18 is about 2.03), so with 20 px rows the steps grow from 20 to 40 px
                // there.
                const int step = g.RowCount() > 0 ? mSpeed.Step(now, g.RowHeight(0)) : 0;
                if (step != 0) window.Scroll(step * direction);
                // True even when no step was due, so that a button released in a zone chooses
                // nothing.
                return true;
            }
        }
        mSpeed.Reset();
        return false;
    }

    void CheckButtons(juce::Point<int> local, juce::uint32 now, bool inScrollZone)
    {
        const bool wasDown = mIsDown;
        // A press counts only once the pointer has been over the window.
        mIsDown = window.mHasBeenOver && (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ||
                                          juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown());
        if (!window.DoesAnyOwnComponentHaveFocus()) {
            // The last branch below refreshes this time while the focus is held, so a loss has to
            // outlast the grace period.
            if (now - window.mLastFocusedTime > kFocusGrace) {
                TernComboWindow::SetHiddenBecauseOfAppChange(true);
                window.Finish(-1);
            }
        } else if (wasDown && now - window.mCreationTime > kReleaseGuard && !(mIsDown || inScrollZone)) {
            // A release after the first 250 ms chooses the highlighted row, does nothing over the
            // border, and dismisses when no source is over the window. An opening click released
            // at 200 ms is ignored.
            if (window.reallyContains(local, true)) {
                if (window.GetHighlightedRow() >= 0) window.Finish(window.GetHighlightedRow());
            } else if (!window.mMouseStates.isEmpty() && !IsOverAny()) {
                window.Finish(-1);
            }
        } else {
            window.mLastFocusedTime = now;
        }
    }

    bool IsOverAny() const
    {
        for (auto* s : window.mMouseStates)
            if (s->IsOver()) return true;
        return false;
    }

    TernComboScrollSpeed mSpeed;
    juce::Point<int> mLastPosition;
    juce::uint32 mLastMoveTime = 0;
    bool mIsDown = false;
};

// ---- Rows

TernComboWindow::TernComboItemComponent::TernComboItemComponent(const juce::String& t, int i, bool tick)
    : text(t), id(i), ticked(tick)
{
}

void TernComboWindow::TernComboItemComponent::paint(juce::Graphics& g)
{
    // The fixed arguments mean not a separator, active, and no submenu, shortcut, icon or text
    // colour.
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, true, highlighted, ticked, false, text, {}, nullptr,
                                       nullptr);
}

// ---- The window

bool TernComboWindow::WasHiddenBecauseOfAppChange() { return gHiddenBecauseOfAppChange; }
void TernComboWindow::SetHiddenBecauseOfAppChange(bool hidden) { gHiddenBecauseOfAppChange = hidden; }

TernComboWindow::TernComboWindow(TernComboPopupMenu& menu, juce::Component& target, int idToShow, int rowHeight)
    : juce::Component("combomenu"), mMenu(&menu), mTarget(&target), mIdToShow(idToShow),
      mStandardRowHeight(rowHeight), mCreationTime(juce::Time::getMillisecondCounter()),
      mLastFocusedTime(mCreationTime)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setAlwaysOnTop(true);
    // The row sizes and border below come from the target's look-and-feel, so it has to be set
    // first; the destructor takes it off again.
    setLookAndFeel(&target.getLookAndFeel());
    juce::LookAndFeel& lf = getLookAndFeel();
    setOpaque(lf.findColour(juce::PopupMenu::backgroundColourId).isOpaque());

    std::vector<int> heights;
    std::vector<juce::String> texts;
    heights.reserve(menu.Items().size());
    texts.reserve(menu.Items().size());
    for (const TernComboItem& item : menu.Items()) {
        auto* row = mRows.add(new TernComboItemComponent(item.text, item.id, item.ticked));
        int width = 80, height = 16;
        lf.getIdealPopupMenuItemSize(item.text, false, rowHeight, width, height);
        // Heights are held to 1..600 and the geometry gets the held value, so an ideal height of
        // 900 counts as 600 there too.
        row->setSize(width, juce::jlimit(1, 600, height));
        addAndMakeVisible(row);
        row->addMouseListener(this, false);
        mWidestRow = std::max(mWidestRow, width);
        heights.push_back(row->getHeight());
        texts.push_back(item.text);
    }
    mNavigation = std::make_unique<TernComboNavigation>(std::move(texts), mCreationTime);

    mOnDesktop = HasDisplay();
    if (!mOnDesktop) mFallbackArea = target.getTopLevelComponent()->getScreenBounds();
    // The geometry that keeps this function is owned by the window, so the captured pointer does
    // not outlive it.
    TernComboGeometry::DisplayAt displayAt = [this](juce::Point<int> p) {
        if (const auto* d = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(p)) return d->totalArea;
        return mFallbackArea;
    };
    mGeometry = std::make_unique<TernComboGeometry>(std::move(heights), lf.getPopupMenuBorderSize(), displayAt);
    int row = -1;
    // Stops at the first row with the id; without a match the row stays -1 and nothing is brought
    // into view.
    for (int i = 0; idToShow != 0 && i < mRows.size() && row < 0; ++i)
        if (mRows[i]->id == idToShow) row = i;
    PlaceAgainstTarget(row);

    if (mOnDesktop) {
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses |
                     lf.getMenuWindowFlags());
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        // Makes the main mouse's state at once, so that its timer watches the pointer before any
        // event arrives.
        GetMouseState(juce::Desktop::getInstance().getMainMouseSource());
    }
}

TernComboWindow::~TernComboWindow()
{
    if (mOnDesktop) juce::Desktop::getInstance().removeGlobalMouseListener(this);
    // The menu may already point to a newer window, and that pointer must stay.
    if (mMenu != nullptr && mMenu->mWindow == this) mMenu->mWindow = nullptr;
    // The states refer to the window and run timers, so they go before the rows.
    mMouseStates.clear();
    mRows.clear();
    setLookAndFeel(nullptr);
}

void TernComboWindow::PlaceAgainstTarget(int row)
{
    const juce::Rectangle<int> target = mTarget != nullptr ? mTarget->getScreenBounds() : getScreenBounds();
    mGeometry->Place(target, mStandardRowHeight, mWidestRow);
    setTopLeftPosition(mGeometry->Position().getPosition());
    if (row >= 0) {
        // The target's top in window coordinates. A window clear of the target gives an
        // out-of-range value and so -1: one at 700, 200 high, over a target at 900 gives 200,
        // which is not below 200. Only a window overlapping the target tries to put the row level
        // with it.
        const int wanted = target.getY() - mGeometry->Position().getY();
        mGeometry->BringRowIntoView(row, juce::isPositiveAndBelow(wanted, mGeometry->Position().getHeight()) ? wanted : -1);
    }
    mGeometry->Fit();
    ApplyGeometry();
}

// Needs a Fit before it, since row bounds are measured from the fitted ones.
void TernComboWindow::ApplyGeometry()
{
    setBounds(mGeometry->Bounds());
    for (int i = 0; i < mRows.size(); ++i) mRows[i]->setBounds(mGeometry->RowBounds(i));
}

int TernComboWindow::GetHighlightedRow() const
{
    return mCurrent != nullptr ? mRows.indexOf(mCurrent.getComponent()) : -1;
}

void TernComboWindow::Highlight(int row)
{
    if (mCurrent != nullptr) {
        mCurrent->highlighted = false;
        mCurrent->repaint();
    }
    // An index out of range, such as -1, just clears the highlight.
    mCurrent = juce::isPositiveAndBelow(row, mRows.size()) ? mRows[row] : nullptr;
    if (mCurrent != nullptr) {
        mCurrent->highlighted = true;
        mCurrent->repaint();
    }
}

void TernComboWindow::Scroll(int delta)
{
    mGeometry->Scroll(delta);
    ApplyGeometry();
    repaint();
}

void TernComboWindow::Finish(int row)
{
    if (!isVisible()) return;
    const int result = juce::isPositiveAndBelow(row, mRows.size()) ? mRows[row]->id : 0;
    mCurrent = nullptr;
    juce::WeakReference<juce::Component> alive(this);
    exitModalState(result);
    // Ending the modal state may delete the window, so the member is written only if the weak
    // reference still holds. From here IsStillValid turns pointer handling away.
    if (alive != nullptr) mExiting = true;
}

bool TernComboWindow::IsStillValid() const
{
    if (!isVisible() || mExiting) return false;
    // Only another popup of this class makes this one invalid; other modal components do not.
    if (auto* modal = dynamic_cast<TernComboWindow*>(juce::Component::getCurrentlyModalComponent()))
        if (modal != this) return false;
    return true;
}

bool TernComboWindow::DoesAnyOwnComponentHaveFocus()
{
    if (!juce::Process::isForegroundProcess()) return false;
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr) return true;
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;) {
        if (juce::ComponentPeer::getPeer(i)->isFocused()) {
            mAnyOwnComponentHadFocus = true;
            return true;
        }
    }
    // Until the loop above has seen a focused window of the application, having none counts as
    // focus; otherwise a popup opened with none focused would close almost at once.
    return !mAnyOwnComponentHadFocus;
}

TernComboWindow::MouseSourceState& TernComboWindow::GetMouseState(const juce::MouseInputSource& source)
{
    MouseSourceState* found = nullptr;
    for (auto* s : mMouseStates) {
        // Sources of another type lose their timer until their next event, so a resting mouse does
        // not undo what a touch highlights.
        if (s->source == source) found = s;
        else if (s->source.getType() != source.getType()) s->stopTimer();
    }
    if (found == nullptr) found = mMouseStates.add(new MouseSourceState(*this, source));
    return *found;
}

void TernComboWindow::HandleMouseEvent(const juce::MouseEvent& e)
{
    if (mOnDesktop) GetMouseState(e.source).HandleEvent(e);
}

void TernComboWindow::mouseMove(const juce::MouseEvent& e) { HandleMouseEvent(e); }
void TernComboWindow::mouseDown(const juce::MouseEvent& e) { HandleMouseEvent(e); }
void TernComboWindow::mouseDrag(const juce::MouseEvent& e) { HandleMouseEvent(e); }
void TernComboWindow::mouseUp(const juce::MouseEvent& e) { HandleMouseEvent(e); }

void TernComboWindow::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The window hears a wheel over itself both as itself and as a desktop listener:
    // one event scrolls once.
    if (mLastWheel && *mLastWheel == e.eventTime) return;
    mLastWheel = e.eventTime;
    // A deltaY of 0.1 gives -10 * 24 * 0.1 = -24 px, one scroll zone's height upwards.
    Scroll(juce::roundToInt(-10.0f * static_cast<float>(TernComboGeometry::kScrollZone) * wheel.deltaY));
}

void TernComboWindow::inputAttemptWhenModal()
{
    juce::WeakReference<juce::Component> alive(this);
    for (int i = 0; i < mMouseStates.size(); ++i) {
        // Brings each source up to date first. That may finish the popup and delete the window,
        // hence the check before going on.
        mMouseStates[i]->timerCallback();
        if (alive == nullptr) return;
    }
    bool over = false;
    for (auto* s : mMouseStates) over = over || s->IsOver();
    // Without a display there are no sources, so this dismisses the popup.
    if (!over) Finish(-1);
}

bool TernComboWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::returnKey)) {
        if (GetHighlightedRow() >= 0) Finish(GetHighlightedRow());
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::escapeKey)) {
        Finish(-1);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey)) {
        // Otherwise a pointer resting on the window could take the highlight back at a later timer
        // tick.
        mMouseMovesDisabled = true;
        const int row = mNavigation->Step(GetHighlightedRow(), key.isKeyCode(juce::KeyPress::upKey) ? -1 : 1);
        // With no rows the step gives -1, which clears the highlight here and is ignored by the
        // geometry.
        Highlight(row);
        mGeometry->BringRowIntoView(row, -1);
        mGeometry->Fit();
        ApplyGeometry();
        return true;
    }
    const int row = mNavigation->Type(key.getTextCharacter(), juce::Time::getMillisecondCounter());
    if (row < 0) return false;
    Highlight(row);
    mMouseMovesDisabled = true;
    // Unlike an arrow step, this starts from a fresh placement with offset 0, so the window can
    // move back beside the target.
    PlaceAgainstTarget(row);
    return true;
}

void TernComboWindow::paint(juce::Graphics& g)
{
    // An opaque component has to cover all of its area itself.
    if (isOpaque()) g.fillAll(juce::Colours::white);
    getLookAndFeel().drawPopupMenuBackground(g, getWidth(), getHeight());
}

void TernComboWindow::paintOverChildren(juce::Graphics& g)
{
    juce::LookAndFeel& lf = getLookAndFeel();
    // The top arrow is drawn first because setOrigin shifts all drawing after it.
    if (mGeometry->TopZoneActive()) lf.drawPopupMenuUpDownArrow(g, getWidth(), TernComboGeometry::kScrollZone, true);
    if (mGeometry->BottomZoneActive()) {
        g.setOrigin(0, getHeight() - TernComboGeometry::kScrollZone);
        lf.drawPopupMenuUpDownArrow(g, getWidth(), TernComboGeometry::kScrollZone, false);
    }
}

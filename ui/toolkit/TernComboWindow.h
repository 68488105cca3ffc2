// The popup window of a TernComboBox: a temporary, always-on-top desktop window with
// one row per item of its TernComboPopupMenu, placed under or over the box
// (TernComboGeometry), scrolling when taller than the display, following the pointer
// for highlighting and press-drag-release choice, with arrow keys and type-ahead
// (TernComboNavigation). It runs modally without taking the keyboard focus and ends
// with the chosen row's id or 0. The rows copy the items' texts, ids and ticks, so the
// window outlives changes to, or the end of, its menu.
//
// Without a display (no window system) the window stays off the desktop and is placed
// against the target's top-level component; it then follows no pointer, but its keys
// and its modal ending work alike. Message thread only.
#pragma once

#include "TernComboGeometry.h"
#include "TernComboNavigation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class TernComboPopupMenu;

class TernComboWindow : public juce::Component {
public:
    // One row: the item's text, id and tick, drawn by the look-and-feel as a menu item.
    class TernComboItemComponent : public juce::Component {
    public:
        TernComboItemComponent(const juce::String& text, int id, bool ticked);
        void paint(juce::Graphics& g) override;
        // A wheel over a row reaches the window once, through the desktop's listeners.
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

        const juce::String text;
        const int id;
        const bool ticked;
        bool highlighted = false;
    };

    class MouseSourceState;

    // Rows of `rowHeight` (the box's height) for the items of `menu`, placed against
    // `target`, with `idToShow`'s row (0: none) brought into view.
    TernComboWindow(TernComboPopupMenu& menu, juce::Component& target, int idToShow, int rowHeight);
    ~TernComboWindow() override;

    // Ends the popup, when visible, with the id of `row` (-1: result 0), forgetting the
    // highlighted row first.
    void Finish(int row);

    int GetNumRows() const { return mRows.size(); }
    const TernComboItemComponent& GetRow(int row) const { return *mRows[row]; }
    // The highlighted row, -1 when none.
    int GetHighlightedRow() const;
    const TernComboGeometry& Geometry() const { return *mGeometry; }

    // Set when a popup ended because the application lost the foreground (then the focus
    // is not given back); cleared each time a popup opens.
    static bool WasHiddenBecauseOfAppChange();
    static void SetHiddenBecauseOfAppChange(bool hidden);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    friend class TernComboPopupMenu;
    friend class MouseSourceState;

    // Places the window against the target as at construction, `row` brought into view
    // (-1: none), and applies it.
    void PlaceAgainstTarget(int row);
    // Gives the rows and the window the geometry's bounds.
    void ApplyGeometry();
    void Highlight(int row);
    void Scroll(int delta);
    bool IsStillValid() const;
    bool DoesAnyOwnComponentHaveFocus();
    MouseSourceState& GetMouseState(const juce::MouseInputSource& source);
    void HandleMouseEvent(const juce::MouseEvent& e);

    TernComboPopupMenu* mMenu;
    juce::WeakReference<juce::Component> mTarget;
    int mIdToShow;
    int mStandardRowHeight;
    int mWidestRow = 0;
    juce::Rectangle<int> mFallbackArea; // the display area when there is no display
    bool mOnDesktop = false;
    juce::OwnedArray<TernComboItemComponent> mRows;
    std::unique_ptr<TernComboGeometry> mGeometry;
    std::unique_ptr<TernComboNavigation> mNavigation;
    juce::OwnedArray<MouseSourceState> mMouseStates;
    juce::Component::SafePointer<TernComboItemComponent> mCurrent;
    juce::uint32 mCreationTime, mLastFocusedTime;
    bool mHasBeenOver = false, mAnyOwnComponentHadFocus = false, mMouseMovesDisabled = false;
    bool mExiting = false;
    std::optional<juce::Time> mLastWheel;
};

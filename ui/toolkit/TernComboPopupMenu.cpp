/*
 * Keeps a list of items and opens a modal window over it. Show builds the window inside a
 * completion callback and hands that callback to JUCE's modal manager, which owns it. When the
 * modal state ends, the callback restores the focus, and its deletion takes the window along. Menu
 * and window hold raw pointers to each other, and each destructor clears the other's.
 */
#include "TernComboPopupMenu.h"

#include "TernComboWindow.h"

#include <algorithm>

namespace {

// Runs when the popup's modal state ends: gives the keyboard focus back to the component
// that had it (unless the popup went because the application lost the foreground), and
// deletes the window with itself.
class TernComboCompletionCallback : public juce::ModalComponentManager::Callback {
public:
    // Must be made before the window shows, while the focus is still where it has to return.
    TernComboCompletionCallback()
        : mFocused(juce::Component::getCurrentlyFocusedComponent()),
          mTopLevel(mFocused != nullptr ? mFocused->getTopLevelComponent() : nullptr)
    {
    }

    void modalStateFinished(int) override
    {
        if (TernComboWindow::WasHiddenBecauseOfAppChange()) return;
        if (mTopLevel != nullptr) mTopLevel->toFront(true);
        if (mFocused != nullptr && mFocused->isShowing() && !mFocused->isCurrentlyBlockedByAnotherModalComponent())
            mFocused->grabKeyboardFocus();
    }

    std::unique_ptr<TernComboWindow> window;

private:
    // Either component may be deleted while the popup is open; its safe pointer then reads null.
    juce::Component::SafePointer<juce::Component> mFocused, mTopLevel;
};

} // namespace

TernComboPopupMenu::~TernComboPopupMenu()
{
    // Otherwise the window's destructor would write into a dead menu.
    if (mWindow != nullptr) mWindow->mMenu = nullptr;
}

// An id of 0 cannot be told from no choice in the callback's result.
void TernComboPopupMenu::AddItem(int id, const juce::String& text, bool ticked, int flags)
{
    mItems.push_back({text, id, ticked, flags});
}

// Use the pointer only until the list changes: adding may move the items, and sorting swaps their
// contents.
const TernComboItem* TernComboPopupMenu::FindItem(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 ? &mItems[static_cast<size_t>(index)] : nullptr;
}

const TernComboItem* TernComboPopupMenu::ItemAt(int index) const
{
    return juce::isPositiveAndBelow(index, GetNumItems()) ? &mItems[static_cast<size_t>(index)] : nullptr;
}

int TernComboPopupMenu::IndexOf(int id) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].id == id) return static_cast<int>(i);
    return -1;
}

void TernComboPopupMenu::MarkTicked(int id)
{
    for (TernComboItem& item : mItems) item.ticked = item.id == id;
}

void TernComboPopupMenu::Show(juce::Component& target, int idToShow, int rowHeight, Callback callback)
{
    if (mSorted)
        std::stable_sort(mItems.begin(), mItems.end(), [](const TernComboItem& a, const TernComboItem& b) {
            return a.text.compareIgnoreCase(b.text) < 0;
        });
    auto* completion = new TernComboCompletionCallback;
    // The flag is shared by all popups, so a value left by an earlier one would stop this one from
    // giving the focus back.
    TernComboWindow::SetHiddenBecauseOfAppChange(false);
    completion->window = std::make_unique<TernComboWindow>(*this, target, idToShow, rowHeight);
    TernComboWindow* window = completion->window.get();
    mWindow = window;

    window->setVisible(true);
    window->enterModalState(false, juce::ModalCallbackFunction::create([callback](int result) {
                                if (callback) callback(result);
                            }));
    juce::ModalComponentManager::getInstance()->attachCallback(window, completion);
    window->toFront(false);
}

void TernComboPopupMenu::Dismiss()
{
    if (mWindow != nullptr && mWindow->isVisible()) mWindow->Finish(-1);
}

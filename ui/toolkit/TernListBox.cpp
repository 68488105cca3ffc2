/*
 * Each focus change repaints the selected rows first; gaining or losing the focus then also calls
 * the listeners, which may add or remove listeners during the call.
 */
#include "TernListBox.h"

TernListBox::TernListBox(const juce::String& componentName, juce::ListBoxModel* model)
    : juce::ListBox(componentName, model)
{
}

void TernListBox::AddFocusListener(TernListBoxFocusListener* listener)
{
    if (listener != nullptr) mFocusListeners.addIfNotAlreadyThere(listener);
}

void TernListBox::RemoveFocusListener(TernListBoxFocusListener* listener)
{
    mFocusListeners.removeFirstMatchingValue(listener);
}

void TernListBox::focusGained(FocusChangeType cause)
{
    RepaintSelectedRows();
    for (int i = mFocusListeners.size(); --i >= 0;) {
        mFocusListeners.getUnchecked(i)->ListBoxFocusGained(cause, this);
        // Keeps the index in range when a call removes listeners: if the call at index 2 leaves
        // one listener, i becomes 1 and the loop goes on with 0.
        i = juce::jmin(i, mFocusListeners.size());
    }
}

void TernListBox::focusLost(FocusChangeType cause)
{
    RepaintSelectedRows();
    for (int i = mFocusListeners.size(); --i >= 0;) {
        mFocusListeners.getUnchecked(i)->ListBoxFocusLost(cause, this);
        i = juce::jmin(i, mFocusListeners.size());
    }
}

void TernListBox::focusOfChildComponentChanged(FocusChangeType)
{
    // Focus moving among the children repaints only; the listeners are not told.
    RepaintSelectedRows();
}

void TernListBox::RepaintSelectedRows()
{
    const juce::SparseSet<int> selected = getSelectedRows();
    for (int i = 0; i < selected.size(); ++i) repaintRow(selected[i]);
}

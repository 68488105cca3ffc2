/*
 * Keeps the current and the previous selection and tells listeners when it changes. Both lists
 * hold references to their items: SetSelection retains the new ones, releases the oldest and
 * shifts current to previous.
 */
#include "TernCurrentSelection.h"

#include <algorithm>
#include <mutex>

TernCurrentSelection& TernCurrentSelection::Instance()
{
    static std::once_flag once;
    static TernCurrentSelection* instance = nullptr;
    std::call_once(once, [] { instance = new TernCurrentSelection(); });
    return *instance;
}

TernCurrentSelection::~TernCurrentSelection()
{
    TernItem::ReleaseAll(mPrevious);
    TernItem::ReleaseAll(mCurrent);
}

void TernCurrentSelection::SetSelection(const std::vector<TernItem*>& items)
{
    // The order counts: the same items in another order are a change.
    if (items == mCurrent)
        return;
    // Retained before the old references go, in case an item is in both lists.
    TernItem::RetainAll(items);
    TernItem::ReleaseAll(mPrevious);
    // The move carries the references along, so nothing is retained or released here.
    mPrevious = std::move(mCurrent);
    mCurrent = items;
    // Listeners may add or remove listeners while being called; one removed midway is still called
    // this round.
    const std::vector<TernSelectionListener*> listeners = mListeners;
    for (TernSelectionListener* listener : listeners)
        listener->SelectionChanged(mPrevious, mCurrent);
}

void TernCurrentSelection::NotifyListeners(int32_t what, void* data)
{
    const std::vector<TernSelectionListener*> listeners = mListeners;
    for (TernSelectionListener* listener : listeners)
        listener->Notified(what, data);
}

void TernCurrentSelection::Clear()
{
    // Listeners go first and hear nothing of the clearing.
    mListeners.clear();
    // Emptied before the release, so code reached from it finds no released items here.
    std::vector<TernItem*> previous = std::move(mPrevious);
    mPrevious.clear();
    TernItem::ReleaseAll(previous);
    std::vector<TernItem*> current = std::move(mCurrent);
    mCurrent.clear();
    TernItem::ReleaseAll(current);
}

void TernCurrentSelection::AddListener(TernSelectionListener* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void TernCurrentSelection::RemoveListener(TernSelectionListener* listener)
{
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end())
        mListeners.erase(it);
}

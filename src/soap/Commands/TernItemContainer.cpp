#include "TernItemContainer.h"

#include "OvPathConv.h"
#include "SCCatalogue.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <memory>

namespace {

// One registration: the container and its registration number, so that a container
// made during a broadcast at the address of one destroyed there is not taken for it.
struct Registration {
    TernItemContainer* container;
    uint64_t serial;
    bool operator==(const Registration& other) const = default;
};

// Registration order; no ownership. Never destroyed, so that containers that outlive
// static destruction still find it.
std::vector<Registration>& Registry()
{
    static auto* registry = new std::vector<Registration>();
    return *registry;
}

uint64_t gNextSerial = 0;

bool IsRegistered(const Registration& registration)
{
    const auto& registry = Registry();
    return std::find(registry.begin(), registry.end(), registration) != registry.end();
}

void Broadcast(const std::vector<TernItem*>& items, void (TernItemContainer::*notify)(const std::vector<TernItem*>&))
{
    const std::vector<Registration> snapshot = Registry();
    TernItem::RetainAll(items);
    for (const Registration& registration : snapshot)
        if (IsRegistered(registration))
            (registration.container->*notify)(items);
    TernItem::ReleaseAll(items);
}

} // namespace

TernItemContainer::TernItemContainer() { Registry().push_back({this, ++gNextSerial}); }

TernItemContainer::~TernItemContainer()
{
    auto& registry = Registry();
    auto it = std::find_if(registry.begin(), registry.end(), [this](const Registration& r) { return r.container == this; });
    if (it != registry.end())
        registry.erase(it);
}

void TernItemContainer::BroadcastAdded(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsAdded);
}

void TernItemContainer::BroadcastDeleted(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsDeleted);
}

void TernItemContainer::BroadcastModified(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsModified);
}

size_t TernItemContainer::GetRegisteredCount() { return Registry().size(); }

// ---------------------------------------------------------------- TernUpdateManager

TernUpdateManager& TernUpdateManager::Instance()
{
    static std::once_flag once;
    static TernUpdateManager* instance = nullptr;
    std::call_once(once, [] { instance = new TernUpdateManager(); });
    return *instance;
}

namespace {

// The items of one list of the group, one reference each; elements that are not
// records and kinds without items are skipped. An absent or empty list broadcasts
// nothing.
void ApplyPhase(const SDUpdateGroup& group, int count, SOBase* (SDUpdateGroup::*record)(int) const, bool noRefresh,
                void (*broadcast)(const std::vector<TernItem*>&))
{
    if (count < 1)
        return;
    std::vector<TernItem*> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<SOBase> object((group.*record)(i));
        if (!object)
            continue;
        if (TernItem* item = object->GetItem(noRefresh))
            items.push_back(item);
    }
    broadcast(items);
    TernItem::ReleaseAll(items);
}

} // namespace

void TernUpdateManager::Apply(ovs__array* updateGroup)
{
    if (!updateGroup)
        return;
    const SDUpdateGroup group(updateGroup);
    ApplyPhase(group, group.GetAddedCount(), &SDUpdateGroup::GetAdded, false, &TernItemContainer::BroadcastAdded);
    ApplyPhase(group, group.GetDeletedCount(), &SDUpdateGroup::GetDeleted, true, &TernItemContainer::BroadcastDeleted);
    ApplyPhase(group, group.GetModifiedCount(), &SDUpdateGroup::GetModified, false,
               &TernItemContainer::BroadcastModified);
}

void TernUpdateManager::RememberFileTime(const std::wstring& path)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    boost::system::error_code ec;
    const std::time_t time = boost::filesystem::last_write_time(OvWideToPath(path), ec);
    if (!ec)
        mFileTimes[path] = static_cast<int64_t>(time);
}

int64_t TernUpdateManager::GetFileTime(const std::wstring& path)
{
    boost::system::error_code ec;
    const std::time_t time = boost::filesystem::last_write_time(OvWideToPath(path), ec);
    return ec ? 0 : static_cast<int64_t>(time);
}

bool TernUpdateManager::GetRememberedFileTime(const std::wstring& path, int64_t& time)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    auto it = mFileTimes.find(path);
    if (it == mFileTimes.end())
        return false;
    time = it->second;
    return true;
}

// ---------------------------------------------------------------- TernCurrentSelection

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
    if (items == mCurrent)
        return;
    // Retained before the old references go, in case an item is in both lists.
    TernItem::RetainAll(items);
    TernItem::ReleaseAll(mPrevious);
    mPrevious = std::move(mCurrent);
    mCurrent = items;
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
    mListeners.clear();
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

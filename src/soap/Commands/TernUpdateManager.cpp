/*
 * Does two separate jobs in one singleton: spreading an update group and remembering file times.
 * Apply makes three ApplyPhase passes, each of which gathers the items of one list, broadcasts
 * them together and then gives up its references. RememberFileTime and GetRememberedFileTime share
 * mFileTimes under mLock, while GetFileTime asks the file system and needs no lock.
 */
#include "TernUpdateManager.h"

#include "OvPathConv.h"
#include "SCCatalogue.h"
#include "TernItemContainer.h"

#include <boost/filesystem.hpp>

#include <memory>
#include <vector>

TernUpdateManager& TernUpdateManager::Instance()
{
    static std::once_flag once;
    static TernUpdateManager* instance = nullptr;
    // Allocated and never deleted, so it stays usable while other statics are destroyed at exit.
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
    // One call for the whole list, made with an empty vector too when every element was skipped.
    broadcast(items);
    // The references end here, after the broadcast: a listener that keeps an item longer needs its
    // own.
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
    // Held over the file read as well, so that a slower caller cannot replace a newer time with an
    // older one.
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
    // Any failure to read the time gives 0, not only a missing file.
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

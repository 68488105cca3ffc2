/*
 * Checks how changes from the server reach the parts of the client that show items. A Group of
 * records goes to TernUpdateManager::Apply, which turns them into items, refreshes those already
 * cached and notifies the registered containers, whose calls a Recorder writes to a log. Further
 * tests cover the current selection with its listeners, and the file times the manager remembers.
 * The manager, the item cache, the selection and the list of containers are shared by the whole
 * process, so each test has to let go of its containers, listeners and references before it ends.
 */
#include "TernItemContainer.h"
#include "TernCurrentSelection.h"
#include "TernUpdateManager.h"
#include "TernItemKinds.h"
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>

namespace fs = boost::filesystem;

namespace {

using commandstest::Record;


// An update group: field 0 modified, 1 added, 2 deleted.
struct Group {
    SoapData data{3};
    Group()
    {
        // Making the three lists up front lets Add fetch any of them with GetList, and makes a
        // Group without records one of three empty lists.
        for (size_t i = 0; i < 3; ++i)
            data.GetOrCreateList(i);
    }
    Group& Add(size_t list, SOBase record)
    {
        data.GetList(list)->Append(record.GetArray());
        return *this;
    }
    ovs__array* Get() { return data.GetArray(); }
};

// Logs "<name>:<phase>:<key>,<key>" per notification.
class Recorder : public TernItemContainer {
public:
    // Constructing a Recorder is enough to register it, and recorders are notified in the order
    // they were made. The log is held by reference and must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void ItemsModified(const std::vector<TernItem*>& items) override { Note("modified", items); }
    void ItemsAdded(const std::vector<TernItem*>& items) override { Note("added", items); }
    void ItemsDeleted(const std::vector<TernItem*>& items) override { Note("deleted", items); }
    // Lets a test act in the middle of a broadcast, for example destroy a container or start
    // another Apply.
    std::function<void(const std::string& phase)> onNotify;

private:
    void Note(const std::string& phase, const std::vector<TernItem*>& items)
    {
        std::string line = mName + ":" + phase + ":";
        // The comma goes before each key but the first, and an empty list leaves nothing after the
        // colon, as in "a:deleted:". The keys expected below are the id times 100 plus the kind:
        // page 7, of kind 5, gives 705.
        for (size_t i = 0; i < items.size(); ++i)
            line += (i ? "," : "") + std::to_string(items[i]->GetKey());
        // The line is logged before the callback runs, so whatever a nested broadcast logs comes
        // after it.
        mLog.push_back(line);
        if (onNotify)
            onNotify(phase);
    }
    std::string mName;
    std::vector<std::string>& mLog;
};

using Log = std::vector<std::string>;

} // namespace

TEST(ItemBroadcast, AddedThenDeletedThenModified)
{
    Log log;
    Recorder a("a", log), b("b", log);
    Group group;
    SOBase page = Record(kObjPage, 7);
    page.SetInt(16, 12);
    SOBase ei = Record(kObjEi, 8);
    group.Add(0, ei).Add(1, page).Add(0, Record(kObjFolder, 9));
    TernUpdateManager::Instance().Apply(group.Get());
    // The modified record was put in first, yet the added one is broadcast first, and each phase
    // reaches every container before the next begins. Folder 9 yields no item and is missing from
    // the modified line.
    EXPECT_EQ(log, (Log{"a:added:705", "b:added:705", "a:modified:806", "b:modified:806"}));
    // Nothing is held after the broadcast.
    EXPECT_EQ(TernCacheItems::Instance().Find(7, kObjPage), nullptr);

    log.clear();
    Group all;
    all.Add(2, Record(kObjUser, 1)).Add(0, Record(kObjTask, 2)).Add(1, Record(kObjLibrary, 3));
    all.Add(2, Record(kObjFolder, 4)); // deleted list of skipped elements only still broadcasts
    TernUpdateManager::Instance().Apply(all.Get());
    EXPECT_EQ(log, (Log{"a:added:308", "b:added:308", "a:deleted:113", "b:deleted:113", "a:modified:212",
                        "b:modified:212"}));

    log.clear();
    Group skipped;
    skipped.Add(2, Record(kObjFolder, 4));
    TernUpdateManager::Instance().Apply(skipped.Get());
    EXPECT_EQ(log, (Log{"a:deleted:", "b:deleted:"}));

    log.clear();
    TernUpdateManager::Instance().Apply(nullptr);
    // Three lists without records cause no call at all, unlike the list above whose only record
    // was skipped.
    Group empty;
    TernUpdateManager::Instance().Apply(empty.Get());
    EXPECT_TRUE(log.empty());
}

TEST(ItemBroadcast, CachedItemsRefreshedButDeletedKeepTheirValues)
{
    SOBase ei = Record(kObjEi, 20);
    ei.SetString(8, L"before");
    // While held keeps this reference, later records of the same kind and id lead to this very
    // item, not to a new one.
    TernItemRef held(ei.GetItem());

    SOBase deleted = Record(kObjEi, 20);
    deleted.SetString(8, L"deleted copy");
    Group first;
    first.Add(2, deleted);
    TernUpdateManager::Instance().Apply(first.Get());
    // A record in the deleted list still names the item but doesn't overwrite its values.
    EXPECT_EQ(held->GetName(), L"before");

    // No container registered: added and modified records still refresh the item.
    ASSERT_EQ(TernItemContainer::GetRegisteredCount(), 0u);
    SOBase modified = Record(kObjEi, 20);
    modified.SetString(8, L"after");
    Group second;
    second.Add(0, modified);
    TernUpdateManager::Instance().Apply(second.Get());
    EXPECT_EQ(held->GetName(), L"after");
    // Only held's own reference is left, so both Apply calls gave back what they took.
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(ItemBroadcast, ContainersLeavingOrJoiningDuringABroadcast)
{
    Log log;
    auto a = std::make_unique<Recorder>("a", log);
    auto b = std::make_unique<Recorder>("b", log);
    auto c = std::make_unique<Recorder>("c", log);
    std::unique_ptr<Recorder> late;
    // Runs inside a's notification, when b is next in turn: b is destroyed and a new container
    // registers itself.
    a->onNotify = [&](const std::string&) {
        b.reset();
        if (!late)
            late = std::make_unique<Recorder>("late", log);
    };
    TernItemRef item(Record(kObjPage, 30).GetItem());
    TernItemContainer::BroadcastAdded({item.Get()});
    // The broadcast must step over the destroyed b and still reach c. The newcomer gets nothing
    // until the next broadcast, where it comes last.
    EXPECT_EQ(log, (Log{"a:added:3005", "c:added:3005"}));
    EXPECT_EQ(item->GetRefCount(), 1);

    log.clear();
    a->onNotify = nullptr;
    TernItemContainer::BroadcastModified({item.Get()});
    EXPECT_EQ(log, (Log{"a:modified:3005", "c:modified:3005", "late:modified:3005"}));
}

TEST(ItemBroadcast, NestedApplyCompletesFirst)
{
    Log log;
    Recorder a("a", log), b("b", log);
    bool nested = false;
    a.onNotify = [&](const std::string& phase) {
        // The inner Apply triggers this callback again with "modified", which the phase check
        // ignores. The flag limits the nesting to one round.
        if (phase != "added" || nested)
            return;
        nested = true;
        Group inner;
        inner.Add(0, Record(kObjEi, 41));
        // Apply does its whole work before returning, so the local inner group needs to live no
        // longer than this call.
        TernUpdateManager::Instance().Apply(inner.Get());
    };
    Group outer;
    outer.Add(1, Record(kObjEi, 40)).Add(0, Record(kObjEi, 42));
    TernUpdateManager::Instance().Apply(outer.Get());
    // While a handles the added item 40, the inner change to 41 reaches both a and b. Only then
    // does b hear of 40, so a container can see a later change before an earlier one.
    EXPECT_EQ(log, (Log{"a:added:4006", "a:modified:4106", "b:modified:4106", "b:added:4006", "a:modified:4206",
                        "b:modified:4206"}));
}

namespace {

class SelectionLog : public TernSelectionListener {
public:
    void SelectionChanged(const std::vector<TernItem*>& previous, const std::vector<TernItem*>& current) override
    {
        // Stores plain pointers without taking references. The test may compare them because its
        // own references keep the items alive.
        changes.emplace_back(previous, current);
    }
    void Notified(int32_t what, void* data) override { notes.emplace_back(what, data); }
    std::vector<std::pair<std::vector<TernItem*>, std::vector<TernItem*>>> changes;
    std::vector<std::pair<int32_t, void*>> notes;
};

} // namespace

TEST(CurrentSelection, HoldsReferencesAndNotifiesOnChange)
{
    TernCurrentSelection& selection = TernCurrentSelection::Instance();
    SelectionLog listener;
    selection.AddListener(&listener);
    TernItemRef one(Record(kObjEi, 51).GetItem()), two(Record(kObjEi, 52).GetItem());
    const std::vector<TernItem*> first{one.Get()}, second{two.Get(), one.Get()};

    selection.SetSelection(first);
    selection.SetSelection(first); // the same list: nothing
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_TRUE(listener.changes[0].first.empty());
    // One reference is the test's own, the other belongs to the current selection.
    EXPECT_EQ(one->GetRefCount(), 2);

    selection.SetSelection(second);
    ASSERT_EQ(listener.changes.size(), 2u);
    EXPECT_EQ(listener.changes[1].first, first);
    EXPECT_EQ(listener.changes[1].second, second);
    EXPECT_EQ(one->GetRefCount(), 3); // previous and current selection
    EXPECT_EQ(two->GetRefCount(), 2);

    int payload = 0;
    selection.NotifyListeners(4, &payload);
    ASSERT_EQ(listener.notes.size(), 1u);
    // The listener gets the very pointer that was passed in, not a copy of the payload.
    EXPECT_EQ(listener.notes[0], std::make_pair(int32_t{4}, static_cast<void*>(&payload)));

    // Releases the items of both the current and the previous selection. It also drops the
    // listener, which is a local object and must not stay registered in the singleton after the
    // test.
    selection.Clear();
    EXPECT_TRUE(selection.GetSelection().empty());
    EXPECT_EQ(one->GetRefCount(), 1);
    EXPECT_EQ(two->GetRefCount(), 1);
    selection.SetSelection(first); // listeners were dropped
    EXPECT_EQ(listener.changes.size(), 2u);
    selection.Clear();
}

TEST(UpdateManager, FileTimes)
{
    TernUpdateManager& manager = TernUpdateManager::Instance();
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("tern-times-%%%%-%%%%");
    fs::create_directories(folder);
    const std::wstring missing = (folder / "missing.txt").wstring();
    const std::wstring present = (folder / "edited.txt").wstring();
    std::ofstream((folder / "edited.txt").string()) << "x";
    // A fixed time in whole seconds lets the checks below compare exactly.
    fs::last_write_time(folder / "edited.txt", 1700000000);

    EXPECT_EQ(manager.GetFileTime(missing), 0);
    manager.RememberFileTime(missing);
    int64_t time = 0;
    // A missing file reads as time 0, and remembering it stores no entry, so the lookup fails
    // instead of returning 0.
    EXPECT_FALSE(manager.GetRememberedFileTime(missing, time));

    EXPECT_EQ(manager.GetFileTime(present), 1700000000);
    manager.RememberFileTime(present);
    ASSERT_TRUE(manager.GetRememberedFileTime(present, time));
    EXPECT_EQ(time, 1700000000);
    fs::last_write_time(folder / "edited.txt", 1700000500);
    manager.RememberFileTime(present);
    ASSERT_TRUE(manager.GetRememberedFileTime(present, time));
    // Remembering the same path again replaces the earlier time: 1700000000 becomes 1700000500.
    EXPECT_EQ(time, 1700000500);
    fs::remove_all(folder);
}

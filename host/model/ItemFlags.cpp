/*
 * Stores integer entries with values on page items and changes them through undoable commands. Add
 * and Remove pack their arguments into a command, whose Do checks the whole item list and then
 * edits the entry list of each item; Test and Entries read that list directly and create none. The
 * list is attached to page items as an add-in and streamed with them. A change hands the old
 * entries to the database as a delta, so undo needn't keep the whole item.
 */
#include "model/ItemFlags.h"
#include "core/UndoStep.h"
#include "model/private/Fail.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace host {

namespace {

constexpr ImplementationID kItemFlagsImpl{0x7B70};
constexpr ImplementationID kItemFlagCmdImpl{0x7B71};
// Command data: the entry under IID_IINTDATA, its value under this key.
constexpr InterfaceID kFlagValueKey{0x7B72};

// The entries of one page item, saved with it.
class IItemFlags : public IPMUnknown {
public:
    // Lets an InterfacePtr of this type be made from an object or a UIDRef alone, as EntriesDelta
    // and the command do.
    static constexpr InterfaceID kDefaultIID = IID_IITEMFLAGS;
    std::vector<std::pair<int32_t, int32_t>> entries;
};

// The other entries of an item; swapping undoes or redoes a change of its entries.
class EntriesDelta final : public UndoDelta {
public:
    explicit EntriesDelta(std::vector<std::pair<int32_t, int32_t>> entries) : mEntries(std::move(entries)) {}
    // After the swap the delta holds the state it just replaced, so the same object serves undo,
    // then redo, then undo again.
    void Swap(HostObject& obj) override
    {
        if (InterfacePtr<IItemFlags> flags{&obj}) std::swap(flags->entries, mEntries);
    }

private:
    std::vector<std::pair<int32_t, int32_t>> mEntries;
};

// Keeps one pair per entry number, in the order they were first added. Both changes leave early
// when there is nothing to do, so such a call records no undo data.
class ItemFlagsData : public CPMUnknown<IItemFlags> {
public:
    using CPMUnknown::CPMUnknown;
    void Add(int32_t entry, int32_t value)
    {
        auto it = Find(entry);
        if (it != entries.end() && it->second == value) return;
        // Has to come before the change, because it copies the entries as they are now. It doesn't
        // alter the vector, so `it` stays valid.
        RecordEntries();
        if (it != entries.end()) it->second = value;
        else entries.emplace_back(entry, value);
    }
    void Remove(int32_t entry, int32_t value)
    {
        auto it = Find(entry);
        // The value must match as well: with entry 5 at value 1, removing 5 with value 2 leaves it
        // alone.
        if (it == entries.end() || it->second != value) return;
        RecordEntries();
        entries.erase(it);
    }
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* d = static_cast<ItemFlagsData*>(static_cast<IItemFlags*>(p));
        auto n = static_cast<uint32_t>(d->entries.size());
        s.XferInt(n);
        if (s.IsReading()) {
            // A pair takes 8 bytes, so with 20 bytes left a count above 2 can't be right. Checking
            // before the assign keeps a damaged count from causing a huge allocation.
            if (n > s.Remaining() / 8) throw StreamError("item flags longer than the data");
            d->entries.assign(n, {});
        }
        // Writes the pairs, or fills the blank ones just made when reading.
        for (auto& [entry, value] : d->entries) {
            s.XferInt(entry);
            s.XferInt(value);
        }
    }

private:
    // Undo keeps the entries before the change, not the item's whole state.
    void RecordEntries()
    {
        HostObject* item = GetBoss();
        Database* db = item->GetDataBase();
        // The delta is added only if the database asks for one by returning true; without a
        // database nothing is recorded.
        if (db && db->RecordChangeAsDelta(item, kItemFlagsImpl))
            db->AddDelta(item, std::make_unique<EntriesDelta>(entries));
    }

    std::vector<std::pair<int32_t, int32_t>>::iterator Find(int32_t entry)
    {
        return std::find_if(entries.begin(), entries.end(), [entry](const auto& e) { return e.first == entry; });
    }
};

// The item's entries when it has any data for them; null otherwise (nothing created).
InterfacePtr<IItemFlags> ExistingFlags(const UIDRef& item)
{
    // Anything that isn't a page item, or has no database, yields a null pointer, which Test and
    // Entries turn into false and an empty list.
    PageItem* pi = item.db ? item.db->Get<PageItem>(item.uid) : nullptr;
    if (!pi) return {};
    return InterfacePtr<IItemFlags>(static_cast<IItemFlags*>(pi->QueryExistingInterface(IID_IITEMFLAGS)));
}

// Adds (kAddItemFlagCmdBoss) or removes an entry on each listed item.
struct ItemFlagCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new ItemFlagCmd(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<ItemFlagCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        Database* db = GetTarget();
        // All items are checked before one is changed, so a bad UID late in the list doesn't leave
        // the earlier items altered.
        for (UID uid : GetItemList())
            if (!db || !db->Get<PageItem>(uid)) return Fail(kInvalidItemError);
        const auto entry = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, 0));
        const auto value = static_cast<int32_t>(Data().GetOr<int64_t>(kFlagValueKey, 0));
        const bool add = GetCommandClass() == kAddItemFlagCmdBoss;
        for (UID uid : GetItemList()) {
            if (add) {
                // Adding asks for the interface itself, since an item may have no data yet.
                // Removing goes through ExistingFlags, so it doesn't create data just to find
                // nothing in it.
                InterfacePtr<IItemFlags> flags(UIDRef(db, uid));
                if (flags) static_cast<ItemFlagsData*>(flags.get())->Add(entry, value);
            } else if (InterfacePtr<IItemFlags> flags = ExistingFlags(UIDRef(db, uid))) {
                static_cast<ItemFlagsData*>(flags.get())->Remove(entry, value);
            }
        }
    }
};

// An empty list succeeds without a command, and so without an undo step.
ErrorCode Run(ClassID cls, const UIDList& items, int32_t entry, int32_t value)
{
    if (items.empty()) return kSuccess;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    cmd->Data().Set<int64_t>(IID_IINTDATA, entry);
    cmd->Data().Set<int64_t>(kFlagValueKey, value);
    return CmdUtils::ProcessCommand(cmd.get());
}

} // namespace

// Both sides are masked before comparing: under mask 0xF0 a stored 0x15 matches a wanted 0x12, as
// both give 0x10. With mask 0 both sides are 0, so an item with at least one entry matches. The
// values play no part.
bool ItemFlags::Test(const UIDRef& item, int32_t entry, int32_t mask)
{
    InterfacePtr<IItemFlags> flags = ExistingFlags(item);
    if (!flags) return false;
    return std::any_of(flags->entries.begin(), flags->entries.end(),
                       [&](const auto& e) { return (e.first & mask) == (entry & mask); });
}

std::vector<std::pair<int32_t, int32_t>> ItemFlags::Entries(const UIDRef& item)
{
    InterfacePtr<IItemFlags> flags = ExistingFlags(item);
    return flags ? flags->entries : std::vector<std::pair<int32_t, int32_t>>{};
}

ErrorCode ItemFlags::Add(const UIDList& items, int32_t entry, int32_t value)
{
    return Run(kAddItemFlagCmdBoss, items, entry, value);
}

ErrorCode ItemFlags::Remove(const UIDList& items, int32_t entry, int32_t value)
{
    return Run(kRemoveItemFlagCmdBoss, items, entry, value);
}

void RegisterItemFlagClasses(ObjectModel& om)
{
    om.RegisterImplementation({kItemFlagsImpl,
                               [](HostObject* b) -> IPMUnknown* { return static_cast<IItemFlags*>(new ItemFlagsData(b)); },
                               [](IPMUnknown* p) { delete static_cast<ItemFlagsData*>(static_cast<IItemFlags*>(p)); },
                               nullptr, &ItemFlagsData::Xfer, PluginID()});
    om.RegisterAddIn({kPageItemBoss, {{IID_IITEMFLAGS, kItemFlagsImpl}}});
    // One implementation backs both command classes; Do tells adding from removing by the class
    // the command was made with.
    om.RegisterImplementation({kItemFlagCmdImpl, &ItemFlagCmd::Create, &ItemFlagCmd::Destroy, nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kAddItemFlagCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kItemFlagCmdImpl}});
    om.RegisterBuiltinClass(kRemoveItemFlagCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kItemFlagCmdImpl}});
}

} // namespace host

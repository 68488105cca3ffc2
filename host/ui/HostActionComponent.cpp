/*
 * Copies master items onto the pages that use them, as the work behind one menu action. The
 * component asks PageListUtils for the pages, both to enable the action and to run it, and passes
 * them to HostActions. Each copy is tagged with its master item's UID in a black box, and a later
 * run reads those tags to leave out what the page already has.
 */
#include "ui/HostActionComponent.h"

#include "core/Database.h"
#include "model/Change.h"
#include "output/Scrap.h"
#include "ui/ActionComponent.h"
#include "ui/ActionTable.h"
#include "ui/PageListUtils.h"

#include <set>

namespace host {

namespace {

constexpr ImplementationID kHostActionComponentImpl{0x7C10};
// Black-box key on a page item copied from a master: the master item's UID.
constexpr int32_t kOverriddenMasterItemKey = 0x7C11;

// Null when the page names no master, or when Get finds no page under that UID.
Page* MasterPageOf(Database* db, const Page& page)
{
    const UID master = page.GetMasterPage();
    return master == kInvalidUID ? nullptr : db->Get<Page>(master);
}

class HostActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        for (int32_t i = 0; i < list->Length(); ++i) {
            // Other actions in the list keep the state they came with, and the pages are looked up
            // just for this one.
            if (list->GetNthAction(i) != kOverrideAllMasterItemsAction) continue;
            UIDList pages;
            PageListUtils::GetActionPages(&pages);
            list->SetNthActionState(i, HostActions::HasMasterPages(pages) ? kActionEnabled : kActionDisabled);
        }
    }
    void DoAction(const ActionContext&, ActionID action, PMPoint, IPMUnknown*) override
    {
        if (action != kOverrideAllMasterItemsAction) return;
        UIDList pages;
        PageListUtils::GetActionPages(&pages);
        // A failure is reported by the command that failed (the global error state).
        static_cast<void>(HostActions::OverrideAllMasterItems(pages));
    }
};

} // namespace

void RegisterHostActionComponent()
{
    static const bool registered = [] {
        ObjectModel& om = GetObjectModel();
        (void)om.RegisterImplementation(
            {kHostActionComponentImpl,
             [](HostObject* boss) -> IPMUnknown* { return static_cast<IActionComponent*>(new HostActionComponent(boss)); },
             [](IPMUnknown* p) { delete static_cast<HostActionComponent*>(static_cast<IActionComponent*>(p)); },
             []() -> int32_t { return sizeof(HostActionComponent); }, nullptr, PluginID()});
        om.RegisterBuiltinClass(kHostActionComponentBoss, ClassID(), [](ClassID c) { return new HostObject(c); },
                                {{IID_IACTIONCOMPONENT, kHostActionComponentImpl}});
        return true;
    }();
    static_cast<void>(registered);
}

bool HostActions::HasMasterPages(const UIDList& pages)
{
    Database* db = pages.GetDataBase();
    if (!db) return false;
    for (UID uid : pages)
        if (auto* page = db->Get<Page>(uid); page && MasterPageOf(db, *page)) return true;
    return false;
}

ErrorCode HostActions::OverrideAllMasterItems(const UIDList& pages)
{
    Database* db = pages.GetDataBase();
    // With no database or no pages there is nothing to do, which counts as success and begins no
    // command sequence.
    if (!db || pages.empty()) return kSuccess;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Override All Master Page Items");
    ErrorCode error = kSuccess;
    for (UID uid : pages) {
        auto* page = db->Get<Page>(uid);
        Page* masterPage = page ? MasterPageOf(db, *page) : nullptr;
        if (!masterPage) continue;
        // Master items that already have a copy on this page. If the master holds items 11 and 12
        // and the page has a copy tagged 11, `done` is {11} and just 12 is pasted. An item without
        // a tag of exactly a UID's size is taken for the page's own.
        std::set<UID> done;
        for (UID item : LayoutOps::ItemsOnPage(db, uid)) {
            UID from = kInvalidUID;
            if (auto* it = db->Get<ModelObject>(item); it && it->ReadBlackBox(kOverriddenMasterItemKey, &from, sizeof from) == sizeof from)
                done.insert(from);
        }
        std::vector<UID> items;
        for (UID item : LayoutOps::ItemsOnPage(db, masterPage->GetUID()))
            if (!done.count(item)) items.push_back(item);
        if (items.empty()) continue;
        // Both page origins are taken in their parents' coordinates, and their difference moves
        // the copies. With the page at (600, 0) and the master page at (0, 0), the copies shift by
        // (600, 0) and sit as they did on the master.
        PMPoint at = page->InnerToParent().Transform(PMPoint{});
        PMPoint masterAt = masterPage->InnerToParent().Transform(PMPoint{});
        UIDList pasted;
        error = ItemCopy::Paste(db, items, UIDRef(db, page->GetSpread()), {at.x - masterAt.x, at.y - masterAt.y}, false, &pasted);
        // The first failure ends the loop over the pages. The error is set on the sequence, which
        // must still be ended below, and its end gives the result.
        if (error != kSuccess) {
            seq->SetError(error);
            break;
        }
        // Pairs pasted[k] with items[k], so it relies on Paste listing the copies in the order of
        // its input. Without the tag the next run would copy the item again.
        for (size_t k = 0; k < pasted.size() && k < items.size(); ++k)
            if (auto* copy = db->Get<ModelObject>(pasted[k])) copy->WriteBlackBox(kOverriddenMasterItemKey, &items[k], sizeof(UID));
    }
    return CmdUtils::EndCommandSequence(seq);
}

} // namespace host

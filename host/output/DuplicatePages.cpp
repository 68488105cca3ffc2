/*
 * Builds new spreads from existing pages, either from one whole spread placed right after its
 * source or from a list of pages that may come from another document. The two public functions
 * fill in a command and process it, and each command's Do checks its input before anything is
 * created. Both commands rely on CopyPagesAsSpread, which makes the spread, pairs its pages with
 * the source pages and copies the items across, choosing layers through TargetLayerFor. Afterwards
 * the command's item list holds the new spreads instead of the sources.
 */
#include "output/DuplicatePages.h"
#include "model/private/Fail.h"

#include "output/Scrap.h"

#include <algorithm>

namespace host {

namespace {

// The target's document layer named as the item's layer in the source; else the first.
UID TargetLayerFor(Database* src, UID item, Database* dst)
{
    // kInvalidUID comes back only when the target has no document or no layers. In other cases
    // some layer is found, so items are not dropped merely because a name is missing.
    const Document* doc = GetDocument(dst);
    if (!doc || doc->Layers().empty()) return kInvalidUID;
    // An item leads to its spread layer and that to its document layer. If either link is missing,
    // `layer` is null and the first target layer is used.
    const auto* spreadLayer = src->Get<SpreadLayer>(Geometry::SpreadLayerOf(src, item));
    const auto* layer = spreadLayer ? src->Get<DocumentLayer>(spreadLayer->DocumentLayerUID()) : nullptr;
    // Layers are matched by name because UIDs from one database mean nothing in another. If
    // several share the name, the first in the target's order wins.
    if (layer)
        for (UID l : doc->Layers())
            if (const auto* own = dst->Get<DocumentLayer>(l); own && own->GetName() == layer->GetName()) return l;
    return doc->Layers().front();
}

// A new spread at `position` of `dst` with one page per page of `pages` (pages of `src`)
// and copies of the items lying on each.
UID CopyPagesAsSpread(Database* src, const std::vector<UID>& pages, Database* dst, int32_t position)
{
    const UID spreadUid = LayoutOps::CreateSpread(dst, position, static_cast<int32_t>(pages.size()), false);
    auto* spread = dst->Get<Spread>(spreadUid);
    for (size_t k = 0; k < pages.size(); ++k) {
        const auto* from = src->Get<Page>(pages[k]);
        const auto* to = dst->Get<Page>(spread->Pages().at(k));
        // Takes spread coordinates into the source page and from there out to the new spread, so
        // an item keeps its place on the page. With the source page at x = 612 and the new one at
        // x = 0, an item at 700 lands at 88, which is 88 from the page's edge in both.
        const PMMatrix place = from->InnerToParent().Inverse() * to->InnerToParent();
        for (UID item : LayoutOps::ItemsOnPage(src, pages[k])) {
            const UID layer = spread->LayerFor(TargetLayerFor(src, item, dst));
            auto* spreadLayer = dst->Get<SpreadLayer>(layer);
            if (!spreadLayer) continue;
            // Appending each copy keeps the order in which ItemsOnPage lists the items of a layer.
            for (UID copy : ItemCopy::CopyInto(src, {item}, dst, layer, place)) spreadLayer->InsertChild(copy, -1);
        }
    }
    return spreadUid;
}

struct DuplicateSpreadCmd : Command {
    using Command::Command;
    void Do() override
    {
        const UIDList& items = GetItemList();
        Database* db = items.GetDataBase();
        Document* doc = GetDocument(db);
        const auto* spread = db && items.size() == 1 ? db->Get<Spread>(items[0]) : nullptr;
        // Exactly one spread is accepted, and it must have pages and not be a master.
        if (!doc || !spread || spread->IsMaster() || spread->Pages().empty()) return Fail(kInvalidItemError);
        const auto& spreads = doc->Spreads();
        const auto at = std::find(spreads.begin(), spreads.end(), items[0]);
        // A copy of the list, so that the loop over it does not depend on the source spread while
        // the document is being changed.
        const std::vector<UID> pages = spread->Pages();
        // A spread at index 2 gets its duplicate at index 3. The index is worked out before the
        // call, because adding a spread may invalidate `at`.
        const UID made = CopyPagesAsSpread(db, pages, db, static_cast<int32_t>(at - spreads.begin()) + 1);
        SetItemList(UIDList(UIDRef(db, made)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_ISPREADLIST}};
    }
    std::string CreateName() const override { return "Duplicate Spread"; }
};

// The pages belong to the item list's database and the new spreads to the command's target, so the
// two may be different documents.
struct DuplicatePagesCmd : Command {
    using Command::Command;
    void Do() override
    {
        const UIDList& pages = GetItemList();
        Database* src = pages.GetDataBase();
        Database* dst = GetTarget();
        Document* doc = GetDocument(dst);
        if (!src || !doc) return Fail(kInvalidItemError);
        if (pages.empty()) return Fail(kFailure, L"No pages to duplicate.");
        // A page without a spread is refused, as the grouping below compares the pages' spreads.
        for (UID u : pages)
            if (!src->Get<Page>(u) || src->Get<Page>(u)->GetSpread() == kInvalidUID) return Fail(kInvalidItemError);

        int32_t position = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, 0));
        // Out-of-range positions are pulled in: with 3 spreads, -1 becomes 0 and 9 becomes 3,
        // which is after the last one.
        position = std::clamp(position, 0, static_cast<int32_t>(doc->Spreads().size()));
        UIDList made(dst);
        // Each run of neighbouring pages from the same spread becomes one new spread. Pages A1,
        // A2, B1, A3, with A and B as source spreads, give three: A1 with A2, then B1, then A3.
        // The list's order is kept, so A3 does not rejoin the first run.
        for (size_t i = 0; i < pages.size();) {
            const UID sourceSpread = src->Get<Page>(pages[i])->GetSpread();
            // The page at `i` always matches its own spread, so a run has at least one page and
            // the outer loop moves on.
            size_t end = i;
            while (end < pages.size() && src->Get<Page>(pages[end])->GetSpread() == sourceSpread) ++end;
            const std::vector<UID> run(pages.UIDs().begin() + static_cast<std::ptrdiff_t>(i),
                                       pages.UIDs().begin() + static_cast<std::ptrdiff_t>(end));
            // Raising the position after each spread keeps the new spreads in the order of their
            // runs; otherwise each would land before the previous one.
            const UID spreadUid = CopyPagesAsSpread(src, run, dst, position++);
            made.push_back(spreadUid);
            i = end;
        }
        SetItemList(made);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_ISPREADLIST}};
    }
    std::string CreateName() const override { return "Duplicate Pages"; }
};

} // namespace

ErrorCode DuplicatePages::DuplicateSpread(const UIDRef& spread, UID* made)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss);
    if (!cmd || !spread.db) return kFailure;
    cmd->SetItemList(UIDList(spread));
    cmd->SetTarget(spread.db);
    const ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    // Do leaves exactly one spread in the list when it succeeds, so element 0 exists here.
    if (!e && made) *made = cmd->GetItemList()[0];
    return e;
}

ErrorCode DuplicatePages::Run(const UIDList& pages, const UIDRef& target, int32_t position, UIDList* spreads)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kDuplicatePagesCmdBoss);
    if (!cmd || !target.db) return kFailure;
    cmd->SetItemList(pages);
    cmd->SetTarget(target.db);
    // Stored as int64_t because Do asks for this value with that type.
    cmd->Data().Set<int64_t>(IID_IINTDATA, position);
    const ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    if (!e && spreads) *spreads = cmd->GetItemList();
    return e;
}

void RegisterDuplicatePagesClasses(ObjectModel& om)
{
    // Both deleters cast back through ICommand, the base by which the object was handed out,
    // before reaching the concrete command.
    om.RegisterImplementation({ImplementationID(0x558),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new DuplicatePagesCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<DuplicatePagesCmd*>(static_cast<ICommand*>(p)); },
                               nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kDuplicatePagesCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x558)}});
    om.RegisterImplementation({ImplementationID(0x1410),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new DuplicateSpreadCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<DuplicateSpreadCmd*>(static_cast<ICommand*>(p)); },
                               nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kDuplicateSpreadCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x1410)}});
}

} // namespace host

/*
 * Carries out edits to spreads, pages, page items and layers as commands. A LayoutCmds function
 * builds a command, stores its arguments in the command data under interface IDs and processes it;
 * the command's Do() reads them back, checks them and changes the model objects. Commands that
 * create something put the new UIDs in their item list, where the LayoutCmds function picks them
 * up. The hierarchy is held twice, as a child list in the parent and a parent link in the child,
 * so an edit has to change both. Commands can be created only after RegisterLayoutCommands has
 * bound their class IDs to implementations.
 */
#include "model/LayoutCmds.h"
#include "model/Hyperlinks.h"
#include "model/private/Fail.h"

#include "model/FrameOptions.h"
#include "model/ItemFlags.h"
#include "model/ItemKinds.h"
#include "model/ItemLocks.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"

#include <algorithm>

namespace host {

namespace {


// Typed lookup that yields null for a null database. The commands use a null result as their test
// that a UID names an object of the kind they need.
template <class T>
T* As(Database* db, UID uid) { return db ? db->Get<T>(uid) : nullptr; }

// Removes `child` from whatever parent lists it.
void Unlink(Database* db, UID parent, UID child)
{
    // Changes only the parent's list: the child's own parent link still names the old parent until
    // the caller sets a new one. A parent that is neither a spread layer nor a page item is passed
    // over.
    if (auto* l = As<SpreadLayer>(db, parent)) l->RemoveChild(child);
    else if (auto* i = As<PageItem>(db, parent)) i->RemoveChild(child);
}

// Counterpart of Unlink: enters `child` in the parent's list at `index`, with -1 meaning the end,
// which is the front of the stacking order. The child's parent link is left to the caller.
void Link(Database* db, UID parent, UID child, int32_t index)
{
    // Spread layers and page items keep separate child lists under the same method names, so the
    // parent's kind has to be found first.
    if (auto* l = As<SpreadLayer>(db, parent)) l->InsertChild(child, index);
    else if (auto* i = As<PageItem>(db, parent)) i->InsertChild(child, index);
}

// Re-lays out a spread's pages; the items of each page follow it.
void RelayoutSpread(Database* db, UID spreadUid)
{
    // Works in two passes: note which items lie on each page and where the page was, then lay out
    // and move the items by the same amount as their page.
    auto* sp = As<Spread>(db, spreadUid);
    if (!sp) return;
    // Filled before LayoutPages because ItemsOnPage judges by position: once the pages have moved,
    // the same question would give other items.
    std::vector<std::pair<UID, std::vector<UID>>> owned;
    std::vector<PMMatrix> before;
    for (UID p : sp->Pages()) {
        owned.emplace_back(p, LayoutOps::ItemsOnPage(db, p));
        before.push_back(As<Page>(db, p)->InnerToParent());
    }
    sp->LayoutPages();
    for (size_t k = 0; k < owned.size(); ++k) {
        // Goes from the old spread coordinates back into the page and out again through its new
        // matrix. A page that goes from x = 0 to x = 595.28 gives a shift of 595.28, so an item at
        // x = 100 ends at 695.28.
        PMMatrix delta = before[k].Inverse() * As<Page>(db, owned[k].first)->InnerToParent();
        // An identity delta means the page stayed where it was, so its items are not touched.
        if (delta == PMMatrix()) continue;
        // Only top-level items are moved, as children follow their parent. A spread layer adds no
        // matrix of its own, so a top-level item's InnerToParent already ends in spread
        // coordinates and the delta can be multiplied on the right.
        for (UID it : owned[k].second)
            if (auto* item = As<PageItem>(db, it)) item->SetInnerToParent(item->InnerToParent() * delta);
    }
}

// A command with its body as a member function; Do() reads the command data.
template <class Derived>
struct HostCommand : Command {
    using Command::Command;
    // The pointer goes through ICommand on its way to IPMUnknown, and Destroy takes the same route
    // back. Both must agree, or the delete would start from a wrong address if the bases lie at
    // different offsets.
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new Derived(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<Derived*>(static_cast<ICommand*>(p)); }
    // The database set with SetTarget, which Make does for each command it builds.
    Database* Db() const { return GetTarget(); }
};

// Creates a spread with its layers and pages, and returns its UID as the only entry of the item
// list.
struct NewSpreadCmd : HostCommand<NewSpreadCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        // CreateSpread uses the document without checking it, so the check has to be made here.
        if (!GetDocument(Db())) return Fail(kInvalidItemError);
        // Without data this adds an ordinary spread of one page at the end.
        UID s = LayoutOps::CreateSpread(Db(), static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -1)),
                                        static_cast<int32_t>(Data().GetOr<int64_t>(IID_ICOUNTDATA, 1)),
                                        Data().GetOr<bool>(IID_IBOOLDATA, false));
        SetItemList(UIDList(UIDRef(Db(), s)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// Adds `count` pages to one existing spread. The spread comes in the command data because the item
// list is used for the result.
struct NewPageCmd : HostCommand<NewPageCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        Document* doc = GetDocument(Db());
        auto* sp = As<Spread>(Db(), Data().GetOr<UIDRef>(IID_IUIDDATA, {}).uid);
        if (!doc || !sp) return Fail(kInvalidItemError);
        int32_t index = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -1));
        int32_t count = static_cast<int32_t>(Data().GetOr<int64_t>(IID_ICOUNTDATA, 1));
        const DocumentSetup& setup = doc->Setup();
        UIDList made(Db());
        for (int32_t k = 0; k < count; ++k) {
            UID p = Db()->NewUID(kPageBoss);
            // The parent of a page is the spread's pages layer, which LayerFor finds under
            // kInvalidUID. Size and margins come from the document setup, not from neighbouring
            // pages.
            As<Page>(Db(), p)->Init(sp->GetUID(), sp->LayerFor(kInvalidUID), setup.pageWidth, setup.pageHeight,
                                    setup.margins);
            // A negative index appends each page; otherwise the index grows with k to keep the
            // pages in order of creation. Index 2 with three pages gives positions 2, 3 and 4.
            sp->InsertPage(p, index < 0 ? -1 : index + k);
            made.push_back(p);
        }
        // One layout after the last insertion serves for the whole batch.
        RelayoutSpread(Db(), sp->GetUID());
        SetItemList(made);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// Deletes pages with the items on them, and the spread as well when its last page goes.
struct DeletePageCmd : HostCommand<DeletePageCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        Document* doc = GetDocument(Db());
        if (!doc) return Fail(kInvalidItemError);
        for (UID p : GetItemList()) {
            auto* page = As<Page>(Db(), p);
            auto* sp = page ? As<Spread>(Db(), page->GetSpread()) : nullptr;
            if (!sp) return Fail(kInvalidItemError);
            // The count is taken again for each page, so a list naming all three pages of a
            // document fails at the third, when the count is down to 1. Pages of master spreads do
            // not count towards this limit.
            if (!sp->IsMaster() && doc->PageCount() <= 1) return Fail(kFailure, L"A document keeps at least one page.");
            // Must come before RemovePage, since finding the items needs the page's spread and its
            // place on it.
            for (UID item : LayoutOps::ItemsOnPage(Db(), p)) LayoutOps::DeleteItemTree(Db(), item);
            sp->RemovePage(p);
            Db()->DeleteUID(p);
            // With no page left the spread goes too. What its layers still hold are items whose
            // centre lay on no deleted page, such as those on the pasteboard.
            if (sp->Pages().empty()) {
                for (UID layer : std::vector<UID>(sp->Children())) {
                    // The pages layer is left out because its children are pages, not page items.
                    // The child list is copied since DeleteItemTree takes entries out of it during
                    // the loop.
                    if (auto* l = As<SpreadLayer>(Db(), layer); l && !l->IsPagesLayer())
                        for (UID item : std::vector<UID>(l->Children())) LayoutOps::DeleteItemTree(Db(), item);
                    Db()->DeleteUID(layer);
                }
                // The spread leaves the document's list before its object is deleted, so the list
                // does not name a deleted UID.
                doc->RemoveSpread(sp->GetUID());
                Db()->DeleteUID(sp->GetUID());
            } else {
                // The remaining pages are placed anew and their items go with them.
                RelayoutSpread(Db(), sp->GetUID());
            }
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_IHIERARCHY}, {GetCommandClass(), IID_ISPREADLIST}};
    }
};

// Deletes the items on the given pages but keeps the pages. Items whose centre lies off these
// pages stay.
struct ClearPagesCmd : HostCommand<ClearPagesCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        // All entries are checked before the first deletion, so a list with one wrong UID changes
        // nothing.
        for (UID p : GetItemList())
            if (!As<Page>(Db(), p)) return Fail(kInvalidItemError);
        // ItemsOnPage returns its list before the deletions start, so an item that has meanwhile
        // gone with another one has to be skipped.
        for (UID p : GetItemList())
            for (UID item : LayoutOps::ItemsOnPage(Db(), p))
                if (Db()->IsValidUID(item)) LayoutOps::DeleteItemTree(Db(), item);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_IHIERARCHY}};
    }
};

// Shifts one page within its spread by an offset, together with the items on it.
struct MovePageInSpreadCmd : HostCommand<MovePageInSpreadCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        UID p = GetItemList().size() == 1 ? GetItemList()[0] : kInvalidUID;
        auto* page = As<Page>(Db(), p);
        auto* spread = page ? As<Spread>(Db(), page->GetSpread()) : nullptr;
        // The offset has no default: a command without it fails instead of passing as a move by
        // zero.
        const PMPoint* delta = Data().Get<PMPoint>(IID_IPOINTDATA);
        if (!spread || !delta) return Fail(kInvalidItemError);
        const PMMatrix shift = PMMatrix::Translation(delta->x, delta->y);
        // The items are looked up while the page is still in its old place. After SetPlacement the
        // page would cover a different area and might claim other items.
        for (UID it : LayoutOps::ItemsOnPage(Db(), p))
            if (auto* item = As<PageItem>(Db(), it)) item->SetInnerToParent(item->InnerToParent() * shift);
        // Spread and parent are passed on unchanged; only the matrix is new. No relayout follows,
        // as placing the pages side by side would take the offset away again.
        page->SetPlacement(spread->GetUID(), page->Parent(), page->InnerToParent() * shift);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// Reorders the pages of one spread. The item list is the new order, and its first page decides
// which spread is meant.
struct ShufflePagesCmd : HostCommand<ShufflePagesCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        const UIDList& order = GetItemList();
        auto* first = order.empty() ? nullptr : As<Page>(Db(), order[0]);
        auto* spread = first ? As<Spread>(Db(), first->GetSpread()) : nullptr;
        if (!spread) return Fail(kInvalidItemError);
        std::vector<UID> wanted(order.begin(), order.end());
        // Sorted copies compare the contents whatever the order, so a missing page, a page of
        // another spread and a duplicate all fail. With pages 5, 6 and 7 held, the order 7, 5, 5
        // sorts to 5, 5, 7 and is refused.
        std::vector<UID> sortedWanted = wanted, sortedHeld = spread->Pages();
        std::sort(sortedWanted.begin(), sortedWanted.end());
        std::sort(sortedHeld.begin(), sortedHeld.end());
        if (sortedWanted != sortedHeld)
            return Fail(kFailure, L"The new order must name every page of the spread once.");
        // An order that is already in place leaves the model unchanged.
        if (wanted == spread->Pages()) return;
        // Once the spread is emptied, appending the pages one by one gives exactly the wanted
        // order, with no index to adjust.
        for (UID p : wanted) spread->RemovePage(p);
        for (UID p : wanted) spread->InsertPage(p, -1);
        // The pages must still hold their old placement here, as RelayoutSpread measures each
        // page's move from it.
        RelayoutSpread(Db(), spread->GetUID());
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// Lays out one spread again on request. Here the item list holds the spread itself, not its pages.
struct RelayoutPagesCmd : HostCommand<RelayoutPagesCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        UID s = GetItemList().size() == 1 ? GetItemList()[0] : kInvalidUID;
        // RelayoutSpread returns silently for anything but a spread, so the error has to be raised
        // here.
        if (!As<Spread>(Db(), s)) return Fail(kInvalidItemError);
        RelayoutSpread(Db(), s);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// Moves a page of an ordinary spread in one of two ways: to a position counted over the whole
// document, or to an index in a named spread.
struct MovePageCmd : HostCommand<MovePageCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        Document* doc = GetDocument(Db());
        UID p = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        auto* page = As<Page>(Db(), p);
        auto* from = page ? As<Spread>(Db(), page->GetSpread()) : nullptr;
        if (!doc || !from || from->IsMaster()) return Fail(kInvalidItemError);
        // The presence of a spread reference picks the way. IID_IINTDATA is then an index in that
        // spread with -1 for the end; without the reference it is a document position and defaults
        // to 0.
        if (const UIDRef* into = Data().Get<UIDRef>(IID_IUIDDATA))
            return MoveIntoSpread(doc, page, from, into->uid, static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -1)));
        int32_t position = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, 0));
        int32_t count = doc->PageCount();
        // The page counts among the positions, so with four pages the last valid one is 3.
        if (position < 0 || position >= count) return Fail(kFailure, L"Page position out of range.");
        if (position == page->IndexInDocument()) return;
        // Moving the whole spread keeps its items and pasteboard content in place, as spread
        // coordinates do not change.
        if (from->PageCount() == 1) {
            // The page is alone in its spread: the spread moves.
            doc->RemoveSpread(from->GetUID());
            // Taken after the removal, so the position counts among the other pages. With spreads
            // [p0], [p1, p2], [p3], moving p0 to 2 leaves p1, p2, p3; the page at 2 is p3, so the
            // spread goes in front of [p3] and p0 ends at position 2.
            std::vector<UID> pages = doc->Pages();
            // Stays at the end when the position lies past the last remaining page.
            int32_t at = static_cast<int32_t>(doc->Spreads().size());
            if (position < static_cast<int32_t>(pages.size())) {
                UID target = As<Page>(Db(), pages[static_cast<size_t>(position)])->GetSpread();
                at = static_cast<int32_t>(std::find(doc->Spreads().begin(), doc->Spreads().end(), target) -
                                          doc->Spreads().begin());
            }
            doc->InsertSpread(from->GetUID(), at, false);
            return;
        }
        // Otherwise the page and its items go to the spread that holds the target position.
        std::vector<UID> items = LayoutOps::ItemsOnPage(Db(), p);
        PMMatrix oldToSpread = page->InnerToParent();
        from->RemovePage(p);
        // Again counted without the moved page. With spreads [p0, p1] and [p2, p3], moving p0 to 2
        // finds p3 at index 1 of its spread; inserting there gives p1, p2, p0, p3.
        std::vector<UID> pages = doc->Pages();
        Spread* to = nullptr;
        int32_t at = -1;
        if (position < static_cast<int32_t>(pages.size())) {
            auto* ref = As<Page>(Db(), pages[static_cast<size_t>(position)]);
            to = As<Spread>(Db(), ref->GetSpread());
            at = ref->IndexInSpread();
        } else if (!doc->Spreads().empty()) {
            // A position past the remaining pages means the end of the document: the page joins
            // the last spread, and `at` stays -1 to append it.
            to = As<Spread>(Db(), doc->Spreads().back());
        }
        if (!to) return Fail(kInvalidItemError);
        to->InsertPage(p, at);
        // Gives the page its new spread and that spread's pages layer as parent, still with the
        // matrix it had; the layout below sets the final place.
        page->SetPlacement(to->GetUID(), to->LayerFor(kInvalidUID), page->InnerToParent());
        RelayoutSpread(Db(), from->GetUID());
        RelayoutSpread(Db(), to->GetUID());
        PMMatrix delta = oldToSpread.Inverse() * page->InnerToParent();
        for (UID it : items) {
            auto* item = As<PageItem>(Db(), it);
            if (!item) continue;
            auto* layer = As<SpreadLayer>(Db(), item->Parent());
            // Each item keeps its document layer and its part of it, so an item in the true part
            // of a layer goes to the true part of the same layer on the target spread.
            UID target = to->LayerFor(layer ? layer->DocumentLayerUID() : kInvalidUID, layer && layer->GetPart());
            // Unlink needs the old parent, so it has to run before SetParent. Since ItemsOnPage
            // lists items back to front within a layer, appending them one by one keeps their
            // order among themselves.
            Unlink(Db(), item->Parent(), it);
            Link(Db(), target, it, -1);
            item->SetParent(target);
            item->SetInnerToParent(item->InnerToParent() * delta);
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }

    // The page with its items goes to `index` of another spread (or to another index of its
    // own); a spread left without pages goes, its pasteboard items joining the target spread.
    void MoveIntoSpread(Document* doc, Page* page, Spread* from, UID spreadUid, int32_t index)
    {
        auto* to = As<Spread>(Db(), spreadUid);
        if (!to || to->IsMaster()) return Fail(kInvalidItemError);
        // Within its own spread the page is taken out first, which leaves one position fewer. In a
        // spread of three pages, a page of that spread may go to 0 to 2 and a page from elsewhere
        // to 0 to 3; -1 appends.
        if (index < -1 || index > to->PageCount() - (to == from ? 1 : 0))
            return Fail(kFailure, L"Page position out of range.");
        UID p = page->GetUID();
        std::vector<UID> items = LayoutOps::ItemsOnPage(Db(), p);
        // When the last page leaves, the old spread will be deleted, so its other items must come
        // along. The search keeps items already listed for the page from being entered twice.
        if (from->PageCount() == 1 && to != from)
            for (UID layer : from->Children())
                if (auto* l = As<SpreadLayer>(Db(), layer); l && !l->IsPagesLayer())
                    for (UID it : l->Children())
                        if (std::find(items.begin(), items.end(), it) == items.end()) items.push_back(it);
        PMMatrix oldToSpread = page->InnerToParent();
        from->RemovePage(p);
        to->InsertPage(p, index);
        page->SetPlacement(to->GetUID(), to->LayerFor(kInvalidUID), oldToSpread);
        if (from != to) RelayoutSpread(Db(), from->GetUID());
        RelayoutSpread(Db(), to->GetUID());
        PMMatrix delta = oldToSpread.Inverse() * page->InnerToParent();
        for (UID it : items) {
            auto* item = As<PageItem>(Db(), it);
            if (!item) continue;
            auto* layer = As<SpreadLayer>(Db(), item->Parent());
            UID target = to->LayerFor(layer ? layer->DocumentLayerUID() : kInvalidUID, layer && layer->GetPart());
            // An item whose layer does not change is not relinked, as appending it again would
            // bring it to the front of its stacking order.
            if (target != item->Parent()) {
                Unlink(Db(), item->Parent(), it);
                Link(Db(), target, it, -1);
                item->SetParent(target);
            }
            item->SetInnerToParent(item->InnerToParent() * delta);
        }
        // Has to follow the item loop: only then are the items out of the old layers, and the loop
        // itself looks those layers up to find the document layer and part.
        if (from->Pages().empty()) {
            for (UID layer : std::vector<UID>(from->Children())) Db()->DeleteUID(layer);
            doc->RemoveSpread(from->GetUID());
            Db()->DeleteUID(from->GetUID());
        }
    }
};

// Sets margins, master or both on each listed page; whichever is missing from the data is left as
// it is.
struct SetPageAttrCmd : HostCommand<SetPageAttrCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        for (UID p : GetItemList()) {
            auto* page = As<Page>(Db(), p);
            if (!page) return Fail(kInvalidItemError);
            // The rectangle only carries four margin widths and is no area. Margins takes them in
            // the order top, left, bottom, right, so they are matched by name.
            if (const PMRect* r = Data().Get<PMRect>(IID_IRECTDATA))
                page->SetMargins(Margins{r->top, r->left, r->bottom, r->right});
            // The presence of the reference counts, not its UID: a reference holding kInvalidUID
            // still reaches SetMaster.
            if (const UIDRef* m = Data().Get<UIDRef>(IID_IUIDDATA)) page->SetMaster(m->uid);
        }
    }
};

// Creates a page item under a spread, a spread layer or another page item, or with no parent at
// all.
struct NewPageItemCmd : HostCommand<NewPageItemCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        UIDRef parentRef = Data().GetOr<UIDRef>(IID_IUIDDATA, {});
        // The database is taken from the parent reference, not from the command's target, so a
        // free item also needs a reference that names its database.
        Database* db = parentRef.db;
        UID parent = parentRef.uid;
        // Without parent: an item to be anchored in text or set into a table cell.
        const bool free = Data().GetOr<bool>(IID_IBOOLDATA, false);
        if (free && (!db || parent != kInvalidUID)) return Fail(kInvalidItemError);
        // A free item passes on with kInvalidUID as its parent, skipping the parent lookup and
        // checks.
        if (free) {
        } else if (auto* sp = As<Spread>(db, parent)) {
            Document* doc = GetDocument(db);
            // A spread is accepted as shorthand for its layer of the document's first layer, in
            // the part for new items. Without document layers the parent becomes kInvalidUID and
            // the next check fails.
            parent = doc && !doc->Layers().empty() ? sp->LayerFor(doc->Layers().front()) : kInvalidUID;
        }
        if (!free && !As<SpreadLayer>(db, parent) && !As<PageItem>(db, parent)) return Fail(kInvalidItemError);
        // The pages layer has only pages as children, so no item may go there.
        if (auto* l = As<SpreadLayer>(db, parent); l && l->IsPagesLayer()) return Fail(kInvalidItemError);
        ClassID cls = Data().GetOr<ClassID>(IID_ICLASSIDDATA, kSplineItemBoss);
        // The class may come from the caller. Only classes derived from the page-item base give an
        // object that can be used as a PageItem below, and the check comes before a UID is spent
        // on it.
        if (!GetObjectModel().IsDerivedFrom(cls, kPageItemBoss)) return Fail(kInvalidItemError);
        UID uid = db->NewUID(cls);
        auto* item = As<PageItem>(db, uid);
        PMRect bounds = Data().GetOr<PMRect>(IID_IRECTDATA, {});
        // The item's inner origin is its top-left corner; path points come in the parent's coordinates.
        std::vector<PMPoint> points = Data().GetOr<std::vector<PMPoint>>(IID_IPOINTDATA, {});
        // With bounds starting at left 100 and top 50, a point at (120, 80) becomes (20, 30).
        for (PMPoint& p : points) p = {p.x - bounds.left, p.y - bounds.top};
        item->Init(parent, {0, 0, bounds.Width(), bounds.Height()},
                   static_cast<ItemShape>(Data().GetOr<int64_t>(IID_IINTDATA, 0)), points);
        // Puts back the offset taken from bounds and points, so the item appears where the caller
        // asked.
        item->SetInnerToParent(PMMatrix::Translation(bounds.left, bounds.top));
        // Init has set the link from item to parent; this adds the other half. A free item is in
        // no parent's list.
        if (!free) Link(db, parent, uid, -1);
        SetItemList(UIDList(UIDRef(db, uid)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_IHIERARCHY}};
    }
};

// Does the deletion itself and does not look at locks; DeleteCmd checks them before it runs this
// command.
struct DeletePageItemCmd : HostCommand<DeletePageItemCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        // A text frame records itself, its story and both lists' removals.
        Db()->ReserveUndoEntries(4 * GetItemList().size());
        // A scoped object that has to stay alive across the loop to cover the story removals of
        // all items.
        TextWorkspace::DeferredStoryRemovals storyRemovals(TextModel::GetWorkspace(Db()));
        // A list may hold both a group and one of its children: the child has gone with the group
        // by its turn, and DeleteItemTree returns at once.
        for (UID uid : GetItemList()) LayoutOps::DeleteItemTree(Db(), uid);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IHIERARCHY}}; }
};

// Checks locks, then hands the same list to a nested kDeletePageItemCmdBoss command, whose
// notifications announce the change.
struct DeleteCmd : HostCommand<DeleteCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        // The whole list is checked before anything is deleted, so one locked item keeps all the
        // others too.
        for (UID uid : GetItemList()) {
            auto* item = As<PageItem>(Db(), uid);
            if (!item) return Fail(kInvalidItemError);
            if (item->IsLocked()) return Fail(kItemLockedError, L"The item is locked.");
        }
        InterfacePtr<ICommand> inner = CmdUtils::CreateCommand(kDeletePageItemCmdBoss);
        inner->SetItemList(GetItemList());
        // An error of the nested command becomes this command's own.
        if (ErrorCode e = CmdUtils::ProcessCommand(inner.get())) Fail(e);
    }
};

// Move, resize, transform, locks: one change per item.
struct ItemCmd : HostCommand<ItemCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        // Five command classes share this body, and the class ID decides which change is made.
        ClassID cls = GetCommandClass();
        // Each item records its state once.
        Db()->ReserveUndoEntries(GetItemList().size());
        for (UID uid : GetItemList()) {
            auto* item = As<PageItem>(Db(), uid);
            if (!item) return Fail(kInvalidItemError);
            // Either lock stops a change of geometry. The two lock commands are exempt, since
            // otherwise a locked item could not be unlocked.
            bool geometry = cls == kMoveItemsCmdBoss || cls == kResizeItemsCmdBoss || cls == kTransformItemsCmdBoss;
            if (geometry && (item->IsLocked() || item->IsPositionLocked()))
                return Fail(kItemLockedError, L"The item is locked.");
            if (cls == kMoveItemsCmdBoss) {
                PMPoint d = Data().GetOr<PMPoint>(IID_IPOINTDATA, {});
                // Multiplying on the right applies the move in the parent's coordinates, so an
                // item scaled to 200% moves 10 units for a delta of 10, not 20.
                item->SetInnerToParent(item->InnerToParent() * PMMatrix::Translation(d.x, d.y));
            } else if (cls == kResizeItemsCmdBoss) {
                // The bounds of a group are the union of its children's, so there are none of its
                // own to set.
                if (item->IsGroup()) return Fail(kInvalidItemError);
                // The rectangle is in the item's inner coordinates; its matrix stays as it is.
                // Without a rectangle the item keeps its bounds.
                item->SetInnerBounds(Data().GetOr<PMRect>(IID_IRECTDATA, item->InnerBounds()));
            } else if (cls == kTransformItemsCmdBoss) {
                PMMatrix m = Data().GetOr<PMMatrix>(IID_IMATRIXDATA, {});
                // A determinant of 0, as from a scale of 0 on one axis, would flatten the item,
                // and no later transform could restore it.
                if (m.Determinant() == 0) return Fail(kFailure, L"The transform cannot be inverted.");
                item->SetInnerToParent(item->InnerToParent() * m);
            } else if (cls == kSetLockCmdBoss) {
                item->SetLocked(Data().GetOr<bool>(IID_IBOOLDATA, true));
            } else if (cls == kSetLockPositionCmdBoss) {
                item->SetPositionLocked(Data().GetOr<bool>(IID_IBOOLDATA, true));
            }
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IGEOMETRY}}; }
};

// Puts items of one parent into a new group that takes the stacking place of the frontmost of
// them. A single item is enough.
struct GroupCmd : HostCommand<GroupCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        Database* db = Db();
        const UIDList& items = GetItemList();
        if (items.size() < 1) return Fail(kInvalidItemError);
        auto* first = As<PageItem>(db, items[0]);
        if (!first) return Fail(kInvalidItemError);
        UID parent = first->Parent();
        auto* parentObj = As<ModelObject>(db, parent);
        if (!parentObj) return Fail(kInvalidItemError);
        // Built in the parent's stacking order, not in the order of the list, so the items keep
        // their order inside the group.
        std::vector<UID> ordered;
        for (UID c : parentObj->Children())
            if (items.Contains(c)) ordered.push_back(c);
        // An item of another parent is not found among the children, and a duplicate is found only
        // once; either way the sizes differ.
        if (ordered.size() != items.size()) return Fail(kInvalidItemError, L"Items of different parents.");
        // Taken before any item is unlinked, while the index still refers to the full list.
        int32_t at = static_cast<int32_t>(std::find(parentObj->Children().begin(), parentObj->Children().end(),
                                                    ordered.back()) - parentObj->Children().begin());
        UID g = db->NewUID(kGroupItemBoss);
        auto* group = As<PageItem>(db, g);
        // The group gets no bounds, as they follow from its children. Its matrix keeps the
        // default, so the children's matrices stay valid under the new parent.
        group->Init(parent, {}, ItemShape::kNone, {});
        for (UID c : ordered) {
            Unlink(db, parent, c);
            group->InsertChild(c, -1);
            As<PageItem>(db, c)->SetParent(g);
        }
        // Corrects the index for the items taken out. Grouping a and c of [a, b, c, d] gives 2 - 2
        // + 1 = 1, and inserting there in [b, d] yields [b, group, d].
        Link(db, parent, g, at - static_cast<int32_t>(ordered.size()) + 1);
        SetItemList(UIDList(UIDRef(db, g)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IHIERARCHY}}; }
};

// Changes the stacking place of the first listed item under its parent. The parent stays the same,
// so its link needs no update.
struct ArrangeCmd : HostCommand<ArrangeCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        auto* item = GetItemList().empty() ? nullptr : As<PageItem>(Db(), GetItemList()[0]);
        if (!item) return Fail(kInvalidItemError);
        UID parent = item->Parent();
        // The item is taken out first, so the index counts among its siblings alone: moving a of
        // [a, b, c] to 1 gives [b, a, c].
        Unlink(Db(), parent, item->GetUID());
        Link(Db(), parent, item->GetUID(), static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -1)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IHIERARCHY}}; }
};

// Moves top-level items to the spread layer of a document layer on their own spread, each
// keeping its part of the layer.
struct MoveToLayerCmd : HostCommand<MoveToLayerCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        UID layer = Data().GetOr<UIDRef>(IID_IUIDDATA, {}).uid;
        Document* doc = GetDocument(Db());
        // The layer must be in this document's own list.
        if (!doc || std::find(doc->Layers().begin(), doc->Layers().end(), layer) == doc->Layers().end())
            return Fail(kInvalidItemError);
        for (UID uid : GetItemList()) {
            auto* item = As<PageItem>(Db(), uid);
            // Only an item directly on a spread layer qualifies. One inside a group has a page
            // item as its parent and fails here.
            auto* from = item ? As<SpreadLayer>(Db(), item->Parent()) : nullptr;
            if (!from || from->IsPagesLayer()) return Fail(kInvalidItemError);
            auto* spread = As<Spread>(Db(), from->Parent());
            UID target = spread ? spread->LayerFor(layer, from->GetPart()) : kInvalidUID;
            if (target == kInvalidUID) return Fail(kInvalidItemError);
            // An item already on the layer keeps its place in the stacking order; the others are
            // added at the front.
            if (target == from->GetUID()) continue;
            Unlink(Db(), from->GetUID(), uid);
            Link(Db(), target, uid, -1);
            // The item's matrix needs no change, since both layers belong to the same spread and
            // share its coordinates.
            item->SetParent(target);
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IHIERARCHY}}; }
};

// Moves a top-level item into a given spread layer of its spread at an index (-1: the end).
struct MoveToSpreadLayerCmd : HostCommand<MoveToSpreadLayerCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        auto* item = GetItemList().empty() ? nullptr : As<PageItem>(Db(), GetItemList()[0]);
        auto* from = item ? As<SpreadLayer>(Db(), item->Parent()) : nullptr;
        auto* to = As<SpreadLayer>(Db(), Data().GetOr<UIDRef>(IID_IUIDDATA, {}).uid);
        // Both layers must lie on the same spread, so the item's matrix stays valid as it is.
        if (!from || !to || to->IsPagesLayer() || to->Parent() != from->Parent()) return Fail(kInvalidItemError);
        // `from` and `to` may be the same layer. The index then counts without the item, as in
        // ArrangeCmd.
        Unlink(Db(), from->GetUID(), item->GetUID());
        Link(Db(), to->GetUID(), item->GetUID(), static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -1)));
        item->SetParent(to->GetUID());
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_IHIERARCHY}}; }
};

// Creates a document layer or sets the attributes of existing ones, depending on the command
// class.
struct LayerCmd : HostCommand<LayerCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        std::wstring name = Data().GetOr<std::wstring>(IID_ISTRINGDATA, L"");
        if (GetCommandClass() == kNewLayerCmdBoss) {
            if (!GetDocument(Db())) return Fail(kInvalidItemError);
            SetItemList(UIDList(UIDRef(Db(), LayoutOps::CreateLayer(Db(), name))));
            return;
        }
        for (UID uid : GetItemList()) {
            auto* layer = As<DocumentLayer>(Db(), uid);
            if (!layer) return Fail(kInvalidItemError);
            // Bit 1 is visible, bit 2 locked and bit 4 printable, as SetLayerAttributes packs
            // them: 5 means visible, unlocked and printable. Without data all three are off.
            int64_t flags = Data().GetOr<int64_t>(IID_IINTDATA, 0);
            layer->SetAttributes(name, flags & 1, flags & 2, flags & 4);
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ILAYERLIST}}; }
};

// Registers T as an implementation under `implId` and binds the command class to it. Further
// classes can be bound to the same ID without registering T again.
template <class T>
void RegisterCommand(ObjectModel& om, ClassID cls, uint32_t implId)
{
    om.RegisterImplementation({ImplementationID(implId), &T::Create, &T::Destroy, nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(cls, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(implId)}});
}

// Builds a command with its item list and target. Callers that have only a list pass a null `db`,
// and the list's database is used.
InterfacePtr<ICommand> Make(ClassID cls, Database* db, const UIDList& items = {})
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (cmd) {
        cmd->SetItemList(items);
        cmd->SetTarget(db ? db : items.GetDataBase());
    }
    return cmd;
}

// A command that could not be created counts as kFailure.
ErrorCode Run(InterfacePtr<ICommand>& cmd) { return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure; }

} // namespace

// ---- LayoutOps

UID LayoutOps::CreateSpread(Database* db, int32_t index, int32_t pages, bool master)
{
    // The caller must make sure that the database has a document; it is not checked here.
    Document* doc = GetDocument(db);
    UID s = db->NewUID(master ? kMasterSpreadBoss : kSpreadBoss);
    auto* sp = As<Spread>(db, s);
    UID pagesLayer = db->NewUID(kSpreadLayerBoss);
    // A spread layer without a document layer is the pages layer. It is inserted first, which puts
    // it behind all others.
    As<SpreadLayer>(db, pagesLayer)->Init(s, kInvalidUID);
    sp->InsertChild(pagesLayer, -1);
    // Follows the document's layer order, with part false behind part true. Two document layers
    // thus give five spread layers with the pages layer.
    for (UID layer : doc->Layers())
        for (bool part : {false, true}) {
            UID sl = db->NewUID(kSpreadLayerBoss);
            As<SpreadLayer>(db, sl)->Init(s, layer, part);
            sp->InsertChild(sl, -1);
        }
    const DocumentSetup& setup = doc->Setup();
    for (int32_t k = 0; k < pages; ++k) {
        UID p = db->NewUID(kPageBoss);
        As<Page>(db, p)->Init(s, pagesLayer, setup.pageWidth, setup.pageHeight, setup.margins);
        sp->InsertPage(p, -1);
    }
    if (master) {
        // Counts the master spreads before this one is inserted: the first gets A, the second B,
        // and after Z the letters start again at A, so a prefix need not be unique.
        char32_t prefix = U'A' + static_cast<char32_t>(doc->MasterSpreads().size() % 26);
        sp->SetMasterName(std::wstring(1, static_cast<wchar_t>(prefix)) + L"-Master");
    }
    // LayoutPages is enough here, as a new spread has no items that would have to follow.
    sp->LayoutPages();
    // The spread enters the document's list last, when its layers and pages are in place.
    doc->InsertSpread(s, index, master);
    return s;
}

// Adds a layer to the document and gives each existing spread, masters included, its two spread
// layers for it. The document must exist.
UID LayoutOps::CreateLayer(Database* db, const std::wstring& name)
{
    Document* doc = GetDocument(db);
    UID l = db->NewUID(kDocumentLayerBoss);
    // The default name counts the layers before the insertion, so the first one is "Layer 1". A
    // new layer is visible, unlocked and printable.
    As<DocumentLayer>(db, l)->SetAttributes(name.empty() ? L"Layer " + std::to_wstring(doc->Layers().size() + 1) : name,
                                            true, false, true);
    doc->InsertLayer(l, -1);
    // Without its spread layers on a spread, LayerFor would answer 0 there and no item could be
    // put on the new layer.
    std::vector<UID> spreads = doc->Spreads();
    spreads.insert(spreads.end(), doc->MasterSpreads().begin(), doc->MasterSpreads().end());
    for (UID s : spreads)
        for (bool part : {false, true}) {
            UID sl = db->NewUID(kSpreadLayerBoss);
            As<SpreadLayer>(db, sl)->Init(s, l, part);
            As<Spread>(db, s)->InsertChild(sl, -1);
        }
    return l;
}

// Returns the top-level items whose centre lies within the page, layer by layer and back to front;
// groups count as one item. The result is empty if `page` is no page on a spread.
std::vector<UID> LayoutOps::ItemsOnPage(Database* db, UID page)
{
    std::vector<UID> out;
    auto* p = As<Page>(db, page);
    auto* sp = p ? As<Spread>(db, p->GetSpread()) : nullptr;
    if (!sp) return out;
    // Page and items are compared in spread coordinates. On a page from x = 0 to 595.28, an item
    // from 500 to 700 has its centre at 600 and does not belong to it, although half of it
    // overlaps.
    PMRect pageBounds = Geometry::SpreadBounds(db, page);
    for (UID layer : sp->Children()) {
        auto* l = As<SpreadLayer>(db, layer);
        if (!l || l->IsPagesLayer()) continue;
        for (UID item : l->Children())
            if (pageBounds.Contains(Geometry::SpreadBounds(db, item).Center())) out.push_back(item);
    }
    return out;
}

// Deletes an item with everything below it, children first. For a UID that is no longer a page
// item it does nothing, so callers may meet an item twice.
void LayoutOps::DeleteItemTree(Database* db, UID uid)
{
    auto* item = As<PageItem>(db, uid);
    if (!item) return;
    // Works on a copy, because each child takes itself out of this list when it is deleted.
    for (UID c : std::vector<UID>(item->Children())) DeleteItemTree(db, c);
    // Hyperlinks and text are told while the item still exists and is linked to its parent.
    Hyperlinks::ItemDeleting(db, uid);
    TextOps::FrameDeleting(db, uid);
    // Needs the parent stored in the item, so it must run before the UID is deleted.
    Unlink(db, item->Parent(), uid);
    db->DeleteUID(uid);
}

// ---- LayoutCmds

ErrorCode LayoutCmds::NewSpread(Database* db, int32_t index, int32_t pages, bool master, UID* out)
{
    auto cmd = Make(kNewSpreadCmdBoss, db);
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    cmd->Data().Set<int64_t>(IID_ICOUNTDATA, pages);
    cmd->Data().Set<bool>(IID_IBOOLDATA, master);
    ErrorCode e = Run(cmd);
    // `out` is written only on success, so after an error the caller's value is unchanged.
    if (!e && out) *out = cmd->GetItemList()[0];
    return e;
}

ErrorCode LayoutCmds::NewPages(const UIDRef& spread, int32_t index, int32_t count, UIDList* out)
{
    auto cmd = Make(kNewPageCmdBoss, spread.db);
    // The spread travels as data because the command puts the new pages in the item list.
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, spread);
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    cmd->Data().Set<int64_t>(IID_ICOUNTDATA, count);
    ErrorCode e = Run(cmd);
    if (!e && out) *out = cmd->GetItemList();
    return e;
}

ErrorCode LayoutCmds::MovePageToSpread(const UIDRef& page, UID spread, int32_t index)
{
    auto cmd = Make(kMovePageCmdBoss, page.db, UIDList(page));
    // This reference makes MovePageCmd read the index as a place in the spread and not in the
    // document.
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(page.db, spread));
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    return Run(cmd);
}

ErrorCode LayoutCmds::MovePageInSpread(const UIDRef& page, PMPoint delta)
{
    auto cmd = Make(kMovePageInSpreadCmdBoss, page.db, UIDList(page));
    cmd->Data().Set<PMPoint>(IID_IPOINTDATA, delta);
    return Run(cmd);
}

// The order of `pages` is the new order, and it must name each page of the spread exactly once.
ErrorCode LayoutCmds::ShufflePages(const UIDList& pages)
{
    auto cmd = Make(kShufflePagesCmdBoss, pages.GetDataBase(), pages);
    return Run(cmd);
}

ErrorCode LayoutCmds::RelayoutPages(const UIDRef& spread)
{
    auto cmd = Make(kRelayoutPagesCmdBoss, spread.db, UIDList(spread));
    return Run(cmd);
}

ErrorCode LayoutCmds::DeletePage(const UIDRef& page)
{
    auto cmd = Make(kDeletePageCmdBoss, page.db, UIDList(page));
    return Run(cmd);
}

ErrorCode LayoutCmds::ClearPages(const UIDList& pages)
{
    auto cmd = Make(kClearPagesCmdBoss, pages.GetDataBase(), pages);
    return Run(cmd);
}

ErrorCode LayoutCmds::MovePage(const UIDRef& page, int32_t position)
{
    auto cmd = Make(kMovePageCmdBoss, page.db, UIDList(page));
    // No spread reference is set, so MovePageCmd takes the number as a document position.
    cmd->Data().Set<int64_t>(IID_IINTDATA, position);
    return Run(cmd);
}

ErrorCode LayoutCmds::SetPageMargins(const UIDRef& page, const Margins& m)
{
    auto cmd = Make(kSetPageAttrCmdBoss, page.db, UIDList(page));
    // PMRect is filled as left, top, right, bottom, unlike Margins with its top, left, bottom,
    // right.
    cmd->Data().Set<PMRect>(IID_IRECTDATA, PMRect{m.left, m.top, m.right, m.bottom});
    return Run(cmd);
}

ErrorCode LayoutCmds::SetMaster(const UIDRef& page, UID master)
{
    auto cmd = Make(kSetPageAttrCmdBoss, page.db, UIDList(page));
    // Only the master is set, so the page's margins stay as they are.
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(page.db, master));
    return Run(cmd);
}

ErrorCode LayoutCmds::NewPageItem(const UIDRef& parent, ClassID cls, const PMRect& bounds, ItemShape shape, UID* out,
                                  const std::vector<PMPoint>& points)
{
    auto cmd = Make(kNewPageItemCmdBoss, parent.db);
    // `parent` may be a spread, a spread layer or a page item; bounds and points are given in the
    // parent's coordinates.
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, parent);
    cmd->Data().Set<ClassID>(IID_ICLASSIDDATA, cls);
    cmd->Data().Set<PMRect>(IID_IRECTDATA, bounds);
    cmd->Data().Set<int64_t>(IID_IINTDATA, static_cast<int64_t>(shape));
    if (!points.empty()) cmd->Data().Set<std::vector<PMPoint>>(IID_IPOINTDATA, points);
    ErrorCode e = Run(cmd);
    if (!e && out) *out = cmd->GetItemList()[0];
    return e;
}

ErrorCode LayoutCmds::NewFreeItem(Database* db, ClassID cls, const PMRect& bounds, ItemShape shape, UID* out)
{
    if (!db) return kInvalidItemError;
    auto cmd = Make(kNewPageItemCmdBoss, db);
    // The reference names no parent but must carry the database, which is where the command takes
    // it from.
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(db, kInvalidUID));
    cmd->Data().Set<bool>(IID_IBOOLDATA, true);
    cmd->Data().Set<ClassID>(IID_ICLASSIDDATA, cls);
    cmd->Data().Set<PMRect>(IID_IRECTDATA, bounds);
    cmd->Data().Set<int64_t>(IID_IINTDATA, static_cast<int64_t>(shape));
    ErrorCode e = Run(cmd);
    if (!e && out) *out = cmd->GetItemList()[0];
    return e;
}

ErrorCode LayoutCmds::DeleteItems(const UIDList& items)
{
    // An empty list has nothing to delete and counts as success without running a command.
    if (items.empty()) return kSuccess;
    auto cmd = Make(kDeleteCmdBoss, nullptr, items);
    return Run(cmd);
}

ErrorCode LayoutCmds::MoveItems(const UIDList& items, PMPoint delta)
{
    auto cmd = Make(kMoveItemsCmdBoss, nullptr, items);
    cmd->Data().Set<PMPoint>(IID_IPOINTDATA, delta);
    return Run(cmd);
}

ErrorCode LayoutCmds::ResizeItems(const UIDList& items, const PMRect& bounds)
{
    auto cmd = Make(kResizeItemsCmdBoss, nullptr, items);
    // The same rectangle, in inner coordinates, is applied to every item of the list.
    cmd->Data().Set<PMRect>(IID_IRECTDATA, bounds);
    return Run(cmd);
}

ErrorCode LayoutCmds::TransformItems(const UIDList& items, const PMMatrix& m)
{
    auto cmd = Make(kTransformItemsCmdBoss, nullptr, items);
    // The matrix is applied in the parent's coordinates, after the item's own.
    cmd->Data().Set<PMMatrix>(IID_IMATRIXDATA, m);
    return Run(cmd);
}

ErrorCode LayoutCmds::GroupItems(const UIDList& items, UID* group)
{
    auto cmd = Make(kGroupCmdBoss, nullptr, items);
    ErrorCode e = Run(cmd);
    // On success the command has replaced the item list with the new group.
    if (!e && group) *group = cmd->GetItemList()[0];
    return e;
}

ErrorCode LayoutCmds::SetLocked(const UIDList& items, bool locked)
{
    auto cmd = Make(kSetLockCmdBoss, nullptr, items);
    cmd->Data().Set<bool>(IID_IBOOLDATA, locked);
    return Run(cmd);
}

ErrorCode LayoutCmds::SetPositionLocked(const UIDList& items, bool locked)
{
    auto cmd = Make(kSetLockPositionCmdBoss, nullptr, items);
    cmd->Data().Set<bool>(IID_IBOOLDATA, locked);
    return Run(cmd);
}

ErrorCode LayoutCmds::Arrange(const UIDRef& item, int32_t index)
{
    auto cmd = Make(kArrangeCmdBoss, item.db, UIDList(item));
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    return Run(cmd);
}

ErrorCode LayoutCmds::MoveToLayer(const UIDList& items, UID layer)
{
    auto cmd = Make(kMoveToLayerCmdBoss, items.GetDataBase(), items);
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(items.GetDataBase(), layer));
    return Run(cmd);
}

ErrorCode LayoutCmds::MoveToSpreadLayer(const UIDRef& item, UID spreadLayer, int32_t index)
{
    auto cmd = Make(kMoveToSpreadLayerCmdBoss, item.db, UIDList(item));
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(item.db, spreadLayer));
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    return Run(cmd);
}

ErrorCode LayoutCmds::NewLayer(Database* db, const std::wstring& name, UID* out)
{
    auto cmd = Make(kNewLayerCmdBoss, db);
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, name);
    ErrorCode e = Run(cmd);
    if (!e && out) *out = cmd->GetItemList()[0];
    return e;
}

// Replaces the name and all three flags, so a caller that changes one must pass the current values
// of the others.
ErrorCode LayoutCmds::SetLayerAttributes(const UIDRef& layer, const std::wstring& name, bool visible, bool locked,
                                         bool printable)
{
    auto cmd = Make(kSetLayerAttrCmdBoss, layer.db, UIDList(layer));
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, name);
    // LayerCmd unpacks these bits; visible and printable give 1 + 4 = 5.
    cmd->Data().Set<int64_t>(IID_IINTDATA, (visible ? 1 : 0) | (locked ? 2 : 0) | (printable ? 4 : 0));
    return Run(cmd);
}

// A command that changes nothing: its observers are what it is for.
struct DocumentNoticeCmd : HostCommand<DocumentNoticeCmd> {
    using HostCommand::HostCommand;
    void Do() override
    {
        if (!GetDocument(Db())) Fail(kInvalidItemError);
    }
};

ErrorCode LayoutCmds::ProcessDocument(Database* db)
{
    if (!db) return kInvalidItemError;
    // Shares its implementation with LayoutAfterChanges; the class ID is what lets observers tell
    // the two apart.
    auto cmd = Make(kProcessDocumentCmdBoss, db);
    return Run(cmd);
}

ErrorCode LayoutCmds::LayoutAfterChanges(Database* db)
{
    if (!db) return kInvalidItemError;
    auto cmd = Make(kLayoutAfterChangesCmdBoss, db);
    return Run(cmd);
}

void RegisterLayoutCommands(ObjectModel& om)
{
    RegisterCommand<DocumentNoticeCmd>(om, LayoutCmds::kProcessDocumentCmdBoss, 0x75A0);
    // Bound by hand to the implementation registered just above, which serves both notices.
    om.RegisterBuiltinClass(LayoutCmds::kLayoutAfterChangesCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x75A0)}});
    RegisterCommand<NewSpreadCmd>(om, kNewSpreadCmdBoss, 0x7501);
    RegisterCommand<NewPageCmd>(om, kNewPageCmdBoss, 0x7502);
    RegisterCommand<DeletePageCmd>(om, kDeletePageCmdBoss, 0x7503);
    RegisterCommand<MovePageCmd>(om, kMovePageCmdBoss, 0x7504);
    RegisterCommand<SetPageAttrCmd>(om, kSetPageAttrCmdBoss, 0x7505);
    RegisterCommand<MovePageInSpreadCmd>(om, kMovePageInSpreadCmdBoss, 0x750F);
    RegisterCommand<ShufflePagesCmd>(om, kShufflePagesCmdBoss, 0x7510);
    RegisterCommand<RelayoutPagesCmd>(om, kRelayoutPagesCmdBoss, 0x7511);
    RegisterCommand<ClearPagesCmd>(om, kClearPagesCmdBoss, 0x7512);
    RegisterCommand<NewPageItemCmd>(om, kNewPageItemCmdBoss, 0x7506);
    RegisterCommand<DeleteCmd>(om, kDeleteCmdBoss, 0x7507);
    RegisterCommand<DeletePageItemCmd>(om, kDeletePageItemCmdBoss, 0x7508);
    // Registers ItemCmd once; the four classes below bind to the same ID. Each class bound here
    // needs its own branch in ItemCmd::Do, which otherwise changes nothing.
    RegisterCommand<ItemCmd>(om, kMoveItemsCmdBoss, 0x7509);
    om.RegisterBuiltinClass(kResizeItemsCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7509)}});
    om.RegisterBuiltinClass(kTransformItemsCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7509)}});
    om.RegisterBuiltinClass(kSetLockCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7509)}});
    om.RegisterBuiltinClass(kSetLockPositionCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7509)}});
    RegisterCommand<GroupCmd>(om, kGroupCmdBoss, 0x750A);
    RegisterCommand<ArrangeCmd>(om, kArrangeCmdBoss, 0x750B);
    RegisterCommand<LayerCmd>(om, kNewLayerCmdBoss, 0x750C);
    RegisterCommand<MoveToLayerCmd>(om, kMoveToLayerCmdBoss, 0x750D);
    RegisterCommand<MoveToSpreadLayerCmd>(om, kMoveToSpreadLayerCmdBoss, 0x750E);
    // LayerCmd serves this class too, and treats every class other than kNewLayerCmdBoss as a
    // change of attributes.
    om.RegisterBuiltinClass(kSetLayerAttrCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x750C)}});
    RegisterItemKindClasses(om);
    RegisterLockClasses(om);
    RegisterItemFlagClasses(om);
    RegisterFrameOptionClasses(om);
}

} // namespace host

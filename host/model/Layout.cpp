/*
 * Implements the document's object tree: document, spreads, layers, pages and page items, with the
 * geometry between them. Objects refer to each other by UID and look each other up in the
 * database, so a lookup may fail and is checked in most walks. Parent() links lead up and
 * Children() lists lead down; both sides are stored separately and must be kept in agreement,
 * which IsHierarchyConsistent tests. Setters announce a change before making it, and the XferOwn
 * methods read and write the fields through the same calls, so their order is the file format.
 */
#include "model/Layout.h"
#include "core/UndoStep.h"
#include "model/PageSections.h"
#include "model/private/Persist.h"
#include "model/private/UidListChange.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace host {

namespace {
// Shared empty list, so that Children() can return a reference for kinds that have no children.
const std::vector<UID> kNoChildren;

void XferMargins(HostStream& s, Margins& m)
{
    s.XferDouble(m.top);
    s.XferDouble(m.left);
    s.XferDouble(m.bottom);
    s.XferDouble(m.right);
}

// Accepts a null database, which lets the Geometry functions pass theirs on unchecked.
ModelObject* Obj(Database* db, UID uid) { return db ? db->Get<ModelObject>(uid) : nullptr; }

} // namespace

// ---- ModelObject

int32_t ModelObject::ReadBlackBox(int32_t key, void* buffer, int32_t capacity) const
{
    // Copies at most `capacity` bytes and returns the number copied. A longer block is cut without
    // notice: of 10 stored bytes, a capacity of 4 yields the first 4 and returns 4. BlackBoxLength
    // gives the full size. A missing key, a null buffer and a capacity of zero or less all return
    // 0.
    auto it = mBlackBox.find(key);
    if (it == mBlackBox.end() || capacity <= 0 || !buffer) return 0;
    int32_t n = std::min(capacity, static_cast<int32_t>(it->second.size()));
    std::copy_n(it->second.data(), n, static_cast<uint8_t*>(buffer));
    return n;
}

int32_t ModelObject::BlackBoxLength(int32_t key) const
{
    auto it = mBlackBox.find(key);
    return it == mBlackBox.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// Replaces the whole block of the key. A negative length counts as 0 and leaves an empty block,
// which BlackBoxKeys still lists; only RemoveBlackBox takes the key away.
void ModelObject::WriteBlackBox(int32_t key, const void* data, int32_t length)
{
    PreDirty();
    const auto* p = static_cast<const uint8_t*>(data);
    mBlackBox[key].assign(p, static_cast<size_t>(std::max(length, 0)));
}

void ModelObject::RemoveBlackBox(int32_t key)
{
    // A missing key returns before PreDirty, so the object is not marked as changed for nothing.
    if (!mBlackBox.count(key)) return;
    PreDirty();
    mBlackBox.erase(key);
}

std::vector<int32_t> ModelObject::BlackBoxKeys() const
{
    std::vector<int32_t> keys;
    for (auto& [k, v] : mBlackBox) keys.push_back(k);
    return keys;
}

const std::vector<UID>& ModelObject::Children() const { return kNoChildren; }

UID ModelObject::ChildUID(int32_t i) const
{
    const auto& c = Children();
    return i >= 0 && i < static_cast<int32_t>(c.size()) ? c[static_cast<size_t>(i)] : kInvalidUID;
}

// Climbs the parent links and returns the last object that could be found; an object without
// parent is its own root. The step limit ends a walk caught in a cycle, which then yields
// kInvalidUID.
UID ModelObject::Root() const
{
    const ModelObject* o = this;
    for (int guard = 0; guard < 1000; ++guard) {
        UID p = o->Parent();
        const ModelObject* up = p ? Obj(GetDataBase(), p) : nullptr;
        if (!up) return o->GetUID();
        o = up;
    }
    return kInvalidUID;
}

void ModelObject::ReadWriteModel(HostStream& s)
{
    uint32_t n = static_cast<uint32_t>(mBlackBox.size());
    s.XferInt(n);
    if (s.IsReading()) {
        // Reading replaces the blocks the object held before instead of merging with them.
        mBlackBox.clear();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t key = 0;
            s.XferInt(key);
            s.XferBytes(mBlackBox[key]);
        }
    } else {
        for (auto& [key, bytes] : mBlackBox) {
            // The map's key is const, while XferInt needs a variable it could also read into,
            // hence the copy.
            int32_t k = key;
            s.XferInt(k);
            s.XferBytes(bytes);
        }
    }
    // The kind's own fields have to come last: SpreadLayer::XferOwn takes the end of the data as
    // the sign of an older document.
    XferOwn(s);
}

// ---- Document

void Document::SetName(const std::wstring& n)
{
    PreDirty();
    mName = n;
}

// Pages of the document spreads in spread order; master pages are not included. Spreads that
// cannot be found are skipped.
std::vector<UID> Document::Pages() const
{
    std::vector<UID> out;
    for (UID s : mSpreads)
        if (auto* sp = GetDataBase()->Get<Spread>(s)) out.insert(out.end(), sp->Pages().begin(), sp->Pages().end());
    return out;
}

// Zero-based. A document page is counted across all spreads: with spreads of 1, 2 and 2 pages, the
// last page has index 4. A master page is counted within its own spread only. Unknown pages give
// -1.
int32_t Document::PageIndex(UID page) const
{
    auto* p = GetDataBase()->Get<Page>(page);
    auto* sp = p ? GetDataBase()->Get<Spread>(p->GetSpread()) : nullptr;
    if (!sp) return -1;
    if (sp->IsMaster()) return p->IndexInSpread();
    auto pages = Pages();
    auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
}

// The stored page may have been removed since it was set, so it counts only while it is still
// among the document's pages. Otherwise the first page stands in, or kInvalidUID when there is
// none.
UID Document::CurrentPage() const
{
    std::vector<UID> pages = Pages();
    if (std::find(pages.begin(), pages.end(), mCurrentPage) != pages.end()) return mCurrentPage;
    return pages.empty() ? kInvalidUID : pages.front();
}

void Document::SetSetup(const DocumentSetup& s)
{
    PreDirty();
    mSetup = s;
}

void Document::InsertSpread(UID spread, int32_t index, bool master)
{
    PreDirty();
    InsertAt(master ? mMasters : mSpreads, spread, index);
}

void Document::RemoveSpread(UID spread)
{
    PreDirty();
    // Erasing from both lists spares the caller from saying which kind of spread it is; the list
    // without the UID stays the same.
    std::erase(mSpreads, spread);
    std::erase(mMasters, spread);
}

void Document::InsertLayer(UID layer, int32_t index)
{
    PreDirty();
    InsertAt(mLayers, layer, index);
}

void Document::SetWorkspace(UID ws)
{
    PreDirty();
    mWorkspace = ws;
}

void Document::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    XferUIDs(s, mSpreads);
    XferUIDs(s, mMasters);
    XferUIDs(s, mLayers);
    s.XferInt(mWorkspace);
    s.XferDouble(mSetup.pageWidth);
    s.XferDouble(mSetup.pageHeight);
    s.XferInt(mSetup.pages);
    s.XferBool(mSetup.facingPages);
    s.XferInt(mSetup.startPageNumber);
    XferMargins(s, mSetup.margins);
}

// ---- Spread

UID Spread::LayerFor(UID documentLayer, bool part) const
{
    // Both the document layer and the part must match. LayoutPages passes kInvalidUID as document
    // layer to find the layer that holds the pages.
    for (UID c : mChildren)
        if (auto* l = GetDataBase()->Get<SpreadLayer>(c);
            l && l->DocumentLayerUID() == documentLayer && l->GetPart() == part)
            return c;
    return kInvalidUID;
}

void Spread::SetMasterName(const std::wstring& n)
{
    PreDirty();
    mMasterName = n;
}

PMMatrix Spread::SpreadToPasteboard() const
{
    Document* doc = GetDocument(GetDataBase());
    if (!doc) return {};
    const auto& list = IsMaster() ? doc->MasterSpreads() : doc->Spreads();
    // Spreads are stacked by their place in the list, one page height of the setup plus 36 apart.
    // With a height of 792 the step is 828: the third document spread starts at 1656, the first
    // master at -828. The added 1 keeps the first master off the first document spread, which lies
    // at 0. A spread in neither list is treated as index 0.
    auto it = std::find(list.begin(), list.end(), GetUID());
    double index = it == list.end() ? 0 : static_cast<double>(it - list.begin());
    double step = doc->Setup().pageHeight + 36.0;
    // Master spreads lie above the document's spreads.
    return PMMatrix::Translation(0, IsMaster() ? -(index + 1) * step : index * step);
}

void Spread::InsertPage(UID page, int32_t index)
{
    PreDirty();
    InsertAt(mPages, page, index);
}

void Spread::RemovePage(UID page)
{
    PreDirty();
    std::erase(mPages, page);
}

void Spread::InsertChild(UID child, int32_t index)
{
    PreDirty();
    InsertAt(mChildren, child, index);
}

void Spread::RemoveChild(UID child)
{
    PreDirty();
    std::erase(mChildren, child);
}

// Places the pages side by side, centred on the spread's origin. The first pass adds up the
// widths, the second places each page where the one before it ended. Two pages of 612 by 792 start
// at x = -612 and x = 0, both at y = -396. InsertPage and RemovePage do not call this, so they
// leave the placements as they were.
void Spread::LayoutPages()
{
    Database* db = GetDataBase();
    double total = 0;
    for (UID p : mPages)
        if (auto* pg = db->Get<Page>(p)) total += pg->InnerBounds().Width();
    double x = -total / 2;
    UID pagesLayer = LayerFor(kInvalidUID);
    for (UID p : mPages)
        if (auto* pg = db->Get<Page>(p)) {
            PMRect b = pg->InnerBounds();
            pg->SetPlacement(GetUID(), pagesLayer, PMMatrix::Translation(x, -b.Height() / 2));
            x += b.Width();
        }
}

// The rectangle around all pages in spread coordinates; page items do not count. The first page
// found replaces the default rectangle, because joining with it could stretch the result. A spread
// without pages returns the default.
PMRect Spread::InnerBounds() const
{
    Database* db = GetDataBase();
    PMRect out;
    bool any = false;
    for (UID p : mPages) {
        auto* pg = db ? db->Get<Page>(p) : nullptr;
        if (!pg) continue;
        const PMRect r = pg->InnerToParent().Transform(pg->InnerBounds());
        out = any ? PMRect{std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                           std::max(out.bottom, r.bottom)}
                  : r;
        any = true;
    }
    return out;
}

void Spread::XferOwn(HostStream& s)
{
    XferUIDs(s, mPages);
    XferUIDs(s, mChildren);
    s.XferWString(mMasterName);
}

// ---- DocumentLayer

void DocumentLayer::SetAttributes(const std::wstring& name, bool visible, bool locked, bool printable)
{
    PreDirty();
    mName = name;
    mVisible = visible;
    mLocked = locked;
    mPrintable = printable;
}

void DocumentLayer::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    s.XferBool(mVisible);
    s.XferBool(mLocked);
    s.XferBool(mPrintable);
}

// ---- SpreadLayer

const std::vector<UID>& SpreadLayer::Children() const
{
    // The pages layer answers with the spread's own page list, so the pages are listed in one
    // place while their Parent() is this layer. Its stored children are used only if the spread
    // cannot be found.
    if (IsPagesLayer())
        if (auto* sp = GetDataBase() ? GetDataBase()->Get<Spread>(mSpread) : nullptr) return sp->Pages();
    return mChildren;
}

void SpreadLayer::Init(UID spread, UID layer, bool part)
{
    PreDirty();
    mSpread = spread;
    mLayer = layer;
    mPart = part;
}

void SpreadLayer::InsertChild(UID child, int32_t index) { InsertListEntry(*this, &ChildrenOf, child, index); }

void SpreadLayer::RemoveChild(UID child) { RemoveListEntry(*this, &ChildrenOf, child); }

void SpreadLayer::XferOwn(HostStream& s)
{
    s.XferInt(mSpread);
    s.XferInt(mLayer);
    XferUIDs(s, mChildren);
    // Stored after the children: documents written before the parts existed read part false.
    if (s.IsReading() && s.Remaining() == 0) {
        mPart = false;
        return;
    }
    // Has to remain behind all fields that older documents contain, since the test above
    // recognises those by there being nothing left to read.
    s.XferBool(mPart);
}

// ---- Page

int32_t Page::IndexInSpread() const
{
    auto* sp = GetDataBase()->Get<Spread>(mSpread);
    if (!sp) return -1;
    auto it = std::find(sp->Pages().begin(), sp->Pages().end(), GetUID());
    return it == sp->Pages().end() ? -1 : static_cast<int32_t>(it - sp->Pages().begin());
}

int32_t Page::IndexInDocument() const
{
    Document* doc = GetDocument(GetDataBase());
    return doc ? doc->PageIndex(GetUID()) : -1;
}

// With a start number of 1, the page at index 0 counts as 1 and is a right-hand page, the next a
// left-hand one; a start number of 2 turns this round. Comparing with != 0 also works for negative
// odd numbers, whose remainder is -1.
PageSide Page::Side() const
{
    Document* doc = GetDocument(GetDataBase());
    if (!doc || !doc->Setup().facingPages) return PageSide::kSingle;
    auto* sp = GetDataBase()->Get<Spread>(mSpread);
    // Master spreads run left, right; document pages with odd numbers are right-hand pages.
    int32_t i = sp && sp->IsMaster() ? IndexInSpread() : IndexInDocument() + doc->Setup().startPageNumber;
    return i % 2 != 0 ? PageSide::kRight : PageSide::kLeft;
}

UID Page::GetMasterPage() const
{
    auto* master = GetDataBase()->Get<Spread>(mMaster);
    if (!master || master->Pages().empty()) return kInvalidUID;
    // A right-hand page takes the master's second page if it has one. Left-hand and single pages
    // take the first, and a master of one page serves both sides.
    size_t index = Side() == PageSide::kRight && master->Pages().size() > 1 ? 1 : 0;
    return master->Pages()[index];
}

std::wstring Page::FolioText(bool withPrefix) const
{
    auto* sp = GetDataBase()->Get<Spread>(mSpread);
    if (!sp) return {};
    // A master page shows the part of the master's name before the first hyphen: "A-Master" gives
    // "A". Without a hyphen, find returns npos and the whole name is used. `withPrefix` has no
    // effect here.
    if (sp->IsMaster()) return sp->GetMasterName().substr(0, sp->GetMasterName().find(L'-'));
    return PageSections::Folio(GetDataBase(), GetUID(), withPrefix);
}

// Sets the page's size and owners but neither its master nor its position in the spread; the
// position comes from SetPlacement, which LayoutPages calls.
void Page::Init(UID spread, UID pagesLayer, double w, double h, const Margins& m)
{
    PreDirty();
    mSpread = spread;
    mParent = pagesLayer;
    mWidth = w;
    mHeight = h;
    mMargins = m;
}

void Page::SetMargins(const Margins& m)
{
    PreDirty();
    mMargins = m;
}

void Page::SetMaster(UID master)
{
    PreDirty();
    mMaster = master;
}

void Page::SetPlacement(UID spread, UID pagesLayer, const PMMatrix& toSpread)
{
    // LayoutPages calls this for every page of the spread; this test keeps pages that did not move
    // from being marked as changed.
    if (spread == mSpread && pagesLayer == mParent && toSpread == mToSpread) return;
    PreDirty();
    mSpread = spread;
    mParent = pagesLayer;
    mToSpread = toSpread;
}

void Page::XferOwn(HostStream& s)
{
    s.XferInt(mSpread);
    s.XferInt(mParent);
    s.XferInt(mMaster);
    s.XferDouble(mWidth);
    s.XferDouble(mHeight);
    XferMargins(s, mMargins);
    mToSpread.Xfer(s);
}

// ---- PageItem

PMRect PageItem::InnerBounds() const
{
    // A group's bounds are worked out anew from its children at each call, in the group's
    // coordinates, and its stored mBounds is ignored. Nested groups are resolved by recursion.
    if (!IsGroup()) return mBounds;
    PMRect out;
    bool first = true;
    for (UID c : mChildren) {
        auto* child = GetDataBase()->Get<ModelObject>(c);
        if (!child) continue;
        PMRect r = child->InnerToParent().Transform(child->InnerBounds());
        // Starts from the first child; otherwise the default rectangle would be joined in.
        // Children spanning x 100 to 200 and 150 to 300 give 100 to 300.
        if (first) out = r;
        out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
               std::max(out.bottom, r.bottom)};
        first = false;
    }
    return out;
}

// The kind tests go by class derivation, so classes derived from these answer like their base.
bool PageItem::IsGroup() const { return GetObjectModel().IsDerivedFrom(GetClass(), kGroupItemBoss); }
bool PageItem::IsTextFrame() const { return GetObjectModel().IsDerivedFrom(GetClass(), kTextFrameBoss); }
bool PageItem::IsPlacedContent() const
{
    return GetObjectModel().IsDerivedFrom(GetClass(), kImageItemBoss) ||
           GetObjectModel().IsDerivedFrom(GetClass(), kPlacedPDFItemBoss);
}
bool PageItem::IsGraphicFrame() const
{
    // These kinds are ruled out first, whatever shape they carry. Any other item is a graphic
    // frame by its shape, or because a placed image or PDF is among its direct children.
    if (IsTextFrame() || IsGroup() || IsPlacedContent()) return false;
    if (mShape == ItemShape::kGraphicFrame) return true;
    for (UID c : mChildren)
        if (auto* child = GetDataBase()->Get<PageItem>(c); child && child->IsPlacedContent()) return true;
    return false;
}

// Records the parent on this side only. The parent's list needs its own InsertChild, or
// IsHierarchyConsistent fails; the same goes for SetParent.
void PageItem::Init(UID parent, const PMRect& bounds, ItemShape shape, const std::vector<PMPoint>& points)
{
    PreDirty();
    mParent = parent;
    mBounds = bounds;
    mShape = shape;
    mPoints = points;
}

void PageItem::SetParent(UID parent)
{
    PreDirty();
    mParent = parent;
}

void PageItem::SetInnerToParent(const PMMatrix& m)
{
    PreDirty();
    mToParent = m;
}

void PageItem::SetInnerBounds(const PMRect& r)
{
    PreDirty();
    mBounds = r;
}

void PageItem::SetShape(ItemShape s)
{
    PreDirty();
    mShape = s;
}

// The other state of an item's two locks; swapping undoes or redoes the change.
struct PageItem::LockDelta final : UndoDelta {
    LockDelta(bool l, bool p) : locked(l), positionLocked(p) {}
    // If an item goes from (false, false) to (true, false), the delta holds (false, false). The
    // first swap restores that and leaves (true, false) in the delta, ready for the redo.
    void Swap(HostObject& obj) override
    {
        auto& item = static_cast<PageItem&>(obj);
        std::swap(item.mLocked, locked);
        std::swap(item.mPositionLocked, positionLocked);
    }
    bool locked, positionLocked;
};

void PageItem::SetLocks(bool locked, bool positionLocked)
{
    Database* db = GetDataBase();
    // The delta is built from the current fields, so it must be added before they are overwritten.
    // It holds just the two switches, not a copy of the item.
    if (db && db->RecordChangeAsDelta(this)) db->AddDelta(this, std::make_unique<LockDelta>(mLocked, mPositionLocked));
    mLocked = locked;
    mPositionLocked = positionLocked;
}

void PageItem::SetLocked(bool l) { SetLocks(l, mPositionLocked); }

void PageItem::SetPositionLocked(bool l) { SetLocks(mLocked, l); }

void PageItem::InsertChild(UID child, int32_t index) { InsertListEntry(*this, &ChildrenOf, child, index); }

void PageItem::RemoveChild(UID child) { RemoveListEntry(*this, &ChildrenOf, child); }

void PageItem::XferOwn(HostStream& s)
{
    s.XferInt(mParent);
    XferUIDs(s, mChildren);
    mBounds.Xfer(s);
    mToParent.Xfer(s);
    // The enum travels as a 32-bit integer. On writing, the assignment back just restores the same
    // value.
    int32_t shape = static_cast<int32_t>(mShape);
    s.XferInt(shape);
    mShape = static_cast<ItemShape>(shape);
    uint32_t n = static_cast<uint32_t>(mPoints.size());
    s.XferInt(n);
    if (s.IsReading()) {
        // A point takes 16 bytes, two doubles. Checking the count before the resize keeps a
        // damaged count from asking for huge memory, and dividing the remainder avoids the
        // overflow that n * 16 could have.
        if (n > s.Remaining() / 16) throw StreamError("path longer than the data");
        mPoints.resize(n);
    }
    for (auto& p : mPoints) {
        s.XferDouble(p.x);
        s.XferDouble(p.y);
    }
    s.XferBool(mLocked);
    s.XferBool(mPositionLocked);
}

// ---- Geometry

PMMatrix Geometry::InnerToArbitraryParent(Database* db, UID uid, UID ancestor)
{
    // Multiplies the matrices from the innermost outwards, stopping before the ancestor's own. If
    // uid is the ancestor, the result is the identity; if the ancestor is not on the way up, the
    // walk runs to the top.
    PMMatrix m;
    ModelObject* o = Obj(db, uid);
    for (int guard = 0; o && o->GetUID() != ancestor && guard < 1000; ++guard) {
        m = m * o->InnerToParent();
        o = Obj(db, o->Parent());
    }
    return m;
}

PMMatrix Geometry::InnerToSpread(Database* db, UID uid) { return InnerToArbitraryParent(db, uid, kInvalidUID); }

UID Geometry::SpreadOf(Database* db, UID uid)
{
    ModelObject* o = Obj(db, uid);
    if (!o) return kInvalidUID;
    UID root = o->Root();
    // The topmost object counts only if it is a spread; an item whose chain of parents breaks off
    // earlier belongs to none.
    return db->Get<Spread>(root) ? root : kInvalidUID;
}

PMMatrix Geometry::InnerToPasteboard(Database* db, UID uid)
{
    PMMatrix m = InnerToSpread(db, uid);
    // Without a spread the matrix stays as InnerToSpread gave it.
    if (auto* sp = db ? db->Get<Spread>(SpreadOf(db, uid)) : nullptr) m = m * sp->SpreadToPasteboard();
    return m;
}

PMRect Geometry::SpreadBounds(Database* db, UID uid)
{
    ModelObject* o = Obj(db, uid);
    return o ? InnerToSpread(db, uid).Transform(o->InnerBounds()) : PMRect{};
}

UID Geometry::OwnerPage(Database* db, UID item)
{
    auto* it = db ? db->Get<PageItem>(item) : nullptr;
    auto* sp = it ? db->Get<Spread>(SpreadOf(db, item)) : nullptr;
    if (!sp || sp->IsMaster()) return kInvalidUID;
    // The centre of the item's bounds decides, and the first page containing it wins. With pages
    // at x -612 to 0 and 0 to 612, an item from 500 to 700 has its centre at 600 and belongs to
    // the second page although it sticks out. Items on master spreads, or centred outside the
    // pages, have no owner page.
    PMPoint c = SpreadBounds(db, item).Center();
    for (UID p : sp->Pages())
        if (SpreadBounds(db, p).Contains(c)) return p;
    return kInvalidUID;
}

// Climbs as long as the parent is a page item, so an item inside nested groups yields the
// outermost group, and an item directly on a layer yields itself.
UID Geometry::SpreadLevelAncestor(Database* db, UID item)
{
    auto* o = db ? db->Get<PageItem>(item) : nullptr;
    while (o) {
        auto* up = db->Get<PageItem>(o->Parent());
        if (!up) return o->GetUID();
        o = up;
    }
    return kInvalidUID;
}

UID Geometry::SpreadLayerOf(Database* db, UID item)
{
    auto* top = db ? db->Get<PageItem>(SpreadLevelAncestor(db, item)) : nullptr;
    return top && db->Get<SpreadLayer>(top->Parent()) ? top->Parent() : kInvalidUID;
}

// Checks the links from both sides: each listed child must exist and name this object as its
// parent, and each parent must list the object. `db` must not be null.
bool IsHierarchyConsistent(Database* db)
{
    std::vector<UID> uids = db->AllUIDs();
    std::unordered_map<UID, int> parentsSeen;
    for (UID uid : uids) {
        auto* o = db->Get<ModelObject>(uid);
        if (!o) continue;
        for (UID c : o->Children()) {
            auto* child = db->Get<ModelObject>(c);
            // The count runs over the whole database, so a child listed twice by the same parent
            // is caught too, which the parent test alone would miss.
            if (!child || child->Parent() != uid || ++parentsSeen[c] > 1) return false;
        }
        if (UID p = o->Parent()) {
            auto* parent = db->Get<ModelObject>(p);
            if (!parent) return false;
            const auto& siblings = parent->Children();
            if (std::find(siblings.begin(), siblings.end(), uid) == siblings.end()) return false;
        }
        // The way up ends.
        size_t steps = 0;
        // A way up with more steps than there are objects must pass one of them twice, so it is a
        // cycle.
        for (ModelObject* up = o; up && up->Parent(); up = db->Get<ModelObject>(up->Parent()))
            if (++steps > uids.size()) return false;
    }
    return true;
}

Document* GetDocument(Database* db) { return db ? db->Get<Document>(db->GetRootUID()) : nullptr; }

// The second argument is the base class that IsDerivedFrom follows: a text frame is a spline item
// and so a page item, while groups, images and placed PDFs derive from the page item directly.
void RegisterLayoutClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kDocBoss, ClassID(), &Make<Document>);
    om.RegisterBuiltinClass(kDocWorkspaceBoss, ClassID(), &Make<ModelObject>);
    om.RegisterBuiltinClass(kSpreadBoss, ClassID(), &Make<Spread>);
    om.RegisterBuiltinClass(kMasterSpreadBoss, ClassID(), &Make<Spread>);
    om.RegisterBuiltinClass(kPageBoss, ClassID(), &Make<Page>);
    om.RegisterBuiltinClass(kDocumentLayerBoss, ClassID(), &Make<DocumentLayer>);
    om.RegisterBuiltinClass(kSpreadLayerBoss, ClassID(), &Make<SpreadLayer>);
    om.RegisterBuiltinClass(kPageItemBoss, ClassID(), &Make<PageItem>);
    om.RegisterBuiltinClass(kSplineItemBoss, kPageItemBoss, &Make<PageItem>);
    om.RegisterBuiltinClass(kTextFrameBoss, kSplineItemBoss, &Make<PageItem>);
    om.RegisterBuiltinClass(kGroupItemBoss, kPageItemBoss, &Make<PageItem>);
    om.RegisterBuiltinClass(kImageItemBoss, kPageItemBoss, &Make<PageItem>);
    om.RegisterBuiltinClass(kPlacedPDFItemBoss, kPageItemBoss, &Make<PageItem>);
}

} // namespace host

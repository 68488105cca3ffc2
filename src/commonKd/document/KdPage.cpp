#include "document/KdPage.h"

#include "document/KdPageItem.h"
#include "OvLocaleNumbers.h"
#include "document/TernInlineItems.h"
#include "TernLog/TernLog.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextModel.h"
#include "model/Tables.h"
#include "OvUTF8Conv.h"

#include <algorithm>
#include <exception>

using namespace host;

namespace kdpage {

Page* LivePage(const UIDRef& ref)
{
    if (!ref.db || ref.uid == kInvalidUID || !ref.db->IsValidUID(ref.uid))
        return nullptr;
    return ref.db->Get<Page>(ref.uid);
}

// A text frame is kept whole: it is its own text column, so its children are not listed
// as items of the page unless the caller asks for nested items.
bool KeptWholeOnPage(Database* db, UID item)
{
    auto* pageItem = db->Get<PageItem>(item);
    return pageItem && pageItem->IsTextFrame();
}

// Among the items the text owns, a group is kept whole: its members are listed only when
// nested items are asked for.
bool KeptWholeInline(Database* db, UID item)
{
    auto* pageItem = db->Get<PageItem>(item);
    return pageItem && pageItem->IsGroup();
}

bool IsFrameItem(Database* db, UID item) { return db->Get<PageItem>(item) != nullptr; }

void CollectChildItemsOf(Database* db, UID node, UIDList& out, bool nested)
{
    auto* object = db->Get<ModelObject>(node);
    if (!object)
        return;
    for (UID child : object->Children()) {
        if (KeptWholeInline(db, child) && !nested) {
            out.Append(child);
            continue;
        }
        if (IsFrameItem(db, child))
            out.Append(child);
        CollectChildItemsOf(db, child, out, nested);
    }
}

} // namespace kdpage

bool KdPage::IsValid() const { return kdpage::LivePage(mPage) != nullptr; }

UIDRef KdPage::GetDocumentRef() const
{
    if (!mPage.db)
        return UIDRef();
    return UIDRef(mPage.db, mPage.db->GetRootUID());
}

UIDRef KdPage::GetSpreadRef() const
{
    Document* document = mPage.db ? GetDocument(mPage.db) : nullptr;
    if (!document || mPage.uid == kInvalidUID)
        return UIDRef();
    for (UID spreadUid : document->Spreads()) {
        auto* spread = mPage.db->Get<Spread>(spreadUid);
        if (!spread)
            continue;
        const auto& pages = spread->Pages();
        if (std::find(pages.begin(), pages.end(), mPage.uid) != pages.end())
            return UIDRef(mPage.db, spreadUid);
    }
    return UIDRef();
}

int32_t KdPage::GetPageIndex() const
{
    Document* document = mPage.db ? GetDocument(mPage.db) : nullptr;
    if (!document || mPage.uid == kInvalidUID)
        return 0;
    const std::vector<UID> pages = document->Pages();
    auto at = std::find(pages.begin(), pages.end(), mPage.uid);
    // A page outside the list (a master page) answers -1 there, hence 0 here.
    return at == pages.end() ? 0 : static_cast<int32_t>(at - pages.begin()) + 1;
}

int32_t KdPage::GetFolioNumber() const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page || !GetDocument(mPage.db))
        return 0;
    const std::wstring folio = page->FolioText(false);
    try {
        return ParseIntInLocale(folio.c_str(), "C");
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Page folio \"" << folio << L"\" is not a number: " << Utf8ToWide(e.what());
        return 0;
    }
}

std::wstring KdPage::GetPageName() const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page || !GetDocument(mPage.db))
        return {};
    return page->FolioText(true);
}

void KdPage::GetSize(double& width, double& height) const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page)
        return;
    const PMRect bounds = page->InnerBounds();
    width = bounds.Width();
    height = bounds.Height();
}

void KdPage::GetBounds(double& left, double& top, double& width, double& height) const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page)
        return;
    const PMRect bounds = Geometry::InnerToSpread(mPage.db, mPage.uid).Transform(page->InnerBounds());
    left = bounds.left;
    top = bounds.top;
    width = bounds.Width();
    height = bounds.Height();
}

void KdPage::GetLiveAreaSize(double& width, double& height) const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page)
        return;
    PMRect live = page->InnerBounds();
    const Margins& margins = page->GetMargins();
    live.top += margins.top;
    live.left += margins.left;
    live.bottom -= margins.bottom;
    live.right -= margins.right;
    width = live.Width();
    height = live.Height();
}

PMPoint KdPage::GetMarginOrigin() const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page)
        return {};
    const Margins& margins = page->GetMargins();
    PMRect box{margins.left, margins.top, margins.left + 10, margins.top + 10};
    box = Geometry::InnerToSpread(mPage.db, mPage.uid).Transform(box);
    return {box.left, box.top};
}

int32_t KdPage::GetPagePosition() const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page)
        return 0;
    switch (page->Side()) {
    case PageSide::kLeft:
        return 3;
    case PageSide::kSingle:
        return 1;
    case PageSide::kRight:
        return 2;
    }
    return 0;
}

bool KdPage::Delete()
{
    if (!kdpage::LivePage(mPage))
        return false;
    return LayoutCmds::DeletePage(mPage) == kSuccess;
}

void KdPage::CollectPageItems(UIDList& out, bool nested) const
{
    Page* page = kdpage::LivePage(mPage);
    if (!page || GetSpreadRef().IsNull())
        return;
    if (out.GetDataBase() && out.GetDataBase() != mPage.db)
        return;
    if (!out.GetDataBase())
        out.SetDataBase(mPage.db);
    Database* db = mPage.db;

    // Items lying on the page, each followed by its children unless it is kept whole. Text
    // frames met among the children are listed too: here a text frame is its own column.
    for (UID item : LayoutOps::ItemsOnPage(db, mPage.uid)) {
        out.Append(item);
        if (!kdpage::KeptWholeOnPage(db, item) || nested) {
            TernInlineSwitches sw;
            sw.walkTextFrames = nested;
            sw.textFrames = true;
            TernCollectChildItems(UIDRef(db, item), out, sw);
        }
    }

    // Items the stories' text owns whose owning page is this page. A table's cells keep
    // their text in the story, so one walk over the story's text meets the items in cells
    // as well.
    for (UID storyUid : TextModel::Stories(db)) {
        Story* story = TextModel::GetStory(db, storyUid);
        if (!story)
            continue;
        for (const auto& [at, owned] : story->OwnedItemsIn(0, story->Length())) {
            (void)at;
            if (owned.cls == kTableModelBoss || !kdpage::IsFrameItem(db, owned.uid))
                continue;
            if (KdPageItem(UIDRef(db, owned.uid)).GetOwnerPageUid() != mPage.uid)
                continue;
            out.Append(owned.uid);
            if (!kdpage::KeptWholeInline(db, owned.uid) || nested)
                kdpage::CollectChildItemsOf(db, owned.uid, out, nested);
        }
    }
}

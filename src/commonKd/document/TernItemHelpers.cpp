/*
 * Orders page items by text thread, finds the EI or page of a list, reads the selection, tests and
 * sets the EI of items, and creates an autotag EI on the server. Ordering moves items from a work
 * list to the output and expands stories into their inline items on the way; grouping by EI sorts
 * items into buckets and runs that ordering on each. The same story expansion serves the check-out
 * test of inline items. No state is kept between calls.
 */
#include "document/TernItemHelpers.h"

#include "document/ILxItemSuite.h"
#include "document/IOvLxTextSuite.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "SCObjectCommands.h"
#include "document/TernInlineItems.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "document/TernStoryLookup.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

using host::UIDList;
using host::UIDRef;

namespace ternitemhelpers {

using ItemKey = std::pair<const void*, host::UID>;

// A UID is unique only within its database, so the database pointer is part of the key.
ItemKey KeyOf(const UIDRef& ref)
{
    return {ref.db, ref.uid};
}

// The page items a story's text owns, the text frames among them included.
TernInlineSwitches StorySwitches()
{
    // The other two switches stay false: anchored objects are not followed, and the children of
    // text frames are not walked.
    TernInlineSwitches sw;
    sw.ownedItems = true;
    sw.textFrames = true;
    return sw;
}

// Appends `item` unless already listed; drops it from the work list.
struct Orderer {
    std::vector<LxPageItem>& out;
    std::vector<LxPageItem> work;
    std::set<ItemKey> listed;
    // Stories already handled. The frames of one thread share a story, so its inline items are
    // collected once, not once per frame.
    std::set<ItemKey> stories;

    void Take(const LxPageItem& item)
    {
        const UIDRef& ref = item.GetUIDRef();
        // Erases every copy of the item, even when it is already listed. The loop in
        // TernOrderItemsByStory relies on this to shrink the work list and end.
        work.erase(std::remove_if(work.begin(), work.end(), [&](const LxPageItem& w) { return w.GetUIDRef() == ref; }),
                   work.end());
        if (listed.insert(KeyOf(ref)).second)
            out.push_back(item);
    }

    // Inline items go through Take as well, so one still waiting in the input is listed here,
    // after its story's frames, and not again at its own place.
    void TakeStory(const UIDRef& frame, bool withInline)
    {
        UIDRef story = TernGetStoryOfFrame(frame);
        if (story.IsNull() || !stories.insert(KeyOf(story)).second || !withInline)
            return;
        UIDList inlineItems(story.db);
        TernCollectInlineItemsOfStory(story, inlineItems, StorySwitches());
        for (host::UID uid : inlineItems)
            Take(LxPageItem(UIDRef(story.db, uid)));
    }
};

// Serves both common-EI functions; `getId` chooses the mapped or the stored id. Items with id 0
// are skipped: ids 0, 7, 7 give 7, while 7, 9 give -1 with type 0 as soon as the 9 is met.
template <class GetId>
int32_t CommonEi(const UIDList& items, int32_t& eiType, GetId getId)
{
    int32_t common = 0;
    eiType = 0;
    for (host::UID uid : items) {
        LxPageItem item(UIDRef(items.GetDataBase(), uid));
        int32_t id = getId(item);
        if (id == 0)
            continue;
        if (common != 0 && id != common) {
            eiType = 0;
            return -1;
        }
        common = id;
        eiType = item.GetEiType();
    }
    return common;
}

host::LayoutSelection* Selection()
{
    return host::LayoutSelection::Get();
}

} // namespace ternitemhelpers

// With frames A and B in one thread and a box X, the input B, X gives A, B, X: the thread is
// listed whole although A was not given. A `withInline` other than 1 leaves inline items out.
void TernOrderItemsByStory(const std::vector<LxPageItem>& in, std::vector<LxPageItem>& out, int32_t withInline)
{
    ternitemhelpers::Orderer order{out, in, {}, {}};
    // What the caller's list already holds counts as listed, so it is not appended a second time.
    for (const LxPageItem& listed : out)
        order.listed.insert(ternitemhelpers::KeyOf(listed.GetUIDRef()));
    while (!order.work.empty()) {
        // A copy, because Take erases from the work list and a reference into it would dangle.
        LxPageItem first = order.work.front();
        std::vector<LxPageItem> frames;
        if (first.IsTextFrame())
            first.GetStoryFrames(frames);
        // Reached by items that are not text frames and by text frames whose thread comes back
        // empty. TakeStory does nothing when the item shows no story.
        if (frames.empty()) {
            order.Take(first);
            order.TakeStory(first.GetUIDRef(), withInline == 1);
            continue;
        }
        // The whole thread first, then its story's inline items.
        for (const LxPageItem& frame : frames)
            order.Take(frame);
        for (const LxPageItem& frame : frames)
            order.TakeStory(frame.GetUIDRef(), withInline == 1);
        // A frame its own thread does not list still leaves the work list.
        order.Take(first);
    }
}

void TernGroupItemsByEi(const std::vector<LxPageItem>& items, std::vector<LxPageItem>& out, bool grouping)
{
    if (!grouping) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    // The map sorts by id, so this list keeps the order of first appearance: items with EIs 9, 4,
    // 9 give the group of 9, then that of 4.
    std::vector<int32_t> order;
    std::map<int32_t, std::vector<LxPageItem>> byEi;
    for (const LxPageItem& item : items) {
        const int32_t eiId = item.GetEiId();
        auto [entry, made] = byEi.try_emplace(eiId);
        if (made)
            order.push_back(eiId);
        entry->second.push_back(item);
    }
    // `out` grows across these calls and each call skips what it holds. If threaded frames A and B
    // have EIs 4 and 9, the group of 4 lists both and the group of 9 does not repeat B.
    for (int32_t eiId : order)
        TernOrderItemsByStory(byEi[eiId], out, 0);
}

int32_t TernGetCommonEiOfList(const UIDList& items, int32_t& eiType)
{
    return ternitemhelpers::CommonEi(items, eiType, [](const LxPageItem& item) { return item.GetEiId(); });
}

int32_t TernGetCommonStoredEiOfList(const UIDList& items, int32_t& eiType)
{
    return ternitemhelpers::CommonEi(items, eiType, [](const LxPageItem& item) { return item.GetStoredEiId(); });
}

// The EI follows list order and the page follows page index, so they can come from different
// items. Page indexes 5, 2, 3 give the page at 2; on a tie the earlier item's page stays.
void TernGetFirstPageOfList(const UIDList& items, int32_t& pageId, int32_t& eiId, std::wstring& pageName)
{
    pageId = 0;
    eiId = 0;
    pageName.clear();
    int32_t lowest = -1;
    for (host::UID uid : items) {
        LxPageItem item(UIDRef(items.GetDataBase(), uid));
        if (eiId == 0)
            eiId = item.GetEiId();
        LxPage page;
        if (!item.GetPage(page))
            continue;
        int32_t index = page.GetPageIndex();
        if (lowest < 0 || index < lowest) {
            lowest = index;
            pageId = page.GetPageId();
            pageName = page.GetPageName();
        }
    }
}

void TernGetSelectionItems(UIDList& items)
{
    host::LayoutSelection* selection = ternitemhelpers::Selection();
    if (!selection)
        return;
    host::InterfacePtr<ILxItemSuite> itemSuite = selection->QuerySuite<ILxItemSuite>();
    if (itemSuite && !itemSuite->IsSelectionEmpty())
        itemSuite->GetSelectedItems(items);
    // Items in the list at this point, whether just selected or left in by the caller, keep the
    // text fallback from running.
    if (!items.empty())
        return;
    host::InterfacePtr<IOvLxTextSuite> textSuite = selection->QuerySuite<IOvLxTextSuite>();
    if (!textSuite || !textSuite->HasTextTarget())
        return;
    UIDRef frame;
    (void)textSuite->GetSelectionFrame(frame); // always 0; `frame` stays null without one
    if (frame.IsNull())
        return;
    // The list is made anew because it has to belong to the frame's database.
    items = UIDList(frame.db);
    items.push_back(frame.uid);
}

TernSelectionTagInfo TernGetSelectionTagInfo()
{
    TernSelectionTagInfo info;
    host::LayoutSelection* selection = ternitemhelpers::Selection();
    if (!selection)
        return info;
    host::InterfacePtr<IOvLxTextSuite> textSuite = selection->QuerySuite<IOvLxTextSuite>();
    if (textSuite && textSuite->HasTextTarget()) {
        (void)textSuite->GetTagInfo(info.text); // always 0
        info.kind = TernSelectionTagInfo::Kind::Text;
        return info;
    }
    host::InterfacePtr<ILxItemSuite> itemSuite = selection->QuerySuite<ILxItemSuite>();
    if (itemSuite && !itemSuite->IsSelectionEmpty()) {
        itemSuite->GetTag(info.box);
        info.kind = TernSelectionTagInfo::Kind::Box;
    }
    return info;
}

bool TernIsItemEiCheckedOut(const UIDRef& ref, bool requireLayout)
{
    LxPageItem item(ref);
    int32_t stored = item.GetStoredEiId();
    if (item.GetEiType() == 1 || stored == 0)
        return true;
    LxDocument document(item.GetDocumentRef());
    bool content = false;
    document.GetEiCheckedOut(stored, content);
    // The layout is asked about only when the content is checked out. Content out but layout not
    // gives true without `requireLayout` and false with it.
    if (!content || !requireLayout)
        return content;
    bool layout = false;
    document.GetEiLayoutCheckedOut(stored, layout);
    return layout;
}

// For a text frame that is not inline, its own EI is not tested, only those of the items in its
// text; a frame without story or inline items gives true.
bool TernAreInlineEisCheckedOut(const UIDRef& ref, bool requireLayout)
{
    KdPageItem item(ref);
    if (item.IsInInlineObject())
        return TernIsItemEiCheckedOut(ref, requireLayout);
    if (!item.IsTextFrame())
        return true;
    UIDRef story = TernGetStoryOfFrame(ref);
    if (story.IsNull())
        return true;
    UIDList inlineItems(story.db);
    TernCollectInlineItemsOfStory(story, inlineItems, ternitemhelpers::StorySwitches());
    for (host::UID uid : inlineItems) {
        if (!TernIsItemEiCheckedOut(UIDRef(story.db, uid), requireLayout))
            return false;
    }
    return true;
}

void TernNotifyItemsChanged(const std::vector<LxPageItem>& items)
{
    host::LayoutSelection* selection = ternitemhelpers::Selection();
    host::InterfacePtr<ILxItemSuite> itemSuite =
        selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
    // Taken from the session's workspace, not the selection, so text frames are still reported
    // here when there is no selection.
    host::InterfacePtr<ITernTagUtils> tagUtils(host::Session::CurrentWorkspace());
    for (const LxPageItem& item : items) {
        if (itemSuite)
            itemSuite->ItemChanged(item.GetUIDRef());
        if (tagUtils && item.IsTextFrame())
            tagUtils->ItemChanged(item.GetUIDRef());
    }
}

void TernSetItemsEi(const UIDList& items, int32_t eiType, int32_t eiId)
{
    for (host::UID uid : items) {
        LxPageItem item(UIDRef(items.GetDataBase(), uid));
        item.SetEiId(eiId);
        item.SetEiType(eiType);
    }
}

void TernSetItemsAutotagEi(const UIDList& items, int32_t eiId)
{
    TernSetItemsEi(items, 2, eiId);
}

// With two EIs of that status on the page, prefix "A" and suffix "5" give "A_3_p5".
std::wstring TernMakeEiName(const UIDRef& documentRef, const std::wstring& prefix, int32_t status, int32_t pageId,
                            const std::wstring& suffix)
{
    LxDocument document(documentRef);
    std::set<int32_t> eiIds;
    document.GetEiIdsOfPages({pageId}, eiIds, false);
    int32_t n = 1;
    for (int32_t eiId : eiIds) {
        if (document.GetEiStatus(eiId) == status)
            ++n;
    }
    return prefix + L"_" + std::to_wstring(n) + L"_p" + suffix;
}

bool TernCreateAutotagEi(const UIDRef& documentRef, const UIDList& items, int32_t& eiId, int32_t& secondResult)
{
    LxDocument document(documentRef);
    int32_t pageId = 0;
    int32_t firstEi = 0;
    std::wstring pageName;
    // Only the page is used further on; it stays 0, and is sent as 0, when no item lies on a page.
    TernGetFirstPageOfList(items, pageId, firstEi, pageName);

    TernLoginData& login = TernLoginData::Instance();
    SCCreateEI command;
    command.SetClientKind(login.GetClientKind());
    command.SetName(L"Autotag ei");
    command.SetEiTypeId(2);
    command.SetCreatorId(login.GetUserId());
    command.SetPubInstanceId(document.GetPubInstanceId());
    command.SetPageId(pageId);
    command.SetFixedFlags();
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return false;
    // Outputs and the document's table are written only from here on, after the server accepted.
    // The items themselves are not touched; TernSetItemsAutotagEi stores the new id on them with
    // the same type 2.
    eiId = command.GetNewEiId();
    secondResult = command.GetResult1();
    int32_t originalId = command.GetOriginalId();
    document.SetEiInfo(eiId, originalId, 0, true, true);
    document.SetEiStatus(eiId, 2);
    return true;
}

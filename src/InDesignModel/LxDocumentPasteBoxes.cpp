// LxDocument::PasteBoxes: the engine's paste of one document's boxes onto another's pages.
#include "document/ITernModelUtils.h"
#include "document/LxBoxKey.h"
#include "document/LxDocument.h"
#include "OvException.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "SCCoreCommands.h"
#include "document/TernInlineItems.h"
#include "document/TernInsPointIterator.h"
#include "document/TernItemHelpers.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernRetag.h"
#include "TernServerCall.h"
#include "document/TernStoryLookup.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/TextCmds.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace lxpasteboxes {

using BoxMap = std::map<LxBoxKey, LxPageItem>;

// Suppresses TernCore's text processing for its lifetime and restores the previous value.
class SuppressTextProcessing {
public:
    // The utils may be missing; then nothing is changed and the destructor has nothing to put
    // back.
    SuppressTextProcessing()
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (mUtils) {
            // The old value is read before the switch is set. With two scopes nested, the inner
            // one saves true and restores true, so suppression ends only with the outer one.
            mSaved = mUtils->IsTextProcessingSuppressed();
            mUtils->SetTextProcessingSuppressed(true);
        }
    }
    ~SuppressTextProcessing()
    {
        if (mUtils) mUtils->SetTextProcessingSuppressed(mSaved);
    }
    SuppressTextProcessing(const SuppressTextProcessing&) = delete;
    SuppressTextProcessing& operator=(const SuppressTextProcessing&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mSaved = false;
};

// Used with a stable sort, so pages of equal order keep the sequence they were handed over in.
bool SortByOrder(const LxPage& a, const LxPage& b) { return a.GetOrder() < b.GetOrder(); }

// Gives 0 for an item that lies on no page.
int32_t PageIdOf(const LxPageItem& item)
{
    LxPage page;
    return item.GetPage(page) ? page.GetPageId() : 0;
}

// Runs of items lying on one source page are copied onto the page the locator gives for
// that page's id; items on no page, or whose page is not located, are skipped.
void CopyItemsToPages(const std::vector<LxPageItem>& items, const LxDocument::LocatePage& locate, BoxMap& pasted)
{
    // Each pass takes one run from i up to, but not including, end. Items on pages A, A, B, A give
    // the runs 0-1, 2 and 3: only neighbours are joined, so the second visit to A is a copy call
    // of its own.
    for (size_t i = 0; i < items.size();) {
        LxPage source;
        const bool onPage = items[i].GetPage(source);
        size_t end = i + 1;
        while (end < items.size()) {
            LxPage next;
            const bool nextOnPage = items[end].GetPage(next);
            // The page references are compared only when both items are on a page, because source
            // holds no page otherwise. Neighbouring items on no page thus form one run, which is
            // passed over as a whole.
            if (nextOnPage != onPage || (onPage && next.GetUIDRef() != source.GetUIDRef())) break;
            ++end;
        }
        // Starts out as an empty page, and its validity afterwards is the only sign that the
        // locator found a destination.
        LxPage target;
        if (onPage) locate(target, source.GetPageId());
        if (onPage && target.IsValid()) {
            const std::vector<LxPageItem> run(items.begin() + static_cast<std::ptrdiff_t>(i),
                                              items.begin() + static_cast<std::ptrdiff_t>(end));
            std::vector<LxPageItem> made;
            // Copies are recorded only when the whole run is reported as copied. RelinkTextThreads
            // looks them up with keys built from source frames, so it depends on a copy and its
            // source giving equal keys.
            if (target.CopyItems(run, source, &made))
                for (const LxPageItem& copy : made) pasted.insert_or_assign(LxBoxKey(copy.GetUIDRef()), copy);
        }
        i = end;
    }
}

// For each copy whose source starts a thread of two or more frames, threads the copies of
// the thread's frames in the same order, as far as they were copied.
void RelinkTextThreads(const BoxMap& pasted, const BoxMap& sources)
{
    for (const auto& [key, copy] : pasted) {
        auto source = sources.find(key);
        if (source == sources.end()) continue;
        host::UIDList frames(source->second.GetUIDRef().db);
        source->second.GetStoryFrames(frames);
        // Only the first frame of a thread does the linking. A thread of three copied frames is
        // therefore built once, not once per frame.
        if (frames.size() < 2 || frames[0] != source->second.GetUIDRef().uid) continue;
        const LxPageItem* previous = nullptr;
        for (size_t i = 0; i < frames.size(); ++i) {
            auto next = pasted.find(LxBoxKey(frames.GetRef(i)));
            if (next == pasted.end()) {
                // A frame without a copy breaks the chain, so the frames around it are not joined
                // across the gap. For a thread A, B, C, D where C was not copied, A and B are
                // linked and the copy of D stands alone.
                previous = nullptr;
                continue;
            }
            // A failed link leaves the copies as they are.
            if (previous) (void)host::TextCmds::ThreadAfter(previous->GetUIDRef(), next->second.GetUIDRef().uid);
            previous = &next->second;
        }
    }
}

bool Contains(const host::UIDList& list, host::UID uid)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == uid) return true;
    return false;
}

// Writes only when there is a name to remove, so items without a preview are left untouched.
void ClearPreview(LxPageItem& item)
{
    if (!item.GetPreviewName().empty()) item.SetPreviewName(std::wstring());
}

} // namespace lxpasteboxes

// Works in a fixed order: pair the pages, choose the source boxes, copy and thread them, collect
// the copies per EI, register those EIs in one server call, then write the ids from the answer
// into the boxes and text markers. Text processing stays suppressed until the function returns or
// throws.
void LxDocument::PasteBoxes(const std::vector<LxPage>& sourcePages, int32_t firstPageId)
{
    using namespace lxpasteboxes;
    SuppressTextProcessing suppressed;

    std::vector<LxPage> targets;
    GetPages(targets);
    std::stable_sort(targets.begin(), targets.end(), SortByOrder);
    auto first = std::find_if(targets.begin(), targets.end(),
                              [&](const LxPage& page) { return page.GetPageId() == firstPageId; });
    // Pages before the first one are dropped. When firstPageId is not in the document, find_if
    // gives the end, the list becomes empty and so does the page map.
    targets.erase(targets.begin(), first);

    std::vector<LxPage> sources = sourcePages;
    std::stable_sort(sources.begin(), sources.end(), SortByOrder);
    std::map<int32_t, int32_t> pageMap;
    // Pages are paired by position after sorting. Source pages 10, 11, 12 and targets 20, 21 give
    // 10 to 20 and 11 to 21; page 12 gets no entry.
    for (size_t i = 0; i < sources.size() && i < targets.size(); ++i)
        pageMap[sources[i].GetPageId()] = targets[i].GetPageId();

    std::vector<LxPageItem> boxes;
    // Holds only the boxes copied in their own right. Groups go into the copy list alone, so no
    // thread is rebuilt starting from a group.
    BoxMap sourceBoxes;
    for (const LxPage& page : sources) {
        std::vector<LxPageItem> items;
        page.GetPageItems(items, true);
        for (const LxPageItem& item : items) {
            // A box needs an EI id or a box id to be pasted; having one of the two is enough.
            if ((item.GetStoredEiId() == 0 && item.GetBoxId() == 0) || item.IsTemplate()) continue;
            LxPageItem group;
            // A nested or anchored item is not copied by itself. The ancestor found for it is
            // copied in its place, and only once: three items of one group add that group a single
            // time.
            if (item.FindAncestor(nullptr, false) || item.IsAnchoredInText()) {
                if (item.FindAncestor(&group, true) && !group.IsAnchoredInText() && !group.IsTemplate() &&
                    std::none_of(boxes.begin(), boxes.end(),
                                 [&](const LxPageItem& b) { return b.GetUIDRef() == group.GetUIDRef(); }))
                    boxes.push_back(group);
                continue;
            }
            boxes.push_back(item);
            sourceBoxes.insert_or_assign(LxBoxKey(item.GetUIDRef()), item);
        }
    }

    BoxMap pasted;
    CopyItemsToPages(boxes, LocatePastePage(this, pageMap), pasted);
    // Threading comes before the loop that looks up each copy's story, because linking frames
    // changes which story they share.
    RelinkTextThreads(pasted, sourceBoxes);

    SCRegisterDocBoxes command;
    std::map<int32_t, host::UIDList> groups;
    // The first item of an EI opens its list and adds one entry to the command, carrying that
    // item's page; later items only extend the list. Three boxes of EI 500 on pages 20, 20 and 21
    // give one entry for page 20 and a list of three.
    auto join = [&](int32_t eiId, const LxPageItem& item, int32_t pageId) {
        auto [group, created] = groups.try_emplace(eiId, host::UIDList(item.GetUIDRef().db));
        group->second.push_back(item.GetUIDRef().uid);
        if (created) {
            SDCreateEI create;
            create.SetFoundEiId(eiId);
            create.SetInt(5, pageId);
            command.AddBox(create);
        }
    };
    // Uses find instead of the index operator, so that asking about an EI does not create an empty
    // list for it.
    auto inGroup = [&](int32_t eiId, const LxPageItem& item) {
        auto it = groups.find(eiId);
        return it != groups.end() && Contains(it->second, item.GetUIDRef().uid);
    };
    for (auto& [key, copy] : pasted) {
        // Done before the EI check below, so copies that are not registered get a new box id as
        // well.
        copy.AssignNewBoxId();
        const int32_t pageId = PageIdOf(copy);
        const int32_t eiId = copy.GetStoredEiId();
        if (eiId == 0 || copy.GetEiType() <= 100) continue;
        // Must come before the children are added: it creates the list with its database, and the
        // children are then appended to that existing list.
        join(eiId, copy, pageId);
        if (copy.IsGroup()) {
            std::vector<KdPageItem> children;
            copy.GetChildren(children, true);
            for (const KdPageItem& c : children) {
                LxPageItem child(c.GetUIDRef());
                // Children are put in the list of the group's EI, whatever EI id they store
                // themselves.
                if (child.GetStoredEiId() == 0 || child.GetEiType() <= 100 || inGroup(eiId, child)) continue;
                child.AssignNewBoxId();
                groups[eiId].push_back(child.GetUIDRef().uid);
                ClearPreview(child);
            }
        } else {
            ClearPreview(copy);
        }
        const host::UIDRef story = TernGetStoryOfFrame(copy.GetUIDRef());
        if (story.IsNull()) continue;
        host::UIDList inlines;
        TernInlineSwitches sw;
        sw.walkTextFrames = true;
        sw.ownedItems = true;
        sw.textFrames = false;
        sw.anchoredObjects = true;
        TernCollectInlineItemsOfStory(story, inlines, sw);
        for (size_t i = 0; i < inlines.size(); ++i) {
            LxPageItem item(inlines.GetRef(i));
            const int32_t own = item.GetStoredEiId();
            if (own == 0 || item.GetEiType() <= 100 || inGroup(eiId, item)) continue;
            item.AssignNewBoxId();
            // Unlike a group's children, an inline item joins the EI it stores. If that EI has not
            // been met yet, it gets its own entry, with the page of the frame whose text holds the
            // item.
            join(own == eiId ? eiId : own, item, pageId);
            ClearPreview(item);
        }
    }

    const int32_t documentId = GetDocumentId();
    command.SetClientKind(TernLoginData::Instance().GetClientKind());
    command.SetDocumentId(documentId);
    TernServerCall call;
    // The copies already lie on their pages here but still store the source's EI ids, since those
    // are replaced only after a successful answer.
    if (!call.Execute(command, nullptr, ShowErrors::No)) {
        const std::wstring text = command.GetErrorText();
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, text.empty() ? L"No response from server" : text));
    }

    // Keyed by the EI id that was sent, with the new EI id, the original id and the type id as
    // values, in that order.
    std::map<int32_t, std::tuple<int32_t, int32_t, int32_t>> results;
    for (int i = 0; i < command.GetBoxCount(); ++i) {
        SDCreateEI result(static_cast<ovs__array*>(nullptr));
        if (command.GetBox(i, result))
            results[result.GetFoundEiId()] = {result.GetNewEiId(), result.GetOriginalId(), result.GetEiTypeId()};
    }
    for (const auto& [eiId, group] : groups) {
        auto it = results.find(eiId);
        // An EI the server gave no entry for keeps the data its copies came with.
        if (it == results.end()) continue;
        // The boxes take the original id, element 1 of the tuple, while the text markers further
        // down take the new EI id, element 0.
        const int32_t newId = std::get<1>(it->second);
        TernSetItemsEi(group, std::get<2>(it->second), newId);
        if (!TernRetagItems(group, newId, 6, nullptr))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Paste boxes: some tags of EI " << newId << L" kept their object";
    }
    if (!results.empty()) {
        // Maps sent ids to new ones: an answer of 900 for EI 500 gives the pair 500 to 900. Ids
        // without an answer are not in the map.
        std::map<int32_t, int32_t> renumber;
        for (const auto& [eiId, values] : results) renumber[eiId] = std::get<0>(values);
        std::vector<LxPageItem> items;
        GetPageItems(items, true, false, true, false);
        for (const LxPageItem& item : items)
            if (item.IsTextFrame() && !TernGetStoryOfFrame(item.GetUIDRef()).IsNull())
                (void)TernRemapInsPoints(item.GetUIDRef(), renumber); // a frame without markers has nothing to change
    }

    SDArrayInfoEI eis;
    if (command.GetArrayInfoEI(eis))
        for (const SDInfoEI& ei : eis.GetInfoEIsOfDocument(documentId)) {
            // Flags and status go to the entry of field 0, as the registration writes them.
            const int32_t eiId = ei.GetEiId();
            SetEiInfo(eiId, ei.GetOriginalId(), ei.GetPageId(), ei.GetContentCheckedOut(), ei.GetLayoutCheckedOut());
            SetEiLayoutFlags(eiId, ei.GetServerFlag(), ei.GetLayoutCheckedOut());
            SetEiFlags(eiId, ei.GetServerFlag(), ei.GetContentCheckedOut());
            SetEiStatus(eiId, ei.GetStatus());
        }
}

/*
 * Copies and pastes EIs through the host's scrap, and caches one data record per document
 * database. CopyEi widens the selection to the other boxes of the selected EIs and remembers the
 * centre of the result; PasteEi moves what it pasted back to that centre and has new EIs made from
 * the boxes, so it depends on the last copy made through this object. Both run inside a guard that
 * logs exceptions. The cached records are handed out with a reference and leave the map by record
 * or by closing database.
 */
#include "TernModelUtils.h"

#include "document/ILxItemSuite.h"
#include "document/TernDocObserverSuspender.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdDocData.h"
#include "TernCreateEiFromItems.h"
#include "document/TernDBObserverLocker.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "document/TernItemHelpers.h"
#include "TernLog/TernLog.h"

#include "app/LayoutSelection.h"
#include "app/ScrapSuite.h"
#include "app/Session.h"
#include "core/Database.h"
#include "model/LayoutCmds.h"
#include "OvUTF8Conv.h"

#include <exception>
#include <map>
#include <set>
#include <vector>

TERN_REGISTER_IMPLEMENTATION(TernModelUtils, ITernModelUtils, tern::kTernModelUtilsImpl);

TernModelUtils::TernModelUtils(host::HostObject* boss) : CPMUnknown(boss) {}

TernModelUtils::~TernModelUtils() = default;

namespace {

// Gives a null reference without a session, which both commands test before going on.
host::UIDRef EiClipFrontDocument()
{
    host::Session* session = host::Session::Get();
    return session ? session->GetFrontDocument() : host::UIDRef();
}

// The centre of the items' bounding box on their spread, with the selected items read
// through the item suite; false when there is no item suite.
bool EiClipSelectionCentre(host::LayoutSelection& selection, host::UIDList& items, host::PMPoint& centre)
{
    host::InterfacePtr<ILxItemSuite> suite = selection.QuerySuite<ILxItemSuite>();
    if (!suite)
        return false;
    suite->GetSelectedItems(items);
    centre = selection.Bounds().Center();
    return true;
}

// Runs the body and logs what it throws under the given name. A return inside the body ends only
// that body.
template <class F>
void EiClipGuard(const wchar_t* what, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << what << L": " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << what << L": unknown error";
    }
}

// Switches TernCore's observers off for its life and gives back their states.
class EiClipSuspension {
public:
    EiClipSuspension(const host::UIDRef& document, ITernModelUtils& utils) : mUtils(utils), mObserver(document)
    {
        // The earlier state is kept rather than assumed false, so a suspension inside another
        // leaves processing suppressed when it ends.
        mWasSuppressed = utils.IsTextProcessingSuppressed();
        utils.SetTextProcessingSuppressed(true);
    }
    ~EiClipSuspension()
    {
        mUtils.SetTextProcessingSuppressed(mWasSuppressed);
    }
    EiClipSuspension(const EiClipSuspension&) = delete;
    EiClipSuspension& operator=(const EiClipSuspension&) = delete;

private:
    // Members are built in this order and destroyed in reverse: the text flag is restored first,
    // in the destructor's body, then the observer suspender goes, and this locker goes last.
    TernDBObserverLocker mLocker;
    ITernModelUtils& mUtils;
    TernDocObserverSuspender mObserver;
    bool mWasSuppressed = false;
};

// Unlocks the pasted item, gives it a new box id and files it under its EI.
void EiClipFile(const LxPageItem& item, std::map<int32_t, host::UIDList>& byEi)
{
    LxPageItem copy(item);
    copy.SetPositionLocked(false);
    copy.SetLocked(false);
    copy.AssignNewBoxId();
    const int32_t eiId = copy.GetEiId();
    // The EI's first item creates its list on the item's database; later items find that list and
    // join it.
    auto [entry, made] = byEi.try_emplace(eiId, host::UIDList(item.GetUIDRef().db));
    (void)made;
    entry->second.push_back(item.GetUIDRef().uid);
}

} // namespace

void TernModelUtils::CopyEi()
{
    EiClipGuard(L"Copy EI", [&] {
        const host::UIDRef front = EiClipFrontDocument();
        if (front.IsNull())
            return;
        const LxDocument document(front);
        host::UIDList add(front.db);
        host::LayoutSelection* selection = host::LayoutSelection::Get();
        if (!selection)
            return;
        std::vector<LxPageItem> selected;
        document.GetSelectedPageItems(selected, true, false);
        std::set<int32_t> eiIds;
        for (const LxPageItem& item : selected) {
            const int32_t eiId = item.GetEiId();
            // Only an item with an EI and a type above 100 widens the selection: type 101 counts,
            // type 100 does not. Items left out here stay selected and are still copied.
            if (eiId != 0 && item.GetEiType() > 100)
                eiIds.insert(eiId);
        }
        if (!eiIds.empty()) {
            const host::UIDList current = selection->SelectedItems();
            std::vector<LxPageItem> boxes;
            document.GetPageItemsOfEis(eiIds, boxes, true, false);
            for (const LxPageItem& box : boxes) {
                LxPageItem top;
                // A box with an ancestor is represented by that ancestor, so two boxes in one
                // group add the group once.
                const host::UID uid = box.FindAncestor(&top, true) ? top.GetUIDRef().uid : box.GetUIDRef().uid;
                if (!current.Contains(uid) && !add.Contains(uid))
                    add.push_back(uid);
            }
        }
        // If the missing boxes cannot be selected, nothing is copied, rather than an EI with some
        // of its boxes left out.
        if (!add.empty() && !selection->Add(add))
            return;
        host::UIDList items;
        host::PMPoint centre;
        if (!EiClipSelectionCentre(*selection, items, centre))
            return;
        // Taken after the selection grew, so the centre covers the added boxes too, as the pasted
        // centre will.
        mCopiedCentreX = centre.x;
        mCopiedCentreY = centre.y;
        if (!host::ScrapSuite::CanCopy())
            return;
        if (host::ScrapSuite::Copy() != host::kSuccess)
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << L"Copy EI: the selection was not copied";
    });
}

void TernModelUtils::PasteEi()
{
    EiClipGuard(L"Paste EI", [&] {
        const host::UIDRef front = EiClipFrontDocument();
        if (front.IsNull() || LxDocument(front).GetDocumentId() == 0)
            return;
        // Must exist before the paste and lasts to the end of the body, so the paste, the move and
        // the making of the EIs all run with the observers off.
        EiClipSuspension suspension(front, *this);
        host::LayoutSelection* selection = host::LayoutSelection::Get();
        if (!selection || !host::ScrapSuite::CanPaste())
            return;
        if (host::ScrapSuite::PasteIntoFrontView() != host::kSuccess)
            return;
        // The pasted items are read back from the selection, so this relies on the paste leaving
        // them selected.
        host::UIDList pasted;
        host::PMPoint centre;
        if (!EiClipSelectionCentre(*selection, pasted, centre) || pasted.empty())
            return;
        // The offset is the copied centre less the pasted one: copied at (300, 200) and pasted at
        // (350, 260), the items move by (-50, -60). A failed move is only logged, and the EIs are
        // still made.
        if (host::LayoutCmds::MoveItems(pasted, {mCopiedCentreX - centre.x, mCopiedCentreY - centre.y}) !=
            host::kSuccess)
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << L"Paste EI: the pasted boxes were not moved";

        std::map<int32_t, host::UIDList> byEi;
        for (host::UID uid : pasted) {
            const LxPageItem item(host::UIDRef(pasted.GetDataBase(), uid));
            EiClipFile(item, byEi);
            // A group's children are filed one by one under their own EIs, which can differ from
            // the group's.
            if (!item.IsGroup())
                continue;
            std::vector<KdPageItem> children;
            item.GetChildren(children, false);
            for (const KdPageItem& child : children)
                EiClipFile(LxPageItem(child), byEi);
        }
        // Boxes without EI get none: only the EIs the boxes came from are made anew, each
        // with the frames threaded with its boxes.
        for (auto& [eiId, items] : byEi) {
            if (eiId == 0)
                continue;
            std::vector<LxPageItem> listed, grouped;
            for (host::UID uid : items)
                listed.emplace_back(host::UIDRef(items.GetDataBase(), uid));
            TernGroupItemsByEi(listed, grouped, true);
            items.clear();
            for (LxPageItem& item : grouped) {
                // The grouping can bring in threaded frames that were not filed above, so ids are
                // assigned over the whole result; boxes filed earlier get another new one.
                item.AssignNewBoxId();
                items.push_back(item.GetUIDRef().uid);
            }
            (void)TernCreateEiFromItems(front, items, true, 0, 0); // a refusal is shown inside
        }
    });
}

// The selected EI is kept by the place processor's single instance, not in this object.
void TernModelUtils::SetSelectedEi(int32_t eiId) { TernDPlaceProcessor::Instance().SetSelectedEiId(eiId); }

int32_t TernModelUtils::GetSelectedEi() const { return TernDPlaceProcessor::Instance().GetSelectedEiId(); }

OvKdDocData* TernModelUtils::GetDocData(const host::UIDRef& document)
{
    if (document.IsNull())
        return nullptr;
    // The database's serial is the key, and CloseDocData must look up by the same value.
    const uint64_t key = document.GetDataBase()->GetSerial();
    auto found = mDocData.find(key);
    if (found != mDocData.end()) {
        // Each call hands the caller a reference, so a record found in the map needs one more
        // before it is returned.
        found->second->AddReference();
        return found->second;
    }
    auto* record = new OvKdDocData(document);
    mDocData[key] = record;
    return record;
}

void TernModelUtils::RemoveDocData(const OvKdDocData* record)
{
    // Found by the record itself, never through its document: a wrapper may let go of
    // its record after the document closed without telling this cache, and the
    // document's database is gone then.
    if (record)
        std::erase_if(mDocData, [record](const auto& entry) { return entry.second == record; });
}

void TernModelUtils::CloseDocData(host::Database* db)
{
    if (!db)
        return;
    auto found = mDocData.find(db->GetSerial());
    if (found == mDocData.end())
        return;
    // The pointer is taken before the erase, which invalidates the iterator. The record leaves the
    // map before it is detached, so a later GetDocData cannot return a detached one. It is not
    // deleted here, as wrappers may still hold it.
    OvKdDocData* record = found->second;
    mDocData.erase(found);
    record->DetachFromDocument();
}

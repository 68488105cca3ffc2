/*
 * Implements the item suite for layout selections by reading the selected page items and working
 * on the tag record stored with each one. Every method fetches the selection anew through one
 * helper and runs its body inside a guard that turns an exception into a log entry and a fixed
 * answer. Tag reading, tag writing, export and untagging of the selection act only when exactly
 * one item is selected, while the list and check methods go through all of them. Untagging is the
 * widest operation: it clears the record, tells the tag utilities and resets the item's locks and
 * host state.
 */
#include "LxItemSuiteLayoutCSB.h"

#include "content/COvLxXMLGenerator.h"
#include "ITernContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/KdPageItem.h"
#include "document/LxDocument.h"
#include "document/OvKdItemData.h"
#include "TernClientConfig.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "document/TernStoryLookup.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "model/ItemFlags.h"
#include "model/Layout.h"
#include "output/Place.h"
#include "OvUTF8Conv.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(LxItemSuiteLayoutCSB, ILxItemSuite, tern::kLxItemSuiteLayoutCSBImpl);

namespace {

// The host state every untagged item carries.
constexpr int32_t kUntaggedItemState = 11445;
// Covers the low 14 bits, up to 16383, so the state value 11445 fits inside it.
constexpr int32_t kUntaggedItemStateMask = 0x3FFF;

// Runs `body`; an exception is logged and `fallback` answered.
template <class R, class F>
R ItemCsbGuard(const char* what, R fallback, F&& body)
{
    // The result type comes from the fallback, so each body must return something that converts to
    // it; bodies that only act return 0.
    try {
        return body();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Item suite " << what << L": " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Item suite " << what << L": unknown error";
    }
    return fallback;
}

// Looks at the front document, not at the document of the selected items. Without a session or a
// front document the answer is false.
bool ItemCsbFrontIsKind3()
{
    host::Session* session = host::Session::Get();
    const host::UIDRef front = session ? session->GetFrontDocument() : host::UIDRef();
    return !front.IsNull() && LxDocument(front).GetKind() == 3;
}

template <class I>
host::InterfacePtr<I> ItemCsbWorkspace()
{
    return host::InterfacePtr<I>(host::Session::CurrentWorkspace());
}

} // namespace

host::UIDList LxItemSuiteLayoutCSB::Selected() const
{
    // The layout target is queried from the same boss as this suite. Without one the list is empty
    // and has no database.
    host::InterfacePtr<host::ILayoutTarget> target(static_cast<const host::IPMUnknown*>(this), host::IID_ILAYOUTTARGET);
    return target ? target->GetItems() : host::UIDList();
}

void LxItemSuiteLayoutCSB::GetSelectedItems(host::UIDList& out)
{
    ItemCsbGuard("GetSelectedItems", 0, [&] {
        const host::UIDList items = Selected();
        // Ids mean something only within their database. A list without one adopts the
        // selection's; a list bound to another document is left as it is. Ids are appended without
        // a check for duplicates.
        if (!out.GetDataBase())
            out.SetDataBase(items.GetDataBase());
        if (out.GetDataBase() == items.GetDataBase())
            for (host::UID uid : items)
                out.push_back(uid);
        return 0;
    });
}

void LxItemSuiteLayoutCSB::CheckSelectedFlag(bool& ok)
{
    ItemCsbGuard("CheckSelectedFlag", 0, [&] {
        const host::UIDList items = Selected();
        // The flag can only go from true to false. The walk ends at the first item with flag 6
        // set, and a caller that passes false causes no record to be read.
        for (size_t i = items.size(); i-- > 0 && ok;)
            if (OvKdItemData(items.GetRef(i)).GetFlag6())
                ok = false;
        return 0;
    });
}

bool LxItemSuiteLayoutCSB::IsPairSelected()
{
    return ItemCsbGuard("IsPairSelected", false, [&] { return ItemCsbFrontIsKind3() && Selected().size() == 2; });
}

bool LxItemSuiteLayoutCSB::HasSelectedValue()
{
    return ItemCsbGuard("HasSelectedValue", false, [&] {
        if (!ItemCsbFrontIsKind3())
            return false;
        const host::UIDList items = Selected();
        // One item with a non-zero value is enough; the rest are not read.
        for (size_t i = 0; i < items.size(); ++i)
            if (OvKdItemData(items.GetRef(i)).GetValue16() != 0)
                return true;
        return false;
    });
}

bool LxItemSuiteLayoutCSB::IsSingleWithoutTagIndex()
{
    return ItemCsbGuard("IsSingleWithoutTagIndex", false, [&] {
        const host::UIDList items = Selected();
        // A tag index of 0 counts as having none. Unlike the two checks above, this one does not
        // depend on the kind of the front document.
        return items.size() == 1 && OvKdItemData(items.GetRef(0)).GetTagIndex() == 0;
    });
}

int32_t LxItemSuiteLayoutCSB::SetTag(LxTagCajaInfo& info)
{
    return ItemCsbGuard("SetTag", int32_t(1), [&] {
        const host::UIDList items = Selected();
        // With no item or several selected nothing is written, and the answer is 1 in either case.
        if (items.size() == 1) {
            OvKdItemData record(items.GetRef(0));
            record.SetTagObjectType(info.GetObjectType());
            record.SetTagObjectId(info.GetObjectId());
            record.SetTagIndex(info.GetIndex());
            record.SetTagName(info.GetName());
        }
        return int32_t(1);
    });
}

void LxItemSuiteLayoutCSB::GetTag(LxTagCajaInfo& info)
{
    ItemCsbGuard("GetTag", 0, [&] {
        const host::UIDList items = Selected();
        // The caller's info keeps its content unless exactly one item is selected.
        if (items.size() != 1)
            return 0;
        const OvKdItemData record(items.GetRef(0));
        info.SetObjectType(record.GetTagObjectType());
        info.SetObjectId(record.GetTagObjectId());
        info.SetIndex(record.GetTagIndex());
        info.SetName(record.GetTagName());
        return 0;
    });
}

int32_t LxItemSuiteLayoutCSB::ExportGraphic(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                            int32_t mode, LxTagCajaInfo& info)
{
    return ItemCsbGuard("ExportGraphic", int32_t(1), [&] {
        const host::UIDList items = Selected();
        // Answers 1 when nothing was written and 0 after the graphic was handed to the generator.
        if (items.size() != 1 || !document || !parent)
            return int32_t(1);
        const host::UIDRef item = items.GetRef(0);
        COvLxXMLGenerator generator(document);
        // The document id comes from the document that holds the item, and the tag's type and id
        // come from info, not from the item's record.
        generator.WriteGraphic(item, parent, LxDocument(KdPageItem(item).GetDocumentRef()).GetDocumentId(),
                               info.GetObjectType(), info.GetObjectId(), mode != 0);
        return int32_t(0);
    });
}

int32_t LxItemSuiteLayoutCSB::UntagItem(const host::UIDRef& item)
{
    return ItemCsbGuard("UntagItem", int32_t(0), [&] {
        // A null reference or an item that no longer exists in its database is accepted quietly,
        // with the same 0 as a completed untagging.
        if (item.IsNull() || !item.db->Get<host::PageItem>(item.uid))
            return int32_t(0);
        int32_t type = 0, id = 0, index = 0;
        {
            OvKdItemData record(item);
            // The content file is identified by the tag type, tag id and preview name, so it has
            // to be removed before those fields are cleared below.
            if (auto contents = ItemCsbWorkspace<ITernContentManager>())
                contents->RemoveContentFile(record.GetTagObjectType(), record.GetTagObjectId(), record.GetPreviewName());
            // Kept outside the block because the record holds zeros by the time the tag utilities
            // are told.
            type = record.GetTagObjectType();
            id = record.GetTagObjectId();
            index = record.GetTagIndex();
            record.SetTagObjectType(0);
            record.SetTagObjectId(0);
            record.SetTagIndex(0);
            record.SetPreviewPending(false);
            record.SetPreviewName(L"");
            record.SetHasPreview(false);
            record.SetTagName(L"");
            record.SetEiId(0);
            record.SetEiType(0);
        }
        if (auto tags = ItemCsbWorkspace<ITernTagUtils>())
            tags->NodeChanged(type, id, index);
        KdPageItem page(item);
        page.SetPositionLocked(false);
        page.SetLocked(false);
        // The state is added only when the test does not find it already. A failure is just
        // logged, since the record has been cleared by then, and the answer stays 0.
        if (!host::ItemFlags::Test(item, kUntaggedItemState, kUntaggedItemStateMask))
            if (host::ItemFlags::Add(host::UIDList(item), kUntaggedItemState, 1) != host::kSuccess)
                BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << L"Item suite UntagItem: item state not set";
        return int32_t(0);
    });
}

int32_t LxItemSuiteLayoutCSB::UntagSelection()
{
    return ItemCsbGuard("UntagSelection", int32_t(1), [&] {
        const host::UIDList items = Selected();
        // Here 1 means that the selection was not a single item. UntagItem has its own guard, so
        // an exception inside it arrives here as 0.
        return items.size() == 1 ? UntagItem(items.GetRef(0)) : int32_t(1);
    });
}

bool LxItemSuiteLayoutCSB::IsSelectionEmpty()
{
    return ItemCsbGuard("IsSelectionEmpty", true, [&] { return Selected().empty(); });
}

void LxItemSuiteLayoutCSB::GetSelectedStories(host::UIDList& out)
{
    ItemCsbGuard("GetSelectedStories", 0, [&] {
        const host::UIDList items = Selected();
        for (size_t i = items.size(); i-- > 0;) {
            if (!KdPageItem(items.GetRef(i)).IsTextFrame())
                continue;
            // Threaded frames share a story, so selecting two frames of one thread must add it
            // only once; the Contains test below sees to that.
            const host::UIDRef story = TernGetStoryOfFrame(items.GetRef(i));
            if (story.IsNull())
                continue;
            // The first story found decides the database of an empty list, and stories from any
            // other database are then left out.
            if (out.empty())
                out.SetDataBase(story.db);
            if (out.GetDataBase() == story.db && !out.Contains(story.uid))
                out.push_back(story.uid);
        }
        return 0;
    });
}

void LxItemSuiteLayoutCSB::ReimportSelectedImages()
{
    ItemCsbGuard("ReimportSelectedImages", 0, [&] {
        const TernClientConfig& config = TernClientConfig::Instance();
        // Both the switch and a non-empty path are required. The path is only tested here and not
        // used for the update itself.
        if (!config.GetReimportImages() || config.GetReimportPath().empty())
            return 0;
        const host::UIDList items = Selected();
        for (size_t i = items.size(); i-- > 0;) {
            const auto* frame = items.GetDataBase()->Get<host::PageItem>(items[i]);
            // The links are read from the frame's first child, so a frame without content has
            // nothing to update.
            if (!frame || frame->ChildCount() == 0)
                continue;
            for (host::UID link : host::Links::LinksOf(items.GetDataBase(), frame->ChildUID(0)))
                if (host::Links::Update(host::UIDRef(items.GetDataBase(), link)) != host::kSuccess)
                    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
                        << L"Item suite: a selected image was not reimported";
        }
        return 0;
    });
}

// The records are read afresh by every call: nothing is kept to refresh.
void LxItemSuiteLayoutCSB::ItemChanged(const host::UIDRef&) {}

/*
 * Takes each spread through fixed steps, driven by ProcessSpread: collect the typed frames, secure
 * the EI and its content, clear what an earlier run left, then tag the items cell by cell. The
 * steps hand data on through members: mItems shrinks as cells take their entries, mLayer is the
 * current spread's layer and mContent its content, so a step called alone depends on what the
 * earlier ones set. An exception ends only the spread it occurs in, and an item that cannot get a
 * usable node is counted and passed over.
 */
#include "TernAutotagEngine.h"
#include "TernProtocol.h"

#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentRef.h"
#include "ITernContentManager.h"
#include "SCMasterDataCommands.h"
#include "TernContentPalette.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegion.h"
#include "annotations/TernAutotagRegionShape.h"
#include "annotations/TernAutotagShape.h"
#include "content/COvLxXMLGenerator.h"
#include "document/ILxItemSuite.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/TernItemHelpers.h"
#include "document/TernStoryLookup.h"
#include "document/TernTextRuns.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextModel.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <locale>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace {


template <class T>
host::InterfacePtr<T> EngineWorkspace()
{
    return host::InterfacePtr<T>(host::Session::CurrentWorkspace());
}

// Characters outside ASCII become '?', which StringToInt then refuses; a missing attribute gives
// an empty string, which it refuses too.
std::string NarrowAttr(const xercesc::DOMElement* element, const char16_t* name)
{
    std::string out;
    for (const char16_t* c = element->getAttribute(name); c && *c; ++c)
        out += *c < 128 ? static_cast<char>(*c) : '?';
    return out;
}

// A frame in the host's sense: a page item that is neither a group nor content placed
// in a frame.
bool IsFrame(const host::PageItem* item) { return item && !item->IsGroup() && !item->IsPlacedContent(); }

} // namespace

TernAutotagEngine::TernAutotagEngine(const host::UIDRef& document) : mDocument(document), mDb(document.db)
{
    mDocumentId = LxDocument(document).GetDocumentId();
}

TernAutotagEngine::~TernAutotagEngine()
{
    ReleaseContent();
    mTypes.clear();
}

void TernAutotagEngine::ReleaseContent()
{
    if (mContent)
        mContent->Release();
    mContent = nullptr;
}

// "12 " gives 12, while " 12" fails because leading blanks are not skipped, and "12.5" because
// ".5" is left over.
int32_t TernAutotagEngine::StringToInt(const std::string& text, const char* localeName)
{
    std::istringstream in(text);
    in.imbue(std::locale(localeName));
    int32_t value = 0;
    in >> std::noskipws >> value;
    if (in.fail())
        throw std::bad_cast();
    in >> std::ws;
    // Only the end flag is tested: after "12" the number read has already reached the end, and
    // skipping blanks from there may set the fail flag although the text is good.
    if (!in.eof())
        throw std::bad_cast();
    return value;
}

void TernAutotagEngine::RunOnDocument(const host::UIDRef& document)
{
    if (document.IsNull())
        return;
    TernAutotagEngine engine(document);
    engine.Run();
}

void TernAutotagEngine::Run()
{
    try {
        // Emptied first, so a failed call leaves no types from an earlier run. The spreads are
        // still processed, but TagItem then skips each item as unknown.
        mTypes.clear();
        SCGetAutotagTypes command;
        TernServerCall call;
        if (call.Execute(command, nullptr, ShowErrors::Yes))
            for (int i = 0; i < command.GetRecordCount(); ++i) {
                SDAutotagType type;
                if (command.GetRecord(i, type))
                    mTypes[type.GetAutotagTypeId()] = type.GetString(2);
            }
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Autotag: the types could not be read: " << Utf8ToWide(e.what());
    }
    host::Document* document = mDb ? host::GetDocument(mDb) : nullptr;
    if (!document)
        return;
    const std::vector<host::UID> spreads = document->Spreads();
    for (host::UID spread : spreads) {
        try {
            ProcessSpread(spread);
        } catch (const std::exception& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"Autotag: spread " << spread << L" failed: " << Utf8ToWide(e.what());
        } catch (...) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Autotag: spread " << spread << L" failed";
        }
    }
    // An exception can leave entries behind, and the layer is only borrowed from its spread, so
    // neither is kept past the run.
    mItems.clear();
    mPreviousItems.clear();
    mLayer = nullptr;
}

void TernAutotagEngine::ProcessSpread(host::UID spread)
{
    host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(mDb, spread));
    mLayer = data ? data->GetLayer() : nullptr;
    if (!mLayer)
        return;
    std::vector<TernAutotagShape*> shapes;
    mLayer->GetShapes(shapes);
    // Collection comes before EnsureAutotagEi, which creates an EI only when there are items and
    // passes them along.
    CollectItems(spread, 0);
    EnsureAutotagEi();
    const uint32_t eiId = mLayer->GetEiId();
    if (eiId == 0) {
        mItems.clear();
        return;
    }
    // Must run before the items are given the EI: it finds earlier frames by that EI and resets
    // theirs to 0, so in the opposite order it would strip the items just marked. It also runs
    // when no typed item remains, so old tags and nodes still go.
    ClearPreviousTags(spread);
    if (!mItems.empty()) {
        host::UIDList list(mDb);
        for (const Entry& entry : mItems)
            list.push_back(entry.item.GetUIDRef().GetUID());
        TernSetItemsAutotagEi(list, static_cast<int32_t>(eiId));
    }

    // Cells in order number, then cell index; cells that tie keep the regions' list order,
    // the spread's own regions before the master regions shown on it. Each cell is made
    // when its turn comes: a region's cells are never all held at once.
    std::vector<std::unique_ptr<TernAutotagShape>> masters;
    // The shapes made for the master regions are this function's to free; `masters` owns them and
    // outlives the bare pointers in `regions`.
    std::vector<TernAutotagShape*> masterShapes;
    mLayer->RegionsOfSpread(masterShapes);
    for (TernAutotagShape* shape : masterShapes)
        masters.emplace_back(shape);
    std::vector<TernAutotagRegionShape*> regions;
    auto addRegion = [&](TernAutotagShape* shape) {
        if (shape->GetKind() == TernAutotagShape::kRegion)
            regions.push_back(static_cast<TernAutotagRegionShape*>(shape));
    };
    for (TernAutotagShape* shape : shapes)
        addRegion(shape);
    for (const auto& shape : masters)
        addRegion(shape.get());
    std::stable_sort(regions.begin(), regions.end(), [](const TernAutotagRegionShape* a, const TernAutotagRegionShape* b) {
        return a->GetOrder() < b->GetOrder();
    });

    std::vector<Entry> inCell;
    // Each pass handles one group of equal order. With regions A (order 1, 2 cells), B (order 1, 3
    // cells) and C (order 2, 1 cell), the first pass stops at C with cellsInOrder 3 and visits A0,
    // B0, A1, B1, B2; the second visits C0. The loops end early once no items are left.
    for (size_t first = 0; first < regions.size() && !mItems.empty();) {
        size_t end = first;
        uint32_t cellsInOrder = 0;
        for (; end < regions.size() && regions[end]->GetOrder() == regions[first]->GetOrder(); ++end)
            cellsInOrder = std::max(cellsInOrder, regions[end]->GetCellCount());
        for (uint32_t index = 0; index < cellsInOrder && !mItems.empty(); ++index) {
            for (size_t r = first; r < end && !mItems.empty(); ++r) {
                if (index >= regions[r]->GetCellCount())
                    continue;
                const TernAutotagRegion cell(regions[r], index, regions[r]->IsVertical());
                // The entries are moved out of mItems, so an item lying in overlapping cells goes
                // to the first cell visited and to no other.
                inCell.clear();
                TakeEntriesOfCell(cell, inCell);
                // Columns read top to bottom, rows left to right; ties keep collection order.
                if (cell.IsVertical())
                    std::stable_sort(inCell.begin(), inCell.end(),
                                     [](const Entry& a, const Entry& b) { return a.top < b.top; });
                else
                    std::stable_sort(inCell.begin(), inCell.end(),
                                     [](const Entry& a, const Entry& b) { return a.left < b.left; });
                for (const Entry& entry : inCell)
                    TagItem(entry.item);
            }
        }
        first = end;
    }
    for (const Entry& entry : mItems)
        TagItem(entry.item);
    mItems.clear();

    if (mContent)
        if (TernContentPalette* palette = TernContentPalette::GetInstance())
            static_cast<void>(palette->ContentCopied(mContent));
}

void TernAutotagEngine::TakeEntriesOfCell(const TernAutotagRegion& cell, std::vector<Entry>& out)
{
    const double x = cell.GetX(), y = cell.GetY(), right = x + cell.GetWidth(), bottom = y + cell.GetHeight();
    // Both edges count as inside, so neighbouring cells share their border: with cells from 0 to
    // 100 and from 100 to 200, an item at left 100 goes to whichever is visited first. An entry's
    // width and height play no part.
    auto inside = [&](const Entry& e) { return x <= e.left && e.left <= right && y <= e.top && e.top <= bottom; };
    // The negated test puts the entries to keep in front and the taken ones at the tail, both in
    // their old order, so the tail can be moved out and erased in one piece.
    auto kept = std::stable_partition(mItems.begin(), mItems.end(), [&](const Entry& e) { return !inside(e); });
    std::move(kept, mItems.end(), std::back_inserter(out));
    mItems.erase(kept, mItems.end());
}

void TernAutotagEngine::CollectItems(host::UID spread, int32_t mode)
{
    // Mode 1 leaves mItems alone, because ProcessSpread still needs them after ClearPreviousTags
    // has collected.
    if (mode == 0)
        mItems.clear();
    // Reset for each collection; otherwise the second walk over a spread would take its stories
    // for visited and miss the items anchored in them.
    mWalkedStories.clear();
    if (mDb)
        Walk(spread, mode);
}

void TernAutotagEngine::Walk(host::UID node, int32_t mode)
{
    auto* object = mDb->Get<host::ModelObject>(node);
    if (!object)
        return;
    const std::vector<host::UID> children = object->Children();
    for (host::UID child : children) {
        auto* item = mDb->Get<host::PageItem>(child);
        // A group is entered but not collected itself, even if it carries an autotag id.
        if (item && item->IsGroup()) {
            Walk(child, mode);
            continue;
        }
        if (IsFrame(item))
            CollectFrame(child, mode);
        Walk(child, mode);
    }
}

void TernAutotagEngine::CollectFrame(host::UID frame, int32_t mode)
{
    const LxPageItem item(host::UIDRef(mDb, frame));
    if (mode == 0) {
        if (item.GetAutotagId() > 0) {
            const host::PMRect bounds = item.GetSpreadBounds();
            mItems.push_back({item, bounds.left, bounds.top, bounds.Width(), bounds.Height()});
        }
    } else if (mLayer && mLayer->GetEiId() != 0 &&
               item.GetEiId() == static_cast<int32_t>(mLayer->GetEiId())) {
        // The condition rules out an EI of 0, since frames reset by ClearPreviousTags carry 0 and
        // would otherwise match a layer without an EI.
        mPreviousItems.push_back(item);
    }
    // Reached whether or not the frame itself was collected: an untyped text frame can still hold
    // typed items in its story.
    if (!item.IsTextFrame())
        return;
    const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
    if (story.IsNull())
        return;
    host::Story* s = TernGetStory(story);
    if (!s || !mWalkedStories.insert(story.GetUID()).second)
        return; // a threaded story is walked once
    // The items the story's text owns (inline and anchored), each taken like a child.
    for (const auto& [at, owned] : s->OwnedItemsIn(0, s->Length())) {
        auto* anchored = mDb->Get<host::PageItem>(owned.uid);
        if (!anchored)
            continue; // a table: its cells are text of the story
        if (anchored->IsGroup()) {
            Walk(owned.uid, mode);
            continue;
        }
        if (IsFrame(anchored))
            CollectFrame(owned.uid, mode);
        Walk(owned.uid, mode);
    }
}

void TernAutotagEngine::EnsureAutotagEi()
{
    if (!mLayer)
        return;
    // Drops the previous spread's content, so that a failed lookup cannot leave items being
    // written into another spread's EI.
    ReleaseContent();
    host::InterfacePtr<ITernContentManager> contents = EngineWorkspace<ITernContentManager>();
    if (const uint32_t eiId = mLayer->GetEiId(); eiId != 0 && contents)
        mContent = contents->GetContent(kObjEi, static_cast<int32_t>(eiId), true, false);
    // The layer's EI is kept while its content can be had; a new one only replaces an EI
    // that is missing or whose content the server no longer gives.
    if (mContent || mItems.empty())
        return;
    host::UIDList list(mDb);
    for (const Entry& entry : mItems)
        list.push_back(entry.item.GetUIDRef().GetUID());
    int32_t newId = 0, second = 0;
    // On failure the layer keeps the ids it had and mContent stays null, which makes TagItem skip
    // each item.
    if (!TernCreateAutotagEi(mDocument, list, newId, second))
        return;
    ++mStats.eisCreated;
    mLayer->SetEiIds(static_cast<uint32_t>(newId), static_cast<uint32_t>(second));
    // A failed save does not end the run: the ids stay in the layer in memory, and tagging goes on
    // with them.
    if (!mLayer->SaveToBlackBox())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Autotag: the layer of EI " << newId << L" was not saved";
    if (contents)
        mContent = contents->GetContent(kObjEi, newId, true, false);
}

void TernAutotagEngine::ClearPreviousTags(host::UID spread)
{
    mPreviousItems.clear();
    CollectItems(spread, 1);
    host::InterfacePtr<ITernTagUtils> tags = EngineWorkspace<ITernTagUtils>();
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    // Null without a selection or when it offers no such suite; the item fields further down are
    // reset directly in either case.
    host::InterfacePtr<ILxItemSuite> suite =
        selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
    for (LxPageItem& item : mPreviousItems) {
        if (item.IsTextFrame()) {
            if (tags)
                static_cast<void>(tags->RemoveStoryTags(item.GetUIDRef())); // 0: the story had none
        } else if (item.IsGraphicFrame()) {
            if (suite)
                static_cast<void>(suite->UntagItem(item.GetUIDRef())); // tells the tag listeners
            item.SetTagObjectType(0);
            item.SetTagObjectId(0);
            item.SetTagIndex(0);
            item.SetTagName(L"");
        }
        item.SetEiId(0);
        item.SetEiType(0);
        item.SetPreviewName(L"");
    }
    mPreviousItems.clear();
    xercesc::DOMDocument* dom = mContent ? mContent->GetDocument() : nullptr;
    xercesc::DOMElement* root = dom ? dom->getDocumentElement() : nullptr;
    if (!root)
        return;
    // Xerces hands a removed node back to the caller, so it is released here. Asking for the first
    // child each time stays valid while the list shrinks.
    while (xercesc::DOMNode* child = root->getFirstChild())
        root->removeChild(child)->release();
    mContent->AddDocumentId(mDocumentId);
    mContent->SetModified(true);
}

void TernAutotagEngine::TagItem(const LxPageItem& constItem)
{
    LxPageItem item(constItem);
    const int32_t type = item.GetAutotagId();
    const auto name = mTypes.find(type);
    // The type is looked up before the node is made, because its name becomes the node's element
    // name.
    if (!mContent || name == mTypes.end()) {
        ++mStats.itemsSkipped;
        return;
    }
    xercesc::DOMElement* node = mContent->CreateChildNode(name->second);
    if (!node) {
        ++mStats.itemsSkipped;
        return;
    }
    int32_t nodeId = 0;
    try {
        // The id links page and content: the data tag of a text frame or the tag index of a
        // graphic frame carries it, so a node without a numeric id cannot be tied to its item.
        nodeId = StringToInt(NarrowAttr(node, u"nodeid"), "C");
    } catch (const std::bad_cast&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Autotag: item " << item.GetUIDRef().GetUID() << L" skipped, its node id is not a number";
        ++mStats.itemsSkipped;
        return;
    }
    ++mStats.nodesWritten;
    mContent->AddDocumentId(mDocumentId);
    // The tags carry this original id, while the frames themselves were given the layer's EI id in
    // ProcessSpread.
    const int32_t eiOriginal =
        LxDocument::FindEiOriginalId(static_cast<int32_t>(mLayer ? mLayer->GetEiId() : 0), tern::doc::kPages);

    if (item.IsTextFrame()) {
        const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
        host::Story* s = TernGetStory(story);
        // The text without the story's closing end character, which is no editable text.
        const int32_t text = s ? s->PrimaryLength() - 1 : 0;
        // A primary length of 11 leaves 10 characters to tag and write; a length of 1 leaves 0 and
        // returns here, as does a story that was not found.
        if (text <= 0)
            return; // an empty story keeps an empty node
        host::InterfacePtr<ITernTagUtils> tags = EngineWorkspace<ITernTagUtils>();
        if (tags) {
            const host::PlugInAttr attr = tags->CreateDataTagAttr(name->second, nodeId, kObjEi, eiOriginal);
            int32_t start = 0;
            if (tags->ApplyTagAttr(story, start, text, attr) != 0)
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                    << L"Autotag: the tag of node " << nodeId << L" was not applied";
        }
        // Reached even when the tag was not applied, so the node still receives the text.
        COvLxXMLGenerator writer(mContent->GetDocument());
        writer.WriteTextRange(story, 0, text, node, kObjEi, eiOriginal);
        return;
    }
    if (item.IsGraphicFrame()) {
        COvLxXMLGenerator writer(mContent->GetDocument());
        static_cast<void>(writer.WriteGraphic(item.GetUIDRef(), node, mDocumentId, mContent->GetObjectType(),
                                              mContent->GetObjectId(), true));
        // These four fields point the frame back at its node; ClearPreviousTags resets the same
        // four on a later run.
        item.SetTagObjectType(kObjEi);
        item.SetTagObjectId(eiOriginal);
        item.SetTagIndex(nodeId);
        item.SetTagName(name->second);
    }
}

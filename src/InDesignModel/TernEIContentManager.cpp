/*
 * Replaces the content of EIs in a document while keeping their frames and stories, copies content
 * from one EI to another and reports overset text. An update maps old node ids to new ones,
 * empties the tagged text and notes in mPlaced where each surviving node belongs; ApplyContent
 * then walks the new DOM and fills these places, or looks for an anchor when a node has none.
 * UpdateEi and PlaceEis share this working state, which is reset for each EI, so the steps must
 * keep their order: reset, map, replace, empty, fill, and the removal of unused inlines last.
 */
#include "TernEIContentManager.h"
#include "TernProtocol.h"
#include "TernIDs.h"

#include "content/COvLxTagIterator.h"
#include "ContentManager/LxContentNodeFilterByPI.h"
#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentRef.h"
#include "ITernContentManager.h"
#include "document/ITernModelUtils.h"
#include "content/LxContentUpdater.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "OvLocaleNumbers.h"
#include "OvTranslate.h"
#include "OvUCSConv.h"
#include "SCCoreCommands.h"
#include "TernContentUpdater.h"
#include "TernContentValueFields.h"
#include "document/TernDBObserverLocker.h"
#include "TernEiItems.h"
#include "TernEiType.h"
#include "TernErrorCode.h"
#include "TernImplementationFactory.h"
#include "document/TernItemHelpers.h"
#include "TernLog/TernLog.h"
#include "document/TernRetag.h"
#include "document/TernStoryLookup.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeIterator.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <algorithm>
#include <optional>

TERN_REGISTER_IMPLEMENTATION(TernEIContentManager, ITernEIContentManager, tern::kTernEIContentManagerImpl);

namespace eicontent {

const wchar_t* const kInsPointTarget = L"TernINSPOINT";

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

std::wstring Wide(const XMLCh* text)
{
    return text ? std::wstring(OvUCSConv(text).GetWChar()) : std::wstring();
}

// An element without the attribute does not match, not even for an empty value; getAttribute alone
// could not tell the two apart.
bool HasAttributeValue(const DOMElement* element, const char* name, const wchar_t* value)
{
    const OvUCSConv key(name);
    return element->hasAttribute(key.GetXMLCh()) && Wide(element->getAttribute(key.GetXMLCh())) == value;
}

bool NameIs(const DOMNode* node, const std::wstring& name)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE && Wide(node->getNodeName()) == name;
}

// A child text node, or a GRAPHIC child that is not an assembly.
bool HasContent(const DOMElement* element)
{
    // Looks at direct children only. A text node of nothing but white space counts as content as
    // well.
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::TEXT_NODE)
            return true;
        if (NameIs(child, L"GRAPHIC") &&
            !HasAttributeValue(static_cast<const DOMElement*>(child), "isassembly", L"true"))
            return true;
    }
    return false;
}

host::Story* EiStoryOf(const host::UIDRef& story)
{
    return story.db ? story.db->Get<host::Story>(story.uid) : nullptr;
}

LxDocument OpenDocument(int32_t documentId)
{
    return LxDocument::ByDocumentId(documentId, tern::doc::kPages);
}

ITernContentManager* Contents()
{
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    return contents.get(); // the workspace keeps it alive
}


// Sets one of the model utilities' flags and restores the value it found on every exit.
class ModelFlagScope {
public:
    using Setter = void (ITernModelUtils::*)(bool);
    using Getter = bool (ITernModelUtils::*)() const;
    // The flag is read before it is raised, so scopes can be nested: an inner one finds true and
    // puts true back, and the outermost one restores the first value. Without model utilities the
    // scope does nothing.
    ModelFlagScope(Setter set, Getter get) : mSet(set)
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (mUtils) {
            mWas = (mUtils.get()->*get)();
            (mUtils.get()->*set)(true);
        }
    }
    ~ModelFlagScope()
    {
        if (mUtils)
            (mUtils.get()->*mSet)(mWas);
    }
    ModelFlagScope(const ModelFlagScope&) = delete;
    ModelFlagScope& operator=(const ModelFlagScope&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
    Setter mSet;
    bool mWas = false;
};

// An insertion point's data "1:<id>[:...]" gives the embedded EI's id.
bool ReadInsPoint(const DOMNode* instruction, int32_t& eiId)
{
    eiId = TernContentValueFields::ParseInsPointId(
        Wide(static_cast<const xercesc::DOMProcessingInstruction*>(instruction)->getData()));
    // Id 0 means that no usable id was found; both callers then pass over the instruction and
    // leave it in the DOM.
    return eiId != 0;
}

// A strict decimal int32.
bool ParseDecimal(const std::wstring& text, int32_t& out)
{
    try {
        // The assignment comes after the call that may throw, so `out` keeps its old value when
        // the text is rejected.
        out = ParseIntStrict(text, "C");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The "TernINSPOINT" instructions of the DOM in document order.
std::vector<DOMNode*> InsPoints(DOMDocument* dom)
{
    std::vector<DOMNode*> out;
    if (!dom || !dom->getDocumentElement())
        return out;
    LxContentNodeFilterByPI filter(kInsPointTarget);
    xercesc::DOMNodeIterator* it = dom->createNodeIterator(dom->getDocumentElement(),
                                                           xercesc::DOMNodeFilter::SHOW_PROCESSING_INSTRUCTION,
                                                           &filter, false);
    for (DOMNode* node = it->nextNode(); node; node = it->nextNode())
        out.push_back(node);
    // The nodes are already in the vector and the iterator is released before anyone changes the
    // DOM, so callers may edit or remove what they get.
    it->release();
    return out;
}

} // namespace eicontent

using namespace eicontent;

TernEIContentManager::TernEIContentManager(host::HostObject* boss) : CPMUnknown(boss) {}

TernEIContentManager::~TernEIContentManager() = default;

void TernEIContentManager::SetContext(bool fromPackage, const std::wstring& packagePath,
                                      const std::wstring& previewFolder)
{
    // These values outlast ResetWorkingState and are read in ApplyContent for packages, so they
    // have to be set before the update that needs them.
    mFromPackage = fromPackage;
    mPackagePath = packagePath;
    mPreviewFolder = previewFolder;
}

void TernEIContentManager::ItemCreated(const host::UIDRef& item, int32_t nodeId)
{
    if (nodeId == 0)
        return;
    // The map comes before the index, because FindAnchor turns an anchor's node id back into a
    // placement through mPlaced. If the index is not built yet, nothing is lost: Build asks
    // mPlaced itself.
    mPlaced[nodeId] = Placement{item, host::kInvalidUID, false};
    if (mAnchors.IsBuilt())
        mAnchors.Placed(nodeId);
}

LxXMLContent* TernEIContentManager::GetEiContent(int32_t eiId)
{
    ITernContentManager* contents = Contents();
    // The caller gets a reference to give back, through LxXMLContentRef or a call of Release. Null
    // when the workspace has no content manager.
    return contents ? contents->GetContent(kObjEi, eiId, true, false) : nullptr;
}

void TernEIContentManager::FilterNodes(int32_t eiId, const std::set<int32_t>& nodeIds)
{
    LxXMLContentRef content(GetEiContent(eiId));
    if (content)
        content->RemoveNodes(nodeIds);
}

void TernEIContentManager::ResetWorkingState(int32_t eiId, int32_t documentType)
{
    // The anchor index is not cleared here but at the start of ApplyContent, after mPlaced has
    // been filled for the new EI.
    mEiId = eiId;
    mDocumentType = documentType;
    mPlaced.clear();
    mDuplicateGeometry.clear();
    mMatched.clear();
    mCleanup.clear();
}

// ---- the update of one EI

bool TernEIContentManager::UpdateEi(int32_t documentId, xercesc::DOMDocument* content, int32_t documentType,
                                    int32_t eiId, int32_t eiRecordValue)
{
    TernDBObserverLocker locker;
    LxXMLContent* fresh = new LxXMLContent(kObjEi, eiId, eiRecordValue);
    fresh->SetDocument(content);
    LxXMLContentRef freshRef(fresh);
    LxDocument document = OpenDocument(documentId);
    if (!document.IsValid())
        return false;
    LxXMLContentRef current(GetEiContent(eiId));
    if (!current)
        return false;
    // Before anything changes: a locked EI leaves document and cache as they were.
    CheckContentLock(document, eiId);

    ResetWorkingState(eiId, documentType);
    std::map<int32_t, int32_t> idMap;
    // Has to run before ReplaceContent, as it compares the old nodes with the new. If old node 14
    // lives on as node 31, the map holds 14 -> 31: tags in the document still say 14, while
    // placements are kept under 31.
    current->MapNodeIds(*fresh, idMap);
    for (const auto& entry : idMap)
        mMatched.insert(entry.first);
    current->ReplaceContent(*fresh);
    // With false, frames whose node has vanished stay in the document; PlaceEis passes true and
    // has them deleted.
    UpdateEiFromXML(document, eiId, *current.get(), idMap, false);
    ApplyContent(document, *current.get());
    RemoveUnusedInlines();
    return true;
}

void TernEIContentManager::CheckContentLock(const LxDocument& document, int32_t eiId)
{
    // A single locked item is enough to throw.
    std::vector<LxPageItem> items;
    document.GetPageItemsOfEis({eiId}, items, true, true);
    for (const LxPageItem& item : items)
        if (item.IsContentLocked())
            BOOST_THROW_EXCEPTION(OvException(Translate(L"Content locked")));
}

void TernEIContentManager::UpdateEiFromXML(LxDocument& document, int32_t eiId, LxXMLContent& content,
                                           const std::map<int32_t, int32_t>& idMap, bool deleteMissingItems)
{
    std::vector<LxPageItem> items;
    document.GetPageItemsOfEis({eiId}, items, true, true);
    // The locks of all items are tested in a loop of their own, so the exception comes before the
    // first story is emptied or the first frame deleted.
    for (const LxPageItem& item : items)
        if (item.IsContentLocked())
            BOOST_THROW_EXCEPTION(OvException(Translate(L"Content locked")));

    // Threaded frames share one story; the set makes sure that it is emptied once, through the
    // first of its frames in the list.
    std::set<host::UID> storiesDone;
    for (const LxPageItem& item : items) {
        if (item.IsTextFrame()) {
            const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
            if (story.db && storiesDone.insert(story.uid).second)
                EmptyTaggedText(story, idMap);
            continue;
        }
        if (!item.IsGraphicFrame())
            continue;
        // The frame's tag still holds the old node id, so the lookup goes from tag index to new id
        // and from there to the node in the replaced content.
        const auto mapped = idMap.find(item.GetTagIndex());
        DOMElement* node = mapped == idMap.end() ? nullptr : content.FindNode(mapped->second);
        if (!node) {
            if (deleteMissingItems) {
                host::UIDList doomed(item.GetUIDRef());
                if (host::LayoutCmds::DeleteItems(doomed) != host::kSuccess)
                    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                        << "EI update: a frame of a vanished node was not deleted";
            }
            continue;
        }
        bool hasGraphic = false;
        for (DOMNode* child = node->getFirstChild(); child && !hasGraphic; child = child->getNextSibling())
            hasGraphic = NameIs(child, L"GRAPHIC");
        // A node without a direct GRAPHIC child gives the frame no placement, so the frame keeps
        // what it shows.
        if (!hasGraphic || LxContentNodeId(node) == 0)
            continue;
        // An inline frame is entered with an empty reference: its node counts as placed, but the
        // entry does not point to the frame.
        mPlaced[mapped->second] =
            Placement{item.IsInline() ? host::UIDRef() : item.GetUIDRef(), host::kInvalidUID, false};
    }
}

void TernEIContentManager::EmptyTaggedText(const host::UIDRef& storyRef, const std::map<int32_t, int32_t>& idMap)
{
    ModelFlagScope suppressed(&ITernModelUtils::SetTextProcessingSuppressed,
                              &ITernModelUtils::IsTextProcessingSuppressed);
    // Creates the entry even when no tag is found below, so the later cleanup steps visit this
    // story in any case.
    StoryCleanup& cleanup = mCleanup[storyRef.uid];
    cleanup.story = storyRef;
    int32_t position = 0;
    for (;;) {
        // Fetched anew in each round instead of being held across the edits.
        host::Story* story = EiStoryOf(storyRef);
        if (!story)
            return;
        // The walk restarts after every edit, since edits end a tag walk.
        COvLxTagIterator tags(host::TextRange(storyRef, position, story->PrimaryLength() - 1));
        if (!tags.Next())
            return;
        const host::RangeData range = tags.GetRange();
        const auto mapped = idMap.find(tags.GetNodeId());
        // The paragraph style is read while the text still stands, since the new content is
        // inserted with it later. Text of a node without a successor gets no placement but is
        // deleted all the same.
        if (mapped != idMap.end())
            mPlaced[mapped->second] = Placement{storyRef, story->ParaStyleAt(range.start), true};

        // Delete the range's text, keeping the anchors of its inline items.
        int32_t end = range.end;
        int32_t kept = 0;
        bool failed = false;
        const auto owned = story->OwnedItemsIn(range.start, range.Length());
        // Runs from the last inline to the first, so a deletion does not shift the anchors still
        // to come. For a range from 10 to 20 with an inline at 14, it deletes 15 to 19, then 10 to
        // 13; the anchor ends up at 10, kept is 1 and the walk goes on at 11.
        for (auto it = owned.rbegin(); it != owned.rend() && !failed; ++it) {
            // Owned items of other kinds are not spared; their characters go with the text around
            // them.
            if (it->second.cls != host::kInlineBoss)
                continue;
            const int32_t anchor = it->first;
            if (end > anchor + 1)
                failed = host::TextCmds::DeleteText(storyRef, anchor + 1, end - anchor - 1) != host::kSuccess;
            // The set goes to InsertContent along with the new content, and RemoveUnusedInlines
            // deletes the inlines still listed at the end.
            cleanup.inlines.insert(it->second.uid);
            end = anchor;
            ++kept;
        }
        if (!failed && end > range.start)
            failed = host::TextCmds::DeleteText(storyRef, range.start, end - range.start) != host::kSuccess;
        if (failed) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI update: tagged text was not deleted";
            // Going on could find the same undeleted range at the same position again and never
            // finish.
            return;
        }
        // Steps over the anchors that were kept; starting at the old position would meet them
        // again.
        position = range.start + kept;
    }
}

void TernEIContentManager::ApplyContent(LxDocument& document, LxXMLContent& content)
{
    host::HostObject* workspace = host::TextModel::GetWorkspace(document.GetUIDRef().db);
    // The package updater for packages; the layout client's updater for the other types.
    if (mDocumentType == tern::doc::kPackage) {
        auto updater = std::make_unique<TernContentUpdater>(workspace);
        updater->SetPackage(mFromPackage, mPackagePath, mPreviewFolder);
        mUpdater = std::move(updater);
    } else {
        mUpdater = std::make_unique<LxContentUpdater>(workspace);
    }
    // The index of the previous EI knows other elements and placements. FindAnchor builds a new
    // one when it is first needed.
    mAnchors.Clear();
    xercesc::DOMDocument* dom = content.GetDocument();
    if (!dom || !dom->getDocumentElement())
        return;
    mUpdater->AddListener(this);
    // A local object, so the listener is removed even when the walk throws. While it is
    // registered, ItemCreated can add placements that later nodes use as anchors.
    struct Unlisten {
        TernEIContentManager* self;
        ~Unlisten() { self->mUpdater->RemoveListener(self); }
    } unlisten{this};
    Walk(dom->getDocumentElement());
}

void TernEIContentManager::Walk(DOMElement* element)
{
    const std::wstring name = Wide(element->getNodeName());
    // These elements are content of the element above them, so neither they nor anything below
    // them is walked.
    if (name == L"GRAPHIC" || name == L"math")
        return;
    const int32_t nodeId = LxContentNodeId(element);
    const bool duplicating = HasAttributeValue(element, "duplicateGeom", L"true") && nodeId != 0 &&
                             mMatched.count(nodeId) == 0;
    // Opens a list of story copies for this subtree. Lists are stacked, so a nested element of
    // this kind works with its own, and the pop at the end drops it again.
    if (duplicating)
        mDuplicateGeometry.emplace_back();
    // An element is placed before its children and before later siblings, so what it creates can
    // already serve them as an anchor.
    if (HasContent(element))
        Place(element, nodeId);
    if ((HasAttributeValue(element, "nodeType", L"manual") || HasAttributeValue(element, "nodeType", L"external")) &&
        nodeId != 0 && mMatched.count(nodeId) != 0)
        mUpdater->UpdateContentNode(element, nodeId, kObjEi, mEiId);
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            Walk(static_cast<DOMElement*>(child));
    if (duplicating)
        mDuplicateGeometry.pop_back();
}

void TernEIContentManager::Place(DOMElement* element, int32_t nodeId)
{
    if (nodeId == 0)
        return;
    std::set<host::UID> none;
    const auto placed = mPlaced.find(nodeId);
    if (placed != mPlaced.end()) {
        // Taken by value: ItemCreated can write to mPlaced while the updater is at work, and the
        // entry might change under a reference.
        const Placement target = placed->second;
        if (target.isText) {
            auto cleanup = mCleanup.find(target.target.uid);
            mUpdater->InsertContent(element, target.target, target.paragraphStyle, nodeId, kObjEi, mEiId,
                                    cleanup != mCleanup.end() ? cleanup->second.inlines : none);
        } else {
            mUpdater->PlaceImage(target.target, element, nodeId, kObjEi, mEiId);
        }
        return;
    }
    const Placement* found = FindAnchor(element);
    // Without an anchor the element's content is not placed; Walk still goes on to its children.
    if (!found)
        return;
    const Placement anchor = *found;
    if (!anchor.isText) {
        // The anchor's frame keeps its own picture and the new node gets a copy of the frame. If
        // no copy is made, nothing is placed.
        const host::UIDRef copy = mUpdater->CopyItem(anchor.target);
        if (copy.db)
            mUpdater->PlaceImage(copy, element, nodeId, kObjEi, mEiId);
        return;
    }
    if (!mDuplicateGeometry.empty()) {
        CopyList& copies = mDuplicateGeometry.back();
        // Nodes anchored in the same story share one copy of it. If two nodes of this subtree have
        // their anchors in story 40, the first makes a copy, say story 55, and the second finds
        // the pair (40, 55) and writes to 55 too.
        auto pair = std::find_if(copies.begin(), copies.end(),
                                 [&](const auto& entry) { return entry.first == anchor.target; });
        host::UIDRef copy = pair != copies.end() ? pair->second : host::UIDRef();
        if (!copy.db) {
            copy = mUpdater->CopyStory(anchor.target);
            if (!copy.db)
                return;
            copies.emplace_back(anchor.target, copy);
        }
        // No inlines are passed here, because those collected in the cleanup belong to the
        // anchor's story and not to its copy.
        mUpdater->InsertContent(element, copy, anchor.paragraphStyle, nodeId, kObjEi, mEiId, none);
        return;
    }
    // Outside such a subtree the new text goes into the anchor's own story, in the anchor's
    // paragraph style.
    auto cleanup = mCleanup.find(anchor.target.uid);
    mUpdater->InsertContent(element, anchor.target, anchor.paragraphStyle, nodeId, kObjEi, mEiId,
                            cleanup != mCleanup.end() ? cleanup->second.inlines : none);
}

const TernEIContentManager::Placement* TernEIContentManager::FindAnchor(DOMElement* element)
{
    // Built late on purpose of the order of steps: by now mPlaced holds the surviving nodes and
    // the items created so far, and later ones reach the index through ItemCreated.
    if (!mAnchors.IsBuilt()) {
        DOMDocument* dom = element->getOwnerDocument();
        mAnchors.Build(dom ? dom->getDocumentElement() : nullptr,
                       [this](int32_t nodeId) { return mPlaced.count(nodeId) != 0; });
    }
    const DOMElement* anchor = mAnchors.Find(element);
    const int32_t id = anchor ? LxContentNodeId(anchor) : 0;
    const auto it = id != 0 ? mPlaced.find(id) : mPlaced.end();
    // Points into mPlaced, so the caller has to copy the placement before it changes the document.
    return it == mPlaced.end() ? nullptr : &it->second;
}

void TernEIContentManager::RemoveUnusedInlines()
{
    for (auto& [uid, cleanup] : mCleanup) {
        if (cleanup.inlines.empty())
            continue;
        host::Story* story = EiStoryOf(cleanup.story);
        if (!story)
            continue;
        // Searches the whole length of the story, not just its primary text. Going backwards keeps
        // the earlier positions valid, as deleting the one character of an anchor shifts all that
        // follows it.
        const auto owned = story->OwnedItemsIn(0, story->Length());
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            if (cleanup.inlines.count(it->second.uid) &&
                host::TextCmds::DeleteText(cleanup.story, it->first, 1) != host::kSuccess)
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI update: an unused inline was not deleted";
    }
}

void TernEIContentManager::DeleteFramesOfEmptiedStories()
{
    for (auto& [uid, cleanup] : mCleanup) {
        host::Story* story = EiStoryOf(cleanup.story);
        // A primary text of length 1 is down to its closing character, so nothing was put into the
        // story.
        if (!story || story->PrimaryLength() > 1)
            continue;
        const host::UIDRef first = TernGetFirstFrameOfStory(cleanup.story);
        if (!first.db)
            continue;
        host::UIDList frames(first.db);
        // The first frame serves as the way in: all frames of the thread are collected and deleted
        // in one call.
        KdPageItem(first).GetStoryFrames(frames);
        if (!frames.empty() && host::LayoutCmds::DeleteItems(frames) != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI placement: frames of an emptied story stay";
    }
}

// ---- placing EIs with their nested EIs

void TernEIContentManager::CollectInsertionPoints(xercesc::DOMDocument* dom, const LxDocument& document,
                                                  std::vector<InsPointRecord>& records)
{
    for (DOMNode* instruction : InsPoints(dom)) {
        int32_t eiId = 0;
        // The status is stored with the id because PairInsertionPoints matches old and new
        // insertion points by status, not by id.
        if (ReadInsPoint(instruction, eiId))
            records.push_back(InsPointRecord{eiId, document.GetEiStatus(eiId), false});
    }
}

void TernEIContentManager::PairInsertionPoints(xercesc::DOMDocument* dom, LxDocument& document,
                                               std::vector<InsPointRecord>& records, const WorkPair& pair,
                                               std::vector<WorkPair>& next)
{
    // Gives each insertion point of the new content an EI in the document: a free old one of the
    // same status, else a duplicate of the last old one with that status. A point that gets
    // neither is removed from the content.
    std::vector<DOMNode*> dropped;
    for (DOMNode* instruction : InsPoints(dom)) {
        int32_t embedded = 0;
        if (!ReadInsPoint(instruction, embedded))
            continue;
        // The chain lists the sources above the embedded EI. When source 5 is being placed inside
        // source 3, the chain is {3}; a point in 5 that names 3 or 5 would nest without end and is
        // dropped, as is one nested deeper than kMaxNesting.
        WorkPair work{embedded, 0, pair.chain};
        work.chain.push_back(pair.source);
        if (std::find(pair.chain.begin(), pair.chain.end(), embedded) != pair.chain.end() ||
            embedded == pair.source || work.chain.size() > kMaxNesting) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Insertion point cycle: EI " << embedded;
            dropped.push_back(instruction);
            continue;
        }
        const int32_t status = document.GetEiStatus(embedded);
        int32_t last = 0;
        bool any = false, paired = false;
        // With old EIs 21 and 22 of the same status and three new points of that status, the first
        // point takes 21, the second 22. The third finds both taken, leaves the loop with last =
        // 22 and gets a duplicate of 22.
        for (InsPointRecord& record : records) {
            if (record.status != status)
                continue;
            any = true;
            last = record.eiId;
            if (!record.paired) {
                record.paired = true;
                paired = true;
                break;
            }
        }
        if (paired)
            work.target = last;
        else if (any)
            work.target = TernDuplicateEiItems(document, last);
        // Target 0 means that there was no old EI of this status or that no duplicate came about.
        if (work.target == 0) {
            dropped.push_back(instruction);
            continue;
        }
        // The new content is about to become that of the EI in the document, so the point must
        // name the EI placed there and not the one it was read from. Anything behind the id in the
        // old data is dropped.
        const std::wstring data = L"1:" + std::to_wstring(work.target);
        static_cast<xercesc::DOMProcessingInstruction*>(instruction)->setData(OvUCSConv(data.c_str()).GetXMLCh());
        next.push_back(std::move(work));
    }
    for (DOMNode* instruction : dropped)
        instruction->getParentNode()->removeChild(instruction)->release();
}

bool TernEIContentManager::PlaceEis(int32_t documentId, int32_t sourceEiId, int32_t documentType,
                                    int32_t targetEiId)
{
    TernDBObserverLocker locker;
    LxDocument document = OpenDocument(documentId);
    ITernContentManager* contents = Contents();
    if (!document.IsValid() || !contents)
        return false;
    // Works level by level. Placing source 10 into target 20, where 10 embeds 11 and this is
    // paired with 21, puts the pair (11, 21) with chain {10} into the next round.
    std::vector<WorkPair> work{WorkPair{sourceEiId, targetEiId, {}}};
    bool result = false;
    while (!work.empty()) {
        std::vector<WorkPair> next;
        for (const WorkPair& pair : work) {
            LxXMLContentRef fresh(contents->GetContent(kObjEi, pair.source, false, false));
            LxXMLContentRef current(contents->GetContent(kObjEi, pair.target, true, false));
            if (!fresh || !current)
                continue;
            // Tested before items of this pair are duplicated, deleted or emptied.
            CheckContentLock(document, pair.target);
            std::vector<InsPointRecord> records;
            // Must read the old content before ReplaceContent overwrites it, as it lists the EIs
            // the target embeds now.
            CollectInsertionPoints(current->GetDocument(), document, records);
            PairInsertionPoints(fresh->GetDocument(), document, records, pair, next);
            // Old embedded EIs that no new point took over lose their items. This has to follow
            // the pairing, which may still duplicate items of an old EI.
            for (const InsPointRecord& record : records)
                if (!record.paired)
                    if (!TernDeleteEiItems(document, record.eiId))
                        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                            << "EI placement: items of EI " << record.eiId << " stay";
            ResetWorkingState(pair.target, documentType);
            std::map<int32_t, int32_t> idMap;
            current->MapNodeIds(*fresh.get(), idMap);
            for (const auto& entry : idMap)
                mMatched.insert(entry.first);
            current->ReplaceContent(*fresh.get());
            UpdateEiFromXML(document, pair.target, *current.get(), idMap, true);
            ApplyContent(document, *current.get());
            DeleteFramesOfEmptiedStories();
            RemoveUnusedInlines();
            current->SetModified(true);
            // One updated pair is enough for success; pairs without source or target content are
            // passed over.
            result = true;
        }
        // The rounds come to an end because PairInsertionPoints drops cycles and limits the length
        // of the chain.
        work = std::move(next);
    }
    return result;
}

// ---- copying EI content and overflow

namespace eicontent {

// Copies `source` with its subtree as the last child of `target`, renumbering every node.
void CopyInto(DOMElement* source, DOMElement* target, LxXMLContent& content, std::map<int32_t, int32_t>& idMap,
              std::set<int32_t>& newIds)
{
    // The source belongs to another DOM document, and a node can be appended only to the document
    // that owns it, hence the import.
    auto* copy = static_cast<DOMElement*>(target->getOwnerDocument()->importNode(source, true));
    target->appendChild(copy);
    const OvUCSConv nodeIdName("nodeid");
    // getElementsByTagName returns descendants only, so the copied element itself is put in by
    // hand.
    std::vector<DOMElement*> elements{copy};
    xercesc::DOMNodeList* below = copy->getElementsByTagName(OvUCSConv("*").GetXMLCh());
    for (XMLSize_t i = 0; i < below->getLength(); ++i)
        elements.push_back(static_cast<DOMElement*>(below->item(i)));
    for (DOMElement* element : elements) {
        if (!element->hasAttribute(nodeIdName.GetXMLCh()))
            continue;
        int32_t oldId = 0;
        // A node id that is not a plain number keeps its text and gets no entry in the map.
        if (!ParseDecimal(Wide(element->getAttribute(nodeIdName.GetXMLCh())), oldId))
            continue;
        const int32_t newId = content.NewNodeId();
        element->setAttribute(nodeIdName.GetXMLCh(), OvUCSConv(std::to_wstring(newId).c_str()).GetXMLCh());
        // Lets the caller move tags from the old ids to the new ones. If an old id occurs twice,
        // the later copy wins.
        idMap[oldId] = newId;
    }
    // Only the top element of the copied subtree is reported as new, not the nodes below it.
    if (const int32_t id = LxContentNodeId(copy); id != 0)
        newIds.insert(id);
}

void CopyNodes(DOMElement* source, DOMElement* target, LxXMLContent& content, std::map<int32_t, int32_t>& idMap,
               std::set<int32_t>& newIds)
{
    std::vector<DOMElement*> children;
    for (DOMNode* child = source->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            children.push_back(static_cast<DOMElement*>(child));
    for (DOMElement* child : children) {
        // Elements with content, or marked for duplication, are added as new ones even if the
        // target has one of that name. Plain containers are merged instead, so the structure of
        // the target is not doubled.
        if (HasContent(child) || HasAttributeValue(child, "duplicateNode", L"true")) {
            CopyInto(child, target, content, idMap, newIds);
            continue;
        }
        // Takes the first child of that name, which may be a copy appended earlier in this loop:
        // of two empty "row" elements the first is copied when the target has none, and the second
        // is merged into that copy. A merged container keeps the target's node id and gets no map
        // entry.
        DOMElement* same = nullptr;
        for (DOMNode* mine = target->getFirstChild(); mine && !same; mine = mine->getNextSibling())
            if (NameIs(mine, Wide(child->getNodeName())))
                same = static_cast<DOMElement*>(mine);
        if (same)
            CopyNodes(child, same, content, idMap, newIds);
        else
            CopyInto(child, target, content, idMap, newIds);
    }
}

} // namespace eicontent

void TernEIContentManager::CopyEiContent(int32_t sourceEiId, int32_t targetEiId, const host::UIDList& items,
                                         std::set<int32_t>& newNodeIds)
{
    ITernContentManager* contents = Contents();
    if (!contents)
        return;
    LxXMLContentRef source(contents->GetContent(kObjEi, sourceEiId, false, false));
    LxXMLContentRef target(contents->GetContent(kObjEi, targetEiId, true, false));
    // Nothing has been changed up to here, so with either content missing the items, the tags and
    // `newNodeIds` stay as they were.
    if (!source || !target || !source->GetDocument() || !target->GetDocument() ||
        !source->GetDocument()->getDocumentElement() || !target->GetDocument()->getDocumentElement())
        return;
    host::Database* db = items.GetDataBase();
    // Without a database no document is noted in the content, but the nodes are copied all the
    // same.
    if (db) {
        const LxDocument document(host::UIDRef(db, db->GetRootUID()));
        target->AddDocumentId(document.GetDocumentId());
    }
    target->SetModified(true);
    // Items and tags are linked by the original id, not by the id the content was fetched with.
    const int32_t originalId = LxDocument::FindEiOriginalId(targetEiId, tern::doc::kPages);
    std::map<int32_t, int32_t> idMap;
    CopyNodes(source->GetDocument()->getDocumentElement(), target->GetDocument()->getDocumentElement(),
              *target.get(), idMap, newNodeIds);

    const int32_t eiType = TernGetEiType(targetEiId);
    TernSetItemsEi(items, eiType, originalId);
    // Only items with a tag take part in the move. The id map goes along, so that a tag on source
    // node 7, copied as node 52, can follow it to 52.
    host::UIDList tagged(db);
    for (host::UID uid : items)
        if (LxPageItem(host::UIDRef(db, uid)).GetTagObjectType() != 0 || TernHasDataTag(host::UIDRef(db, uid)))
            tagged.push_back(uid);
    if (!tagged.empty() && !TernRetagItems(tagged, originalId, kObjEi, &idMap))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI copy: some tags were not moved to EI " << originalId;
}

void TernEIContentManager::GetBoxOverflowInfo(int32_t documentId, int32_t eiId, std::vector<overflow>& out)
{
    // Records are appended to `out`; what the caller already has there is kept.
    VisitBoxOverflows(documentId, {eiId}, [&](size_t, const std::vector<overflow>& records) {
        out.insert(out.end(), records.begin(), records.end());
    });
}

namespace eicontent {

// Appends the overflow records of an EI's items.
void OverflowOfItems(const std::vector<LxPageItem>& items, std::vector<ITernEIContentManager::overflow>& out)
{
    std::set<host::UID> handled;
    for (const LxPageItem& item : items) {
        if (!item.IsTextFrame())
            continue;
        const host::UIDRef storyRef = TernGetStoryOfFrame(item.GetUIDRef());
        host::Story* story = EiStoryOf(storyRef);
        if (!story)
            return; // a frame without text ends the scan
        const std::vector<host::UID>& frames = story->Frames();
        if (frames.size() >= 2 && frames.back() != item.GetUIDRef().uid)
            continue; // reported through the story's last frame
        // Several items can lead to the same story, and its overflow must be reported once.
        if (!handled.insert(storyRef.uid).second)
            continue;
        if (!host::Composer::IsOverset(storyRef.db, storyRef.uid))
            continue;
        int32_t start = 0, span = 0;
        if (!host::Composer::FrameRange(storyRef.db, item.GetUIDRef().uid, &start, &span))
            continue;
        const int32_t last = story->PrimaryLength() - 1;
        // The last position the frame shows. With start 100 and span 50 it is 149; if the primary
        // text is 181 long, last is 180 and the tags from 150 on are searched. A tag ending at 170
        // is recorded with 170 - 149 = 21.
        const int32_t shown = start + span - 1;
        if (shown >= last)
            continue;
        COvLxTagIterator tags(host::TextRange(storyRef, shown + 1, last));
        while (tags.Next())
            if (tags.GetRange().end > shown)
                out.push_back({tags.GetNodeId(), tags.GetNodeId(), tags.GetRange().end - shown});
    }
}

} // namespace eicontent

void TernEIContentManager::VisitBoxOverflows(int32_t documentId, const std::vector<int32_t>& eiIds,
                                             const OverflowVisitor& each)
{
    ITernContentManager* contents = Contents();
    // Without a content manager the visitor is not called at all, unlike the other exits, which
    // call it for each position.
    if (!contents)
        return;
    const std::set<int32_t> distinct(eiIds.begin(), eiIds.end());
    const LxDocument document = OpenDocument(documentId);
    if (!document.IsValid()) {
        // Without the document an EI the server has content for cannot be reported.
        for (const int32_t eiId : distinct)
            if (LxXMLContentRef(contents->GetContent(kObjEi, eiId, false, false)))
                BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(kFileDoesNotExist),
                                                      L"Doc Id: " + std::to_wstring(documentId)));
        // No content and no document means no overflow, but the visitor still gets its call for
        // each position, with an empty list.
        for (size_t i = 0; i < eiIds.size(); ++i)
            each(i, {});
        return;
    }
    // Only an EI with items in the document can overflow, so only those are asked of the
    // server, each once however often the list names it; an EI the server has no content
    // for reports nothing.
    std::map<int32_t, std::vector<LxPageItem>> itemsByEi;
    document.GetPageItemsByEi(distinct, itemsByEi, true, true);
    std::map<int32_t, std::vector<overflow>> recordsByEi;
    for (const auto& [eiId, items] : itemsByEi)
        if (LxXMLContentRef content(contents->GetContent(kObjEi, eiId, false, false)); content)
            OverflowOfItems(items, recordsByEi[eiId]);
    const std::vector<overflow> none;
    // Follows the caller's list, repeats included: for {5, 9, 5} the visitor is called three
    // times, and positions 0 and 2 get the same records. By then the server requests are done, so
    // a failure there comes before the first call.
    for (size_t i = 0; i < eiIds.size(); ++i) {
        const auto found = recordsByEi.find(eiIds[i]);
        each(i, found != recordsByEi.end() ? found->second : none);
    }
}

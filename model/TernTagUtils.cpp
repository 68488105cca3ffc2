/*
 * Ties tagged text and page items in a document to nodes of XML contents. Tags are character
 * attributes: they are set, found and cleared on story text here, and each names an object type,
 * an object id and a node id. When a tagged place changes, the content is fetched from the
 * session's content manager, marked modified and, for a write-back, refilled from the document;
 * then the listeners are told. EI ids kept in a document are original ids and are translated
 * before a content is looked up. Insertion point markers and the repair of EI ids on page items
 * use the same story helpers.
 */
#include "TernProtocol.h"
#include "TernTagUtils.h"

#include "content/COvLxTagIterator.h"
#include "content/COvLxXMLGenerator.h"
#include "ContentManager/LxXMLContent.h"
#include "ContentManager/LxXMLContentRef.h"
#include "ITernContentManager.h"
#include "document/IOvLxPreferences.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/TernHostLookup.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "document/TernInlineItems.h"
#include "document/TernInsPointIterator.h"
#include "TernLog/TernLog.h"
#include "document/TernStoryLookup.h"
#include "document/TernTextRuns.h"

#include "app/ActiveContext.h"
#include "app/Session.h"
#include "model/Change.h"
#include "model/ItemLocks.h"
#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "OvUTF8Conv.h"

#include <algorithm>
#include <set>

namespace ternTagUtilsWriteBack {

constexpr int32_t kImageNode = 3;

// The node type of a content element: "structure" 1, "text" 2, "image" 3, else 0.
int32_t NodeType(const xercesc::DOMElement* element)
{
    // A missing attribute reads as an empty string in the DOM, so an element without "nodeType"
    // ends as 0.
    const std::u16string type(element->getAttribute(u"nodeType"));
    if (type == u"structure")
        return 1;
    if (type == u"text")
        return 2;
    if (type == u"image")
        return kImageNode;
    return 0;
}

// Removes the markup the write-back writes into `element`: its text, processing
// instructions and GRAPHIC/TABLEGRAPHIC children (only the GRAPHIC of an image). Child
// elements that are nodes of their own ("nodeid") stay.
void RemoveOwnMarkup(xercesc::DOMElement* element, bool image)
{
    for (xercesc::DOMNode* child = element->getFirstChild(); child;) {
        // The sibling is read before the child can be released; afterwards the child's links are
        // gone.
        xercesc::DOMNode* next = child->getNextSibling();
        bool drop = false;
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            auto* e = static_cast<xercesc::DOMElement*>(child);
            const std::u16string name(e->getTagName());
            // A GRAPHIC with a "nodeid" is a node in its own right and stays. For an image a
            // TABLEGRAPHIC stays too, as does its text, because the branch below runs only for
            // other nodes.
            drop = !e->hasAttribute(u"nodeid") && (name == u"GRAPHIC" || (!image && name == u"TABLEGRAPHIC"));
        } else if (!image) {
            const auto kind = child->getNodeType();
            drop = kind == xercesc::DOMNode::TEXT_NODE || kind == xercesc::DOMNode::CDATA_SECTION_NODE ||
                   kind == xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE;
        }
        // removeChild only detaches the node and hands it back; release() is what frees it in
        // Xerces.
        if (drop)
            element->removeChild(child)->release();
        child = next;
    }
}

} // namespace ternTagUtilsWriteBack

TERN_REGISTER_IMPLEMENTATION(TernTagUtils, ITernTagUtils, tern::kTernTagUtilsImpl);

namespace {

// Result of the calls below that stop before running a command, for example for want of a story,
// an attribute or the command's data.
constexpr int32_t kNoCommand = 1;

// The plug-in attribute of `cls` in a run's overrides; null when none.
const host::PlugInAttr* RunAttr(const host::TextRun& run, host::ClassID cls)
{
    // get_if also gives null when the class is present with another kind of value. The pointer
    // leads into the run's own attributes, so it must not be kept across a change of the text.
    auto found = run.attrs.find(cls);
    return found == run.attrs.end() ? nullptr : std::get_if<host::PlugInAttr>(&found->second);
}

// The run carries exactly `tag`: the same attribute object, or one of its class with the
// same stored state.
bool CarriesTag(const host::TextRun& run, const host::PlugInAttr& tag)
{
    // Comparing the objects first settles the common case of one shared attribute; the comparison
    // by value joins runs whose equal tags were created separately.
    const host::PlugInAttr* other = RunAttr(run, tern::kOvLxDataTagTextAttrBoss);
    return other && (other->boss.get() == tag.boss.get() || *other == tag);
}

// The plug-in attribute of `cls` on the character at `index`; null when none.
const host::PlugInAttr* AttrAt(const host::Story& story, int32_t index, host::ClassID cls)
{
    // The strand is asked only for indexes it has, so callers may pass a position that is negative
    // or past the end.
    if (index < 0 || index >= story.CharStrand().Total())
        return nullptr;
    const host::TextRun* run = story.CharStrand().RunAt(index);
    return run ? RunAttr(*run, cls) : nullptr;
}

// The text thread holding `index`: the text of a table cell, of a further story thread
// or the primary thread, as [start, start + span) with its end character.
void ThreadAt(const host::Story& story, host::Database* db, int32_t index, int32_t* start, int32_t* span)
{
    // Further threads lie behind the primary text, one after the other. With a primary length of
    // 100 and threads of 20 and 30, index 125 is past the first (100 to 120) and falls into the
    // second, giving start 120 and span 30.
    const int32_t primary = story.PrimaryLength();
    if (index >= primary) {
        int32_t at = primary;
        for (const host::StoryThread& thread : story.Threads()) {
            if (index < at + thread.length) {
                *start = at;
                *span = thread.length;
                return;
            }
            at += thread.length;
        }
    }
    *start = 0;
    *span = primary;
    // The innermost table whose text holds the index: the nearest anchor before it.
    const auto& owned = story.OwnedItems();
    const std::u16string& units = story.Units();
    // lower_bound gives the first anchor at or after the index, so the step back lands on the
    // nearest one before it. An anchor at the index itself is not taken: the anchor character
    // belongs to the surrounding text, not to a cell.
    for (auto it = owned.lower_bound(index); it != owned.begin();) {
        --it;
        if (it->second.cls != host::kTableModelBoss)
            continue;
        const host::Table* table = db ? db->Get<host::Table>(it->second.uid) : nullptr;
        // A table that ends before the index is passed over, and the search goes on to earlier
        // anchors, which may be those of an enclosing table.
        if (!table || it->first + table->TextSpan() <= index)
            continue;
        // Cell text follows the anchor, each cell closed by its end character. With the anchor at
        // 10 and cell ends at 13 and 15, index 14 is past the first cell (11 to 13) and lies in
        // the second, giving start 14 and span 2.
        size_t pos = static_cast<size_t>(it->first) + 1;
        for (size_t cells = table->Cells().size(); cells > 0; --cells) {
            size_t end = units.find(host::kTextChar_CellEnd, pos);
            if (end == std::u16string::npos)
                break;
            if (static_cast<size_t>(index) <= end) {
                *start = static_cast<int32_t>(pos);
                *span = static_cast<int32_t>(end - pos) + 1;
                return;
            }
            pos = end + 1;
        }
        // The index is inside the table's text but in none of its cells, so the primary thread set
        // above stands.
        return;
    }
}

// Asked for anew on each call. The result can be null, so callers test it before they use it.
host::InterfacePtr<ITernContentManager> SessionContentManager()
{
    host::HostObject* workspace = host::Session::CurrentWorkspace();
    return host::QueryAs<ITernContentManager>(workspace);
}

// The cells of the tables anchored in the story, as text ranges.
std::vector<host::RangeData> TableCellRanges(const host::UIDRef& storyRef, const host::Story& story)
{
    // The ranges are positions at the time of the call; inserting or deleting text makes them
    // stale. The story reference must have a database, which the callers ensure by finding the
    // story first.
    std::vector<host::RangeData> ranges;
    for (const auto& [at, item] : story.OwnedItems()) {
        if (item.cls != host::kTableModelBoss)
            continue;
        const host::Table* table = storyRef.db->Get<host::Table>(item.uid);
        if (!table)
            continue;
        for (host::GridAddress cell : table->Cells()) {
            int32_t start = 0, length = 0;
            if (table->CellRange(cell, &start, &length))
                ranges.push_back({start, start + length, false});
        }
    }
    return ranges;
}

// Id and type are written together so that they cannot disagree. The item is taken by value, as it
// is a handle on the page item and not the item itself.
void SetEi(LxPageItem item, int32_t eiId, int32_t eiType)
{
    item.SetEiId(eiId);
    item.SetEiType(eiType);
}

} // namespace

TernTagUtils::TernTagUtils(host::HostObject* boss) : CPMUnknown(boss) {}

TernTagUtils::~TernTagUtils() = default;

// Finds the run at the index and widens it over neighbouring runs with an equal tag, since other
// formatting can split one tag into several runs. With runs 0 to 5 and 5 to 9 tagged alike and an
// untagged run from 9, index 6 gives 0 to 9. Without a tag at the index the result is null and
// `range` is left as it was.
host::InterfacePtr<IOvLxDataTagTextAttr> TernTagUtils::FindTagRange(const host::UIDRef& storyRef, int32_t index,
                                                                    host::RangeData* range)
{
    host::Story* story = TernGetStory(storyRef);
    if (!story || index < 0 || index >= story->CharStrand().Total())
        return {};
    const host::Strand& chars = story->CharStrand();
    int32_t start = 0;
    const host::TextRun* run = chars.RunAt(index, &start);
    const host::PlugInAttr* found = run ? RunAttr(*run, tern::kOvLxDataTagTextAttrBoss) : nullptr;
    if (!found || !found->boss)
        return {};
    const host::PlugInAttr tag = *found;
    int32_t end = start + run->length;

    // Equal tags in two table cells are two ranges, so the search must not leave the thread that
    // holds the index.
    int32_t threadStart = 0, threadSpan = 0;
    ThreadAt(*story, storyRef.db, index, &threadStart, &threadSpan);
    const int32_t threadLast = threadStart + threadSpan - 1; // the thread's end character

    while (start > threadStart) {
        int32_t before = 0;
        const host::TextRun* r = chars.RunAt(start - 1, &before);
        if (!r || !CarriesTag(*r, tag))
            break;
        start = before;
    }
    // The thread's end character is never searched for a tag. An empty run also ends the loop,
    // because it would not move `end` forward.
    while (end < threadLast) {
        int32_t at = 0;
        const host::TextRun* r = chars.RunAt(end, &at);
        if (!r || r->length == 0 || !CarriesTag(*r, tag))
            break;
        end = at + r->length;
    }
    // One run can reach over a thread boundary, so the result is cut back to the thread. In a
    // thread from 0 to 10, a run from 6 to 14 gives 6 to 9, leaving out the end character at 9.
    // The outer max keeps the range from turning negative when the index is on that character.
    start = std::max(start, threadStart);
    end = std::max(start, std::min({end, threadLast, story->Length()}));
    if (range)
        *range = host::RangeData{start, end, false};
    return host::QueryAs<IOvLxDataTagTextAttr>(tag.boss.get());
}

// The attribute belongs to no text yet; ApplyTagAttr puts it on a range.
host::PlugInAttr TernTagUtils::CreateDataTagAttr(const std::wstring& tagName, int32_t nodeId, int32_t objectType,
                                                 int32_t objectId)
{
    host::PlugInAttr attr = host::MakePlugInAttr(tern::kOvLxDataTagTextAttrBoss);
    if (auto tag = host::QueryAs<IOvLxDataTagTextAttr>(attr.boss.get()))
        tag->Set(tagName, nodeId, objectType, objectId);
    return attr;
}

// An empty range and a locked story answer true without a search for tags. Otherwise the first tag
// in the range decides: with object id 0 it does not count, and later tags are not looked at.
bool TernTagUtils::HasTagInRange(const host::UIDRef& story, int32_t start, int32_t length)
{
    if (length <= 0)
        return true;
    if (host::ItemLocks::IsPositionOrAttributeLocked(story))
        return true;
    COvLxTagIterator tags(host::TextRange(story, start, start + length));
    return tags.Next() && tags.GetObjectId() != 0;
}

// The attribute is filed under its own class, so the same call serves data tags and insertion
// point markers. An attribute without a boss has no class and is refused.
int32_t TernTagUtils::ApplyTagAttr(const host::UIDRef& story, int32_t& start, int32_t length,
                                   const host::PlugInAttr& attr)
{
    if (!TernGetStory(story) || !attr.boss)
        return kNoCommand;
    return host::TextCmds::ApplyAttributes(story, start, length, host::AttributeSet{{attr.boss->GetClass(), attr}});
}

// Returns 0 on success and 1 on failure. A range that reaches past the story fails as a whole and
// is not shortened.
int32_t TernTagUtils::GetRangeText(const host::UIDRef& storyRef, int32_t& start, int32_t length, std::wstring* text)
{
    host::Story* story = TernGetStory(storyRef);
    // The sum is formed in 64 bits, as a large start and length would overflow 32 bits and could
    // pass the check.
    if (!story || start < 0 || length <= 0 || int64_t(start) + length > story->Length())
        return 1;
    std::wstring kept;
    // Three character codes are left out, so the text can be shorter than `length`. A range made
    // of nothing else counts as a failure and leaves `text` unchanged.
    for (wchar_t c : story->WideText(start, length))
        if (c != 0x16 && c != 0x17 && c != 0xFFFC)
            kept.push_back(c);
    if (kept.empty())
        return 1;
    if (text)
        *text = std::move(kept);
    return 0;
}

// The preference commands and the session's preferences come with the preferences
// interface; until then the setters build no command and the getters answer false.
namespace ternTagUtilsPrefs {

// Runs the preference command `boss` with the value `set` puts into its data.
int32_t ProcessPreferenceCommand(host::ClassID boss, void (IOvLxPreferences::*set)(bool), bool on)
{
    host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(boss);
    if (!cmd) return kNoCommand;
    // The command carries a preferences interface of its own. The setter fills that one, and the
    // value takes effect when the command is processed.
    host::InterfacePtr<IOvLxPreferences> data(host::QueryAs<IOvLxPreferences>(cmd->GetBoss()));
    if (!data) return kNoCommand;
    (data.get()->*set)(on);
    return host::CmdUtils::ProcessCommand(cmd.get());
}

// A switch of the session preferences; false without them.
bool SessionSwitch(bool (IOvLxPreferences::*get)() const)
{
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    return prefs && (prefs.get()->*get)();
}

} // namespace ternTagUtilsPrefs

// This setter and the two below differ only in the command and the preference they name; the
// result is that of the command.
int32_t TernTagUtils::SetTagHilited(bool on)
{
    return ternTagUtilsPrefs::ProcessPreferenceCommand(tern::kOvLxSetTagHilitedCmdBoss, &IOvLxPreferences::SetShowTagMarks,
                                                       on);
}
bool TernTagUtils::GetTagHilited() const { return ternTagUtilsPrefs::SessionSwitch(&IOvLxPreferences::GetShowTagMarks); }
int32_t TernTagUtils::SetContinueTag(bool on)
{
    return ternTagUtilsPrefs::ProcessPreferenceCommand(tern::kOvLxSetContinueTagCmdBoss,
                                                       &IOvLxPreferences::SetContinueTagging, on);
}
bool TernTagUtils::GetContinueTag() const
{
    return ternTagUtilsPrefs::SessionSwitch(&IOvLxPreferences::GetContinueTagging);
}
int32_t TernTagUtils::SetShowUntaggedText(bool on)
{
    return ternTagUtilsPrefs::ProcessPreferenceCommand(tern::kOvLxSetShowUntaggedTextCmdBoss,
                                                       &IOvLxPreferences::SetShowUntagged, on);
}
bool TernTagUtils::GetShowUntaggedText() const
{
    return ternTagUtilsPrefs::SessionSwitch(&IOvLxPreferences::GetShowUntagged);
}

// Rewrites one content node from the document: a story target supplies the text of `range`, any
// other target a graphic, and that only for an image node. Without a document root, content or
// node nothing is changed and no listener is called.
void TernTagUtils::UpdateTaggedText(int32_t objectType, int32_t objectId, int32_t nodeId, const host::UIDRef& target,
                                    const host::RangeData& range)
{
    host::Database* db = target.GetDataBase();
    if (!db || db->GetRootUID() == host::kInvalidUID)
        return;
    const LxDocument document(host::UIDRef(db, db->GetRootUID()));
    // Only EI ids are translated. The content and the listeners get the translated id, while the
    // writer gets `objectId` as it came, the form in which the document's tags hold it.
    const int32_t contentId = objectType == kObjEi ? document.GetEiIdFromOriginalId(objectId) : objectId;
    host::InterfacePtr<ITernContentManager> contents = SessionContentManager();
    const LxXMLContentRef content(contents ? contents->GetContent(objectType, contentId, true, false) : nullptr);
    if (!content)
        return;
    xercesc::DOMElement* node = content->GetDocument() ? content->FindNode(nodeId) : nullptr;
    if (node) {
        const int32_t nodeType = ternTagUtilsWriteBack::NodeType(node);
        // The content is marked before the writing starts, so it counts as modified even when the
        // writer throws halfway.
        content->AddDocumentId(document.GetDocumentId());
        content->SetModified(true);
        try {
            COvLxXMLGenerator writer(content->GetDocument());
            if (TernGetStory(target)) {
                // The node's former text goes before the new text is written, or both would stand
                // in it. Child nodes with a "nodeid" survive this.
                ternTagUtilsWriteBack::RemoveOwnMarkup(node, false);
                writer.WriteTextRange(target, range.start, range.end, node, objectType, objectId);
            } else if (nodeType == ternTagUtilsWriteBack::kImageNode) {
                ternTagUtilsWriteBack::RemoveOwnMarkup(node, true);
                (void)writer.WriteGraphic(target, node, document.GetDocumentId(), objectType, objectId, true);
            }
        } catch (const std::exception& e) {
            // A std::exception from the writer ends here: it is logged with type, object and node
            // id, and the listeners are still told below.
            BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
                << L"Write-back of node " << objectType << L'/' << objectId << L'/' << nodeId << L" failed: "
                << Utf8ToWide(e.what());
        }
        Notify([&](Listener& l) { l.OnTagChanged(objectType, contentId, nodeId); });
    }
}

// Reports the change only if the content really has the node; NodeChanged does without that
// condition.
void TernTagUtils::NodeContentChanged(int32_t objectType, int32_t objectId, int32_t nodeId)
{
    ReportNode(objectType, objectId, nodeId, true);
}

void TernTagUtils::NodeChanged(int32_t objectType, int32_t objectId, int32_t nodeId)
{
    ReportNode(objectType, objectId, nodeId, false);
}

// Common path of NodeContentChanged and NodeChanged. It marks the content and tells the listeners
// but writes no markup; that is the work of UpdateTaggedText.
void TernTagUtils::ReportNode(int32_t objectType, int32_t objectId, int32_t nodeId, bool needNode)
{
    const host::UIDRef front = host::ActiveContext::ContextDocument();
    LxDocument document;
    if (!front.IsNull()) {
        document = LxDocument(front);
        // The translation goes through the front document, whichever document the changed item is
        // in.
        if (objectType == kObjEi)
            objectId = document.GetEiIdFromOriginalId(objectId);
    }
    host::InterfacePtr<ITernContentManager> contents = SessionContentManager();
    const LxXMLContentRef content(contents ? contents->GetContent(objectType, objectId, true, false) : nullptr);
    if (!content)
        return;
    const bool hasNode = content->GetDocument() && content->FindNode(nodeId);
    // Without a front document there is no document id to record, so nothing is marked or
    // reported. A missing node matters only when `needNode` is set.
    if (!front.IsNull() && (hasNode || !needNode)) {
        content->AddDocumentId(document.GetDocumentId());
        content->SetModified(true);
        // Listeners get OnTagChanged first and OnNodeChanged second; UpdateTaggedText sends only
        // the former.
        Notify([&](Listener& l) { l.OnTagChanged(objectType, objectId, nodeId); });
        Notify([&](Listener& l) { l.OnNodeChanged(objectType, objectId, nodeId); });
    }
}

int32_t TernTagUtils::RemoveTagAttr(const host::UIDRef& story, int32_t& start, int32_t length)
{
    if (!TernGetStory(story))
        return kNoCommand;
    // Sent ahead of the command, while the text still carries the tags that are about to go.
    Notify([](Listener& l) { l.OnTagRemoving(); });
    return host::TextCmds::ClearAttributes(story, start, length, {tern::kOvLxDataTagTextAttrBoss});
}

// Clears the story's text first and then each table cell as a range of its own. The first failure
// ends the work and is returned; ranges cleared before it stay cleared.
int32_t TernTagUtils::RemoveStoryTags(const host::UIDRef& frame)
{
    const host::UIDRef storyRef = TernGetStoryOfFrame(frame);
    host::Story* story = TernGetStory(storyRef);
    if (!story)
        return kNoCommand;
    // The end-of-story character carries no attributes.
    int32_t start = 0;
    int32_t result = RemoveTagAttr(storyRef, start, story->TextLength());
    if (result != host::kSuccess)
        return result;
    // Clearing attributes moves no text, so the ranges collected here hold for the whole loop.
    for (const host::RangeData& cell : TableCellRanges(storyRef, *story)) {
        if (cell.Length() <= 0)
            continue;
        // RemoveTagAttr takes its start by reference, hence a copy of the constant range's start.
        int32_t at = cell.start;
        result = RemoveTagAttr(storyRef, at, cell.Length());
        if (result != host::kSuccess)
            return result;
    }
    return host::kSuccess;
}

// A text frame whose story has text reports every tag in that story; any other item, including a
// frame with an empty story, reports the tag on the item itself.
void TernTagUtils::ItemChanged(const host::UIDRef& itemRef)
{
    LxPageItem item(itemRef);
    if (item.IsTextFrame()) {
        const host::UIDRef storyRef = TernGetStoryOfFrame(itemRef);
        host::Story* story = TernGetStory(storyRef);
        // A length of 1 is the end-of-story character alone, so such a frame is treated like an
        // item without text.
        if (story && story->Length() > 1) {
            COvLxTagIterator tags(host::TextRange(storyRef, 0, story->Length()));
            while (tags.Next())
                NodeChanged(tags.GetObjectType(), tags.GetObjectId(), tags.GetNodeId());
            return;
        }
    }
    const int32_t type = item.GetTagObjectType();
    const int32_t id = item.GetTagObjectId();
    const std::wstring preview = item.GetPreviewName();
    // The file name is handed over before the change is reported, so a listener that asks for the
    // content finds the new file. An item without a preview name leaves the content's file alone.
    if (type != 0 && id != 0 && !preview.empty())
        if (host::InterfacePtr<ITernContentManager> contents = SessionContentManager())
            contents->SetContentFile(type, id, preview);
    // An object id of 0 means the item has no tag and there is nothing to report.
    if (id != 0)
        NodeContentChanged(type, id, item.GetTagIndex());
}

// A document counts as a server document when it has a document id other than 0. Any object in it
// will do, as the check goes from its database to the root.
bool TernTagUtils::IsServerDocument(const host::UIDRef& object) const
{
    host::Database* db = object.GetDataBase();
    if (!db || db->GetRootUID() == host::kInvalidUID)
        return false;
    return LxDocument(host::UIDRef(db, db->GetRootUID())).GetDocumentId() != 0;
}

// A null listener is ignored. One added twice is held twice, and RemoveListener takes out one
// entry per call.
void TernTagUtils::AddListener(Listener* listener)
{
    if (listener)
        mListeners.push_back(listener);
}

void TernTagUtils::RemoveListener(Listener* listener)
{
    auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found != mListeners.end())
        mListeners.erase(found);
}

void TernTagUtils::NotifyFramesCreated()
{
    Notify([](Listener& l) { l.OnItemsAdded(); });
}

void TernTagUtils::NotifyLibraryEiPlaced()
{
    Notify([](Listener& l) { l.SuppressItemsAddedReport(); });
}

void TernTagUtils::NotifyProtectedItemsDeleted(int32_t objectType, int32_t objectId)
{
    Notify([&](Listener& l) { l.OnProtectedItemsDeleted(objectType, objectId); });
}

void TernTagUtils::NotifyAnchoredEiDelete()
{
    Notify([](Listener& l) { l.OnAnchoredEIDeleted(); });
}

// Only passes the range on to the listeners, whereas UpdateTaggedText writes at once.
// FlushTaggedTextUpdates tells them to carry out what they have queued.
void TernTagUtils::QueueTaggedTextUpdate(int32_t objectType, int32_t objectId, int32_t nodeId,
                                         const host::UIDRef& story, const host::RangeData& range)
{
    Notify([&](Listener& l) { l.QueueTextUpdate(objectType, objectId, nodeId, story, range); }, true);
}

void TernTagUtils::FlushTaggedTextUpdates()
{
    Notify([](Listener& l) { l.FlushTextUpdates(); }, true);
}

// Brings EI ids and types on page items back into line in three passes: types from stored ids,
// then groups with their members, then frames and inline items from the story's tags. The order
// counts, as a later pass overwrites an earlier one: a frame takes the EI of its story's tag even
// if its group gave it another.
void TernTagUtils::RepairEiData(const host::UIDRef& documentRef)
{
    LxDocument document(documentRef);
    if (!document.IsValid())
        return;
    // Items and tags hold original ids, so the id is translated before its status is asked for;
    // that status is the type written to the items.
    auto typeOf = [&](int32_t storedEiId) { return document.GetEiStatus(document.GetEiIdFromOriginalId(storedEiId)); };

    std::vector<KdPageItem> items;
    document.CollectPageItems(items, true, false, true, false);
    for (const KdPageItem& k : items) {
        LxPageItem item(k);
        if (const int32_t stored = item.GetStoredEiId(); stored != 0)
            item.SetEiType(typeOf(stored));
    }

    // Every member of a group belongs to the group's EI.
    std::set<host::UID> groupsDone;
    for (const KdPageItem& k : items) {
        // Several items can share a group, and the set lets only the first of them through, so
        // each group is settled once.
        LxPageItem group;
        if (!LxPageItem(k).FindAncestor(&group, true) || !groupsDone.insert(group.GetUIDRef().GetUID()).second)
            continue;
        std::vector<KdPageItem> members;
        group.GetChildren(members, true);
        int32_t eiId = group.GetStoredEiId();
        // A group without an id, or with a type below 100, takes the first id other than 0 among
        // its members. A group with type 50 and id 7 whose members hold 0, 12 and 9 becomes 12,
        // and so do all three members. If no member has an id, the group is left as it is.
        if (group.GetEiType() < 100 || eiId == 0) {
            eiId = 0;
            for (const KdPageItem& member : members)
                if ((eiId = LxPageItem(member).GetStoredEiId()) != 0)
                    break;
        }
        if (eiId == 0)
            continue;
        const int32_t eiType = typeOf(eiId);
        SetEi(group, eiId, eiType);
        for (const KdPageItem& member : members)
            SetEi(LxPageItem(member), eiId, eiType);
    }

    // A story's frames and inline items belong to the EI of its first EI tag.
    host::UIDList stories(documentRef.db);
    document.CollectStories(stories);
    for (size_t k = 0; k < stories.size(); ++k) {
        const host::UIDRef storyRef(documentRef.db, stories[k]);
        host::Story* story = TernGetStory(storyRef);
        if (!story)
            continue;
        int32_t eiId = 0;
        COvLxTagIterator tags(host::TextRange(storyRef, 0, story->Length()));
        // Tags of other object types are passed over, and the search stops at the first EI tag
        // with an id. A story without one changes nothing.
        while (tags.Next())
            if (tags.GetObjectType() == kObjEi && tags.GetObjectId() != 0) {
                eiId = tags.GetObjectId();
                break;
            }
        if (eiId == 0)
            continue;
        const int32_t eiType = typeOf(eiId);
        for (host::UID frame : story->Frames()) {
            // The EI goes on the item that stands for the frame on the page, whatever id it held
            // before.
            const host::UIDRef owner = TernGetFrameOfItem(host::UIDRef(documentRef.db, frame));
            if (!owner.IsNull())
                SetEi(LxPageItem(owner), eiId, eiType);
        }
        host::UIDList inlineItems(documentRef.db);
        TernInlineSwitches sw;
        sw.ownedItems = true;
        sw.anchoredObjects = true;
        TernCollectInlineItemsOfStory(storyRef, inlineItems, sw);
        for (size_t i = 0; i < inlineItems.size(); ++i) {
            LxPageItem item(host::UIDRef(documentRef.db, inlineItems[i]));
            // Unlike a frame, an inline item that already has an EI keeps it.
            if (item.GetStoredEiId() == 0)
                SetEi(item, eiId, eiType);
        }
    }
}

host::PlugInAttr TernTagUtils::CreateInsPointAttr(int32_t value)
{
    host::PlugInAttr attr = host::MakePlugInAttr(tern::kTernInsPointAttrBoss);
    if (auto point = host::QueryAs<ITernInsPointDataAttr>(attr.boss.get()))
        point->SetInsPoint(value);
    return attr;
}

// A marker is one invisible character, U+FEFF, that carries the value as an attribute. The
// character must exist first, as the attribute is applied to exactly that one position.
int32_t TernTagUtils::InsertInsPoint(const host::UIDRef& story, int32_t& position, int32_t value)
{
    if (!TernGetStory(story))
        return kNoCommand;
    int32_t result = host::TextCmds::InsertText(story, position, L"\uFEFF");
    if (result != host::kSuccess)
        return result;
    return ApplyTagAttr(story, position, 1, CreateInsPointAttr(value));
}

// An index outside the story gives null, as does a character without a marker.
host::InterfacePtr<ITernInsPointDataAttr> TernTagUtils::QueryInsPointAttrAt(const host::UIDRef& storyRef,
                                                                            int32_t index)
{
    host::Story* story = TernGetStory(storyRef);
    const host::PlugInAttr* point = story ? AttrAt(*story, index, tern::kTernInsPointAttrBoss) : nullptr;
    if (!point)
        return {};
    return host::QueryAs<ITernInsPointDataAttr>(point->boss.get());
}

// Markers are deleted as characters, so the text behind them moves forward and positions taken
// before the call no longer fit.
void TernTagUtils::DeleteInsPoints(const host::UIDRef& story, int32_t& start, int32_t length)
{
    if (length <= 0)
        return;
    TernInsPointIterator points(host::TextRange(story, start, start + length));
    while (points.Next(false))
        if (!points.DeleteCurrent())
            break; // a marker that cannot be deleted would be found again
}

void TernTagUtils::RemoveStoryInsPoints(const host::UIDRef& frame)
{
    const host::UIDRef storyRef = TernGetStoryOfFrame(frame);
    host::Story* story = TernGetStory(storyRef);
    if (!story)
        return;
    int32_t start = 0;
    DeleteInsPoints(storyRef, start, story->TextLength());
    // Deleting shifts the cells: look them up after the story's own walk.
    for (const host::RangeData& cell : TableCellRanges(storyRef, *story)) {
        int32_t at = cell.start;
        // An empty cell needs no test here, since DeleteInsPoints returns at once for a length of
        // 0.
        DeleteInsPoints(storyRef, at, cell.Length());
    }
}

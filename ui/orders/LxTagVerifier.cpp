/*
 * Walks a document's tagged boxes first and then the tag runs of every story, either pushing their
 * text into the contents or checking each tag against its content element. Verify records the tags
 * it meets in mTags, resolves each through GetTagContentNode, and on a mismatch selects the place
 * and asks the user whether to go on. The recorded tags then answer HasEntry, which the installed
 * empty-node check uses at the end. That check therefore has to run after both walks.
 */
#include "LxTagVerifier.h"
#include "TernProtocol.h"

#include "content/COvLxTagIterator.h"
#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "content/TernContentManagerUtil.h"
#include "TernErrorManager.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "ui/SelectionManager.h"
#include "ui/ToolBox.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/util/XMLString.hpp>

#include <vector>

namespace {

constexpr int32_t kNodeText = 2, kNodeImage = 3, kNodeGeometry = 8;

// The node type of an element; -1 without a "nodeType" attribute.
int32_t TagVerifierNodeType(const xercesc::DOMElement* element)
{
    // Room for 15 characters and the terminator, which is why 15 is the limit passed on;
    // "nodeType" takes 8.
    XMLCh name[16];
    xercesc::XMLString::transcode("nodeType", name, 15);
    const xercesc::DOMAttr* attr = element->getAttributeNode(name);
    return attr ? TernContentManagerUtil::ParseNodeType(attr->getValue()) : -1;
}

host::Story* TagVerifierStory(host::Database* db, host::UID uid)
{
    return host::TextModel::GetStory(db, uid);
}

} // namespace

bool LxTagVerifier::AskToContinue(const wchar_t* question)
{
    // Only the answer 1 goes on; every other return value stops the check.
    return AskYesNo(kOvIconWarning, juce::String("Tern"), juce::String(Translate(question).c_str())) == 1;
}

void LxTagVerifier::SelectItem(const host::UIDRef& box)
{
    host::SelectionManager* selection = host::SelectionManager::Get();
    if (!selection)
        return;
    selection->DeselectAll();
    static_cast<void>(selection->SelectItems(host::UIDList(box))); // a box outside the front document stays unselected
}

void LxTagVerifier::SelectText(const host::UIDRef& story, const host::RangeData& range)
{
    host::SelectionManager* selection = host::SelectionManager::Get();
    if (!selection)
        return;
    selection->DeselectAll();
    // The tool is switched only when the text tool is not already the active one. This comes
    // before SelectText, since the range is to be selected with that tool.
    host::ToolBox& tools = host::GetToolBox();
    host::ITool* textTool = tools.QueryToolByType(host::kTextSelectionSlot);
    if (!textTool || tools.GetActiveTool() != textTool) {
        host::ITool* tool = tools.QueryTool(host::kTextToolBoss);
        if (!tool || !tools.SetActiveTool(tool, host::kTextSelectionSlot))
            return;
    }
    static_cast<void>(selection->SelectText(story, range.start, range.end));
}

namespace {
LxTagVerifier::EmptyNodesCheck& EmptyNodes()
{
    // Built on first use, so a check can be installed without depending on the order in which
    // static objects are initialised.
    static LxTagVerifier::EmptyNodesCheck check;
    return check;
}
} // namespace

void LxTagVerifier::SetEmptyNodesCheck(EmptyNodesCheck check)
{
    EmptyNodes() = std::move(check);
}

bool LxTagVerifier::HasEntry(int32_t objectId, int32_t nodeIndex) const
{
    auto at = mTags.find(objectId);
    return at != mTags.end() && at->second.count(nodeIndex) != 0;
}

bool LxTagVerifier::GetTagContentNode(int32_t objectType, int32_t objectId, int32_t nodeIndex,
                                      const host::UIDRef& item, xercesc::DOMElement** node) const
{
    *node = nullptr;
    int32_t id = objectId;
    // A tag on an EI carries the original id, while the content is looked up by the id the
    // document's table gives for it. Ids of other object types are used as they are.
    if (objectType == kObjEi)
        id = LxDocument(host::UIDRef(item.db, 0)).GetEiIdFromOriginalId(objectId);
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (!contents)
        return false;
    LxXMLContent* content = contents->GetContent(objectType, id, true, false);
    if (!content)
        return false;
    if (content->GetDocument())
        *node = content->FindNode(nodeIndex);
    content->Release();
    return *node != nullptr;
}

int32_t LxTagVerifier::PushTagTexts()
{
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (!tags)
        return 0;
    LxDocument document(host::UIDRef(mDocument.db, 0));
    std::vector<LxPageItem> items;
    document.GetPageItems(items, true, false, true, false);
    // A box counts as tagged only when object id, index and type are all non-zero. It has no tag
    // run to supply a range, so the fixed range 0 to 1 is passed.
    for (const LxPageItem& item : items)
        if (item.GetTagObjectId() && item.GetTagIndex() && item.GetTagObjectType())
            tags->UpdateTaggedText(item.GetTagObjectType(), item.GetTagObjectId(), item.GetTagIndex(),
                                   item.GetUIDRef(), host::RangeData{0, 1});
    for (host::UID uid : host::TextModel::Stories(mDocument.db)) {
        host::Story* story = TagVerifierStory(mDocument.db, uid);
        if (!story)
            continue;
        COvLxTagIterator it(host::TextRange(host::UIDRef(mDocument.db, uid), 0, story->TextLength()));
        while (it.Next())
            tags->UpdateTaggedText(it.GetObjectType(), it.GetObjectId(), it.GetNodeId(),
                                   host::UIDRef(mDocument.db, uid), it.GetRange());
    }
    return 0;
}

void LxTagVerifier::Verify()
{
    bool stop = false;
    LxDocument document(host::UIDRef(mDocument.db, 0));
    std::vector<LxPageItem> items;
    document.GetPageItems(items, true, false, true, false);
    for (const LxPageItem& item : items) {
        if (stop)
            break;
        const int32_t id = item.GetTagObjectId(), type = item.GetTagObjectType(), index = item.GetTagIndex();
        if (!id || !type || !index)
            continue;
        // Recorded before the check, so a wrong tag also counts as present in HasEntry. The key is
        // the id as written in the tag, before any EI mapping: object 12 with index 5 adds 5 to
        // mTags[12], and a second box with the same tag changes nothing.
        mTags[id].insert(index);
        xercesc::DOMElement* node = nullptr;
        // Stays null when the tag fits. The tests run from missing element to missing type to
        // wrong type, so a tag raises one question at most: for a box, type 3 or 8 passes, 2 asks
        // the third question and -1 the second.
        const wchar_t* question = nullptr;
        if (!GetTagContentNode(type, id, index, item.GetUIDRef(), &node))
            question = L"Thix box has incorrect tag.\nDo you want to continue?";
        else if (const int32_t nodeType = TagVerifierNodeType(node); nodeType < 0)
            question = L"Unable to determine nodeType. Check the schema definition.\nDo you want to continue?";
        else if (nodeType != kNodeImage && nodeType != kNodeGeometry)
            question = L"This node is not of type image or geometry\nDo you want to continue?";
        if (!question)
            continue;
        // Selected before the question appears, so the user can see which box it is about.
        SelectItem(item.GetUIDRef());
        if (!AskToContinue(question))
            stop = true;
    }
    for (host::UID uid : host::TextModel::Stories(mDocument.db)) {
        if (stop)
            break;
        host::Story* story = TagVerifierStory(mDocument.db, uid);
        if (!story)
            continue;
        const host::UIDRef ref(mDocument.db, uid);
        COvLxTagIterator it(host::TextRange(ref, 0, story->TextLength()));
        // `stop` is tested first, so the iterator does not move on once the user has stopped.
        while (!stop && it.Next()) {
            if (!it.GetNodeId())
                continue;
            // Runs share mTags with the boxes, so HasEntry does not tell whether a node is tagged
            // by a box or by text.
            mTags[it.GetObjectId()].insert(it.GetNodeId());
            xercesc::DOMElement* node = nullptr;
            const wchar_t* question = nullptr;
            if (!GetTagContentNode(it.GetObjectType(), it.GetObjectId(), it.GetNodeId(), ref, &node))
                question = L"Thix text has incorrect tag.\nDo you want to continue?";
            else if (const int32_t nodeType = TagVerifierNodeType(node); nodeType < 0)
                question = L"Unable to determine nodeType. Check the schema definition.\nDo you want to continue?";
            else if (nodeType != kNodeText)
                question = L"This node is not of type text\nDo you want to continue?";
            if (!question)
                continue;
            // The run's own range is selected, not the whole story, so that the user sees exactly
            // the text with the wrong tag.
            SelectText(ref, it.GetRange());
            if (!AskToContinue(question))
                stop = true;
        }
    }
    // The installed check is tested first because calling an empty std::function throws. It runs
    // only after a complete walk, since after an early stop mTags would lack the tags not yet
    // reached and their nodes would look untagged. The function passed in refers to this verifier,
    // so the check must not keep it beyond the verifier's life.
    if (!stop && EmptyNodes())
        stop = EmptyNodes()([this](int32_t eiId, int32_t nodeId) { return HasEntry(eiId, nodeId); });
    // Tested again because the empty-node check may have just set `stop`; the notice means that
    // the check reached its end, not that every tag was right.
    if (!stop)
        TernErrorManager::Instance().ShowNotice(L"Tern", Translate(L"Verification finalized"));
}

// LxDocument: the document's stories, its style paths and the inline marks in EI contents.
#include "document/LxDocument.h"

#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/LxPageItem.h"
#include "document/TernInlineItems.h"
#include "document/TernItemHelpers.h"
#include "OvUCSConv.h"

#include "app/Session.h"
#include "model/Story.h"
#include "model/StoryImport.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

#include <xercesc/dom/DOM.hpp>

#include <set>

using host::UIDList;
using host::UIDRef;

namespace lxdocstories {

// The static keeps the converter, and so the returned pointer, alive between calls; the text is
// converted only once.
const XMLCh* InlineUidName()
{
    static const OvUCSConv name(std::wstring(L"inlineUID"));
    return name.GetXMLCh();
}

const XMLCh* ContentTag()
{
    static const OvUCSConv name(std::wstring(L"CONTENT"));
    return name.GetXMLCh();
}

// Walks depth first in child order and appends one pair per style; a group adds no entry itself,
// only its name to the prefixes of what lies below it. The two texts differ only in the separator:
// a style Body in group News gives "News/Body" and "News#\#Body". An empty prefix means top level,
// so no separator is put in front of the name.
void WalkStyleGroup(host::Database* db, const host::StyleGroup& group, host::UID leftOut, const std::wstring& slashed,
                    const std::wstring& hashed, std::vector<LxDocument::StylePath>& out)
{
    for (host::UID child : group.Children()) {
        // Goes down with the recursion, so the left-out style is skipped at whatever depth it
        // sits.
        if (child == leftOut)
            continue;
        switch (host::TextModel::StyleNodeKind(db, child)) {
        case host::TextModel::kStyleNodeGroup: {
            const auto* nested = db->Get<host::StyleGroup>(child);
            if (!nested)
                break;
            const std::wstring& name = nested->GetName();
            WalkStyleGroup(db, *nested, leftOut, slashed.empty() ? name : slashed + L"/" + name,
                           hashed.empty() ? name : hashed + L"#\\#" + name, out);
            break;
        }
        case host::TextModel::kStyleNodeStyle: {
            const auto* style = db->Get<host::Style>(child);
            if (!style)
                break;
            const std::wstring& name = style->GetName();
            out.emplace_back(slashed.empty() ? name : slashed + L"/" + name,
                             hashed.empty() ? name : hashed + L"#\\#" + name);
            break;
        }
        default:
            break;
        }
    }
}

// An inline item that is an EI of its own inside its frame's EI.
bool IsSeparateEi(const LxPageItem& item, const LxPageItem& frame)
{
    // The frame's id is the yardstick for both branches: the item's own record decides when it is
    // not a group, its children's records when it is.
    const int32_t frameEi = frame.GetStoredEiId();
    if (!item.IsGroup()) {
        // With frame EI 12, an item with EI 15 is separate, while one with 12 or 0 is not; EI type
        // 1 is never separate.
        const int32_t ei = item.GetStoredEiId();
        return ei != 0 && ei != frameEi && item.GetEiType() != 1;
    }
    // A group's own EI id is not looked at; one qualifying child is enough.
    std::vector<KdPageItem> children;
    item.GetChildren(children, false);
    for (const KdPageItem& c : children) {
        LxPageItem child(c);
        const int32_t ei = child.GetStoredEiId();
        // Wider than the test for a single item: in a frame of EI type 1 a child counts even when
        // it has the frame's own id, such as 12 inside 12.
        if (child.GetEiType() != 1 && ei != 0 && (frame.GetEiType() == 1 || frameEi == 0 || frameEi != ei))
            return true;
    }
    return false;
}

} // namespace lxdocstories

void LxDocument::PrepareStoriesForImport()
{
    const UIDRef& document = GetUIDRef();
    UIDList stories(document.db);
    CollectStories(stories);
    // The size is read again on every round because the body replaces the list. The result of
    // Prepare is dropped, so a story that fails does not stop the ones after it.
    for (size_t i = 0; i < stories.size(); ++i) {
        (void)host::StoryImport::Prepare(UIDRef(document.db, stories[i]));
        // A command may change the story list.
        UIDList now(document.db);
        CollectStories(now);
        stories = now;
    }
}

// Hands all stories over in a single call, unlike the import preparation, which goes story by
// story and collects again in between. Failure is not reported.
void LxDocument::SetStoriesOption(bool value)
{
    UIDList stories(GetUIDRef().db);
    CollectStories(stories);
    (void)host::StoryImport::SetOption(stories, value);
}

void LxDocument::GetStylePaths(std::vector<StylePath>& out) const
{
    host::Database* db = GetUIDRef().db;
    // Without database, workspace or root group the function returns with `out` as it was, so a
    // caller cannot tell this from a document without styles.
    host::TextWorkspace* workspace = db ? host::TextModel::GetWorkspace(db) : nullptr;
    if (!workspace)
        return;
    const auto* root = db->Get<host::StyleGroup>(workspace->ParaStyleRoot());
    if (!root)
        return;
    // The empty prefixes keep the root group's own name out of the paths, and the root paragraph
    // style is the one entry left out.
    lxdocstories::WalkStyleGroup(db, *root, workspace->RootParaStyle(), L"", L"", out);
}

// Writes into the content of each separate inline EI where the item is anchored: the first CONTENT
// element gets an inlineUID attribute made of document id and anchor UID. Items are taken story by
// story, and one that fails a test is passed over without ending the run.
void LxDocument::MarkInlineEis()
{
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    host::Database* db = GetUIDRef().db;
    if (!contents || !db)
        return;
    const int32_t documentId = GetDocumentId();
    // EI ids that got their attribute in this run. An id enters only after the write, so an item
    // that fails leaves its EI open to a later one, and the first successful item wins.
    std::set<int32_t> marked;
    UIDList stories(db);
    CollectStories(stories);
    TernInlineSwitches sw;
    sw.ownedItems = true;
    sw.textFrames = true;
    for (host::UID storyUid : stories) {
        UIDRef story(db, storyUid);
        UIDList inlineItems(db);
        TernCollectInlineItemsOfStory(story, inlineItems, sw);
        for (host::UID uid : inlineItems) {
            LxPageItem item(UIDRef(db, uid));
            const int32_t eiId = item.GetStoredEiId();
            if (marked.count(eiId) || !TernAreInlineEisCheckedOut(item.GetUIDRef(), false))
                continue;
            // The frame is needed for the comparison of EI ids, so an item without an inline frame
            // cannot be judged and is skipped.
            KdPageItem frameItem;
            if (!item.GetInlineFrame(frameItem))
                continue;
            const bool separate = lxdocstories::IsSeparateEi(item, LxPageItem(frameItem));
            LxXMLContent* content = contents->GetContent(6, eiId, true, false);
            // Once past this test the content is held and must reach the Release at the end of the
            // loop body. That is why the steps below nest their conditions; a `continue` among
            // them would leave it unreleased.
            if (!content)
                continue;
            xercesc::DOMDocument* dom = content->GetDocument();
            xercesc::DOMNodeList* elements = dom ? dom->getElementsByTagName(lxdocstories::ContentTag()) : nullptr;
            // Stays null without DOM or CONTENT element; the content is then released unchanged.
            auto* element =
                elements && elements->getLength() > 0 ? dynamic_cast<xercesc::DOMElement*>(elements->item(0)) : nullptr;
            if (element) {
                if (element->hasAttribute(lxdocstories::InlineUidName()))
                    element->removeAttribute(lxdocstories::InlineUidName());
                const host::UID anchorUid = item.GetInlineObjectUid();
                if (separate && anchorUid != 0) {
                    // Document 40 and anchor UID 512 give "40_512".
                    const std::wstring value =
                        std::to_wstring(documentId) + L"_" + std::to_wstring(static_cast<uint64_t>(anchorUid));
                    element->setAttribute(lxdocstories::InlineUidName(), OvUCSConv(value).GetXMLCh());
                    content->SetModified(true);
                    marked.insert(eiId);
                }
            }
            content->Release();
        }
    }
}

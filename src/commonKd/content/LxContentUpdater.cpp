/*
 * Turns content XML into changes of the host document. For text, InsertContent passes an element
 * to ProcessStoryNode, which walks its direct children in order: instructions change a run state,
 * and text nodes are inserted with that state. For images, PlaceImage tags a frame, has the
 * preview fetched into the local Temp folder, places it and sets its transform. CopyItem and
 * CopyStory share one duplicating step that also carries over the EI type and id.
 */
#include "content/LxContentUpdater.h"

#include "document/TernDuplicateItems.h"

#include "document/KdPageItem.h"
#include "document/LxPageItem.h"
#include "LxRepositorioLocal.h"
#include "content/LxTextRunState.h"
#include "OvUCSConv.h"
#include "OvXmlHelpers.h"
#include "SCCheckOutCommands.h"
#include "SoapUserContext.h"
#include "document/TernHostHelpers.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "document/TernStoryLookup.h"
#include "TernUserRepositoryPath.h"

#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Place.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace lxupdater {


std::wstring WideOf(const XMLCh* text)
{
    // The result is a copy, because the converter is a temporary that ends with this statement.
    return text ? std::wstring(OvUCSConv(text).GetWChar()) : std::wstring();
}

int32_t PrimaryLengthOf(const host::UIDRef& story)
{
    // A missing database or story counts as length 0, so callers need no check of their own.
    const host::Story* text = story.db ? host::TextModel::GetStory(story.db, story.uid) : nullptr;
    return text ? text->PrimaryLength() : 0;
}

// Duplicates `items` into the first one's layer, moved by the copy offset, and gives every
// copy the EI type and stored EI id of `eiSource`. The copies (empty when none were made).
host::UIDList Duplicate(const host::UIDList& items, const host::UIDRef& eiSource)
{
    host::Database* db = items.GetDataBase();
    host::UIDList copies(db);
    // A failed call gives a fresh empty list, so copies it may have listed before failing are not
    // passed on.
    if (!TernDuplicateItems(items, copies))
        return host::UIDList(db);
    // The type and id are read once from `eiSource` and given to each copy, whatever the single
    // originals hold.
    const LxPageItem source(eiSource);
    const int32_t eiType = source.GetEiType();
    const int32_t eiId = source.GetStoredEiId();
    for (host::UID uid : copies) {
        LxPageItem copy(host::UIDRef(db, uid));
        copy.SetEiType(eiType);
        copy.SetEiId(eiId);
    }
    return copies;
}

// A matrix value of the GRAPHIC: the identity's when absent, 0 when not a number.
double MatrixValue(const xercesc::DOMElement* graphic, const char* name, double identity)
{
    const OvUCSConv key(name);
    if (!graphic->hasAttribute(key.GetXMLCh()))
        return identity;
    // The attribute is present here, so a value that is not a number becomes 0 and not the
    // identity's value.
    return GetAttributeDouble(graphic, key.GetXMLCh(), 0);
}

} // namespace lxupdater

LxContentUpdater::LxContentUpdater(host::HostObject* target) : TernBaseContentUpdater(target) {}

LxContentUpdater::~LxContentUpdater() = default;

void LxContentUpdater::InsertContent(xercesc::DOMElement* element, const host::UIDRef& story, host::UID,
                                     int32_t, int32_t, int32_t, std::set<host::UID>&)
{
    // Text goes in before the last character of the primary text: a length of 1 gives position 0.
    // Length 0, which also stands for a missing story, has no such place and ends the call.
    const int32_t primary = lxupdater::PrimaryLengthOf(story);
    if (!element || primary < 1)
        return;
    int32_t count = 0;
    (void)ProcessStoryNode(element, story, primary - 1, &count);
}

void LxContentUpdater::UpdateContentNode(xercesc::DOMElement*, int32_t, int32_t, int32_t) {}

// Gives 0 when the children were read through (or `node` is null) and 1 when an insert failed or
// an instruction held a bad number. Text inserted before a failure is not taken out again here,
// and `inserted` counts it.
int32_t LxContentUpdater::ProcessStoryNode(xercesc::DOMNode* node, const host::UIDRef& story, int32_t position,
                                           int32_t* inserted)
{
    using lxupdater::PrimaryLengthOf;
    LxTextRunState state(mTarget);
    if (inserted)
        *inserted = 0;
    if (!node)
        return 0;
    int32_t result = 0;
    // Inserts at `position` and moves it (and the count) past what went in, also when an
    // attribute's exception ends the call; false when the insert failed.
    auto insert = [&](const std::wstring& text) {
        // The advance is the story's growth and not the size of `text`, because pending special
        // characters can go in as well. If the length was 10 before and is 14 after, position 9
        // becomes 13 and the count rises by 4.
        struct Advance {
            const host::UIDRef& story;
            int32_t before;
            int32_t& position;
            int32_t* inserted;
            ~Advance()
            {
                const int32_t count = PrimaryLengthOf(story) - before;
                position += count;
                if (inserted)
                    *inserted += count;
            }
        } advance{story, PrimaryLengthOf(story), position, inserted};
        // InsertText runs before `advance` is destroyed, so the length read in the destructor
        // already includes the new text.
        return !LxTextRunState::InsertText(story, position, text, state, false, 0);
    };
    try {
        // The test of `result` ends the walk at the first failed insert, so later text never lands
        // after a gap.
        for (xercesc::DOMNode* child = node->getFirstChild(); child && result == 0;
             child = child->getNextSibling()) {
            switch (child->getNodeType()) {
            case xercesc::DOMNode::TEXT_NODE: {
                std::wstring text = lxupdater::WideOf(child->getTextContent());
                // The story gets a carriage return for each line feed: "a\nb" goes in as "a\rb",
                // with its length unchanged.
                std::replace(text.begin(), text.end(), L'\n', L'\r');
                // Leaves before the Reset below, so what earlier instructions put in the state
                // still applies to the next text node.
                if (text.empty())
                    break;
                if (!insert(text))
                    result = 1;
                LxTextRunState::Reset(state);
                break;
            }
            case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
                LxTextRunState::HandleInstruction(state, static_cast<xercesc::DOMProcessingInstruction*>(child));
                break;
            // Other child nodes are skipped together with the text inside them, as the walk does
            // not descend.
            default:
                break;
            }
        }
        // Special characters after the last text node go in on their own.
        if (result == 0 && !state.PendingText().empty() && !insert(std::wstring()))
            result = 1;
    } catch (const std::bad_cast&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << "Story markup: a number in an instruction is not a decimal integer; reading stopped";
        result = 1;
    }
    return result;
}

void LxContentUpdater::PlaceImage(const host::UIDRef& frame, xercesc::DOMElement* element, int32_t nodeId,
                                  int32_t objectType, int32_t objectId)
{
    using lxupdater::MatrixValue;
    if (!frame.db || frame.uid == host::kInvalidUID || !element)
        return;
    // The tags and the EI id are set before anything is known about the image, so a frame keeps
    // them when one of the checks below ends the call.
    LxPageItem item(frame);
    item.SetTagObjectType(objectType);
    item.SetTagObjectId(objectId);
    item.SetTagIndex(nodeId);
    item.SetTagName(lxupdater::WideOf(element->getNodeName()));
    item.SetEiId(objectId);

    const OvUCSConv graphicName("GRAPHIC");
    // The search covers descendants at any depth in document order, so the first GRAPHIC is used
    // even when it is nested.
    xercesc::DOMNodeList* found = element->getElementsByTagName(graphicName.GetXMLCh());
    xercesc::DOMNode* first = found && found->getLength() > 0 ? found->item(0) : nullptr;
    if (!first || first->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return;
    auto* graphic = static_cast<xercesc::DOMElement*>(first);
    const std::wstring preview = lxupdater::WideOf(graphic->getAttribute(OvUCSConv("preview").GetXMLCh()));
    if (preview.empty())
        return;
    // The same string is sent to the server as the object reference and used as the local file
    // name, so it must not carry a folder.
    if (!IsBareLocalName(preview)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Place image: the preview \"" << preview << L"\" is not a plain file name; nothing placed";
        return;
    }

    std::wstring folder;
    try {
        folder = LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Place image: no local Temp folder: " << Utf8ToWide(e.what());
        return;
    }
    std::wstring file;
    // The path is worked out before the server call, so a name refused here costs no download.
    if (!MakeLocalPathFromServerName(folder, preview, file)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Place image: the preview \"" << preview << L"\" leaves the Temp folder; nothing placed";
        return;
    }
    {
        // The context names the folder that `file` was built from, so that the preview is expected
        // exactly there. If the call fails, nothing is placed.
        SCGetObjectPreview command;
        command.SetObjectReference(preview);
        SoapUserContext context;
        context.SetFolder(folder);
        TernServerCall call;
        if (!call.Execute(command, &context, ShowErrors::Yes))
            return;
    }
    (void)TernPlaceFileInFrame(frame.db, OvWideToFsPath(file), frame.uid);

    // The values go in column by column, with the two offsets last. A GRAPHIC that holds only
    // mat02 = 12 gives 1, 0, 0, 1, 12, 0.
    const host::PMMatrix matrix{MatrixValue(graphic, "mat00", 1), MatrixValue(graphic, "mat10", 0),
                                MatrixValue(graphic, "mat01", 0), MatrixValue(graphic, "mat11", 1),
                                MatrixValue(graphic, "mat02", 0), MatrixValue(graphic, "mat12", 0)};
    // Must come after the placing, since the list is read from what the frame holds at this
    // moment.
    const host::UIDList contents = GetPlacedGraphicList(frame);
    const host::PageItem* frameItem = frame.db->Get<host::PageItem>(frame.uid);
    if (contents.empty() || !frameItem)
        return;
    // The offsets count from the top left corner of the frame's inner bounds. With bounds starting
    // at left 10 and top 20, an identity matrix becomes a translation by (10, 20). The order of
    // the factors matters once the matrix scales or turns.
    const host::PMRect bounds = frameItem->InnerBounds();
    if (host::FrameContent::SetTransform(contents, matrix * host::PMMatrix::Translation(bounds.left, bounds.top)) !=
        host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Place image: the image was not transformed";
}

host::UIDRef LxContentUpdater::CopyItem(const host::UIDRef& item)
{
    if (!item.db || item.uid == host::kInvalidUID)
        return host::UIDRef();
    host::UIDList items(item.db);
    items.push_back(item.uid);
    const host::UIDList copies = lxupdater::Duplicate(items, item);
    return copies.empty() ? host::UIDRef() : host::UIDRef(item.db, copies[0]);
}

host::UIDRef LxContentUpdater::CopyStory(const host::UIDRef& story)
{
    // The story is reached through its frames, so one without a first frame gives an invalid
    // reference.
    const host::UIDRef first = TernGetFirstFrameOfStory(story);
    if (!first.db || first.uid == host::kInvalidUID)
        return host::UIDRef();
    host::UIDList frames(first.db);
    // The frames are gathered and duplicated in one call, not one by one. If none are listed, the
    // first frame alone is copied.
    KdPageItem(first).GetStoryFrames(frames);
    if (frames.empty())
        frames.push_back(first.uid);
    const host::UIDList copies = lxupdater::Duplicate(frames, first);
    if (copies.empty())
        return host::UIDRef();
    const host::UIDRef copiedStory = TernGetStoryOfFrame(host::UIDRef(first.db, copies[0]));
    const host::Story* text = copiedStory.db ? host::TextModel::GetStory(copiedStory.db, copiedStory.uid) : nullptr;
    // Copying the frames brings their text along, so it is deleted to leave an empty story. An
    // already empty one is skipped, and a failed delete is only logged: the caller still gets the
    // story, with its text.
    if (text && text->TextLength() > 0 &&
        host::TextCmds::DeleteText(copiedStory, 0, text->TextLength()) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Copy story: the copied story was not emptied";
    return copiedStory;
}

void LxContentUpdater::AddListener(Listener*) {}

void LxContentUpdater::RemoveListener(Listener*) {}

// Gives one item at most: the frame itself when it is linked content, else its only child when
// that is. The list is empty in other cases, such as a frame with two children.
host::UIDList LxContentUpdater::GetPlacedGraphicList(const host::UIDRef& frame)
{
    host::UIDList out(frame.db);
    if (!frame.db || frame.uid == host::kInvalidUID)
        return out;
    // Content without a link does not count as placed, even when the item has the interface.
    auto linked = [&frame](host::UID uid) {
        host::InterfacePtr<host::IPlacedContent> content(frame.db, uid, host::IID_IPLACEDCONTENT);
        return content && content->Link() != host::kInvalidUID;
    };
    // The frame is tried first, so its children are not looked at when it holds the link itself.
    if (linked(frame.uid)) {
        out.push_back(frame.uid);
        return out;
    }
    const host::PageItem* item = frame.db->Get<host::PageItem>(frame.uid);
    if (item && item->Children().size() == 1 && linked(item->Children().front()))
        out.push_back(item->Children().front());
    return out;
}

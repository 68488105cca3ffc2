/*
 * Keeps a content panel, three EI buttons and an insertion point navigator in step with the layout
 * selection, and carries out on the front document what is asked for in the panel. Selection
 * changes arrive through Refresh and SetTagInfo, a choice in the list through ItemSelected, and
 * changes made elsewhere through listener callbacks that reload or re-run part of the panel. The
 * document operations mostly attach an LxDocument to the front document, fetch a suite or the
 * selection from the host, check it and only then write. Tagging enters at TagSelectionWithNode
 * and splits into a text and a box branch. The item stored by ItemSelected is what preview and box
 * insertion later work on.
 */
#include "TernContentPalette.h"
#include "TernProtocol.h"

#include "ContentManager/LxXMLContentRef.h"
#include "LxRepositorioLocal.h"
#include "OvMessageBoxes.h"
#include "TernContentText.h"
#include "OvUTF8Conv.h"
#include "SCCheckOutCommands.h"
#include "SCObjectCommands.h"
#include "SoapData.h"
#include "TernBoxOwnership.h"
#include "TernLocalName.h"
#include "content/TernContentManagerUtil.h"
#include "TernEiFromBoxes.h"
#include "TernErrorManager.h"
#include "TernInsertionPointNavigator.h"
#include "TernItem.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernOrderCalls.h"
#include "TernUrlOpener.h"
#include "TernUserRepositoryPath.h"
#include "TernXMLTreeViewItem.h"
#include "content/LxContentUpdater.h"
#include "document/ILxItemSuite.h"
#include "document/IOvLxTextSuite.h"
#include "document/ITernEIContentManager.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/LxTagCajaInfo.h"
#include "document/TernCommandSequence.h"
#include "document/TernHostHelpers.h"
#include "document/TernItemHelpers.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "ui/SelectionManager.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOMElement.hpp>

#include <filesystem>
#include <set>
#include <string>

using namespace xercesc;

namespace {

// Node types as ParseNodeType returns them. Text binds to a text selection, image and geometry
// bind to a box; the check for empty nodes looks at text and image alone.
constexpr int32_t kNodeText = 2, kNodeImage = 3, kNodeGeometry = 8;

// A null element gives an empty string, and so does an absent attribute, since Xerces returns
// empty text for it. Callers cannot tell a missing attribute from an empty one.
std::wstring AttributeText(const DOMElement* element, const char16_t* name)
{
    const XMLCh* value = element ? element->getAttribute(name) : nullptr;
    return value ? Utf16ToWide(value) : std::wstring();
}

// The EI's id for a tag: the content's id, mapped to its original id for EIs.
int32_t TagObjectId(const LxXMLContent* content)
{
    // Text tags, box tags and placed images all take their object id from here, so they name the
    // same EI. Writing GetObjectId() directly in one of those places would make its tags disagree
    // with the others.
    return content->GetObjectType() == kObjEi
               ? LxDocument::FindEiOriginalId(content->GetObjectId(), tern::doc::kPages)
               : content->GetObjectId();
}

// Both the class and the kind must match: a TernItemEi of another kind counts as no EI. Callers
// therefore need a single null check.
const TernItemEi* AsEi(const TernItem* item)
{
    const auto* ei = tern::dyn_cast<TernItemEi>(item);
    return ei && ei->GetKind() == kObjEi ? ei : nullptr;
}

} // namespace

// The children are created first, then configured, and listeners are added once the objects they
// report on exist. The panel has to get its name before PostInit runs, and StartPalette comes
// last, when the palette is fully wired.
TernContentPalette::TernContentPalette()
{
    setName("TernContentPalette");
    mNavigator = std::make_unique<TernInsertionPointsMainComp>();
    mCopy = std::make_unique<juce::TextButton>(ContentText(L"Copy EI"));
    mCopy->setName("copyeiButton");
    mPaste = std::make_unique<juce::TextButton>(ContentText(L"Paste EI"));
    mPaste->setName("pasteeiButton");
    mPreview = std::make_unique<juce::TextButton>(ContentText(L"Preview EI"));
    mPreview->setName("previeweiButton");
    // Post-initialised by PostInit below, once named and placed (its state key).
    mPanel = std::make_unique<TernContentMainComp>(TernContentMainComp::PostInitBy::kByOwner);
    // An opaque JUCE component must paint its whole area itself; the fillAll in paint keeps that
    // promise.
    setOpaque(true);
    // Starts disabled, which in JUCE also disables the children. EnableByPrivilege lifts this once
    // the login and the privilege allow it.
    setEnabled(false);
    setWantsKeyboardFocus(false);
    // Clicking a button must not take the keyboard focus, so the user can go on typing in the
    // layout.
    for (juce::TextButton* button : {mCopy.get(), mPaste.get(), mPreview.get()}) {
        button->setWantsKeyboardFocus(false);
        button->setMouseClickGrabsKeyboardFocus(false);
        button->addListener(this);
    }
    addAndMakeVisible(*mCopy);
    addAndMakeVisible(*mPaste);
    // Added without being shown: ItemSelected makes the button visible when the chosen EI can be
    // previewed.
    addChildComponent(*mPreview);

    mPanel->setName("IDContentComp");
    mPanel->setComponentID("IDContentComp");
    mPanel->SetDocumentImpl(this);
    addAndMakeVisible(*mPanel);
    // Points into the panel, which owns the view, so it is valid only as long as mPanel lives.
    mItemsView = &mPanel->GetItemsView();
    mItemsView->AddListener(this);

    mNavigator->setWantsKeyboardFocus(false);
    addAndMakeVisible(*mNavigator);
    mNavigator->AddListener(this);

    // The service may be unavailable, so the flag records that the listener was really added. The
    // destructor looks the service up again and removes the listener only when the flag is set.
    if (host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace()); tags) {
        tags->AddListener(this);
        mTagListening = true;
    }
    if (host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace()); contents) {
        contents->AddListener(this);
        mContentListening = true;
    }
    StartPalette();
}

// Undoes the constructor: EndPalette first, then the listeners. The items view belongs to the
// panel, so its listener has to be removed before the panel is destroyed.
TernContentPalette::~TernContentPalette()
{
    EndPalette();
    mItemsView->RemoveListener(this);
    mNavigator->RemoveListener(this);
    if (mTagListening)
        if (host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace()); tags)
            tags->RemoveListener(this);
    if (mContentListening)
        if (host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace()); contents)
            contents->RemoveListener(this);
    for (juce::TextButton* button : {mCopy.get(), mPaste.get(), mPreview.get()})
        button->removeListener(this);
    // Destroyed here by hand, while the palette's other members still exist, because the panel
    // holds a plain pointer back to this object as its document.
    mPanel.reset();
}

// Can enable the palette but never disables it. When offline or without the privilege it leaves
// the state as it was, which after construction is disabled.
void TernContentPalette::EnableByPrivilege()
{
    if (!TernLoginData::Instance().IsOffline() && TernPrivileges::Instance().HasPrivilege(kPalettePrivilege, 0, 0))
        setEnabled(true);
}

// The panel is post-initialised even if the palette stays disabled. The call is needed because the
// panel was built with kByOwner and does not start this itself.
void TernContentPalette::PostInit()
{
    EnableByPrivilege();
    mPanel->PostInit();
}

// Each side is raised to its minimum independently, so a size that is wide enough but too low
// keeps its width.
juce::Point<int> TernContentPalette::ConstrainDimensions(juce::Point<int> size) const
{
    return {std::max(size.x, kMinWidth), std::max(size.y, kMinHeight)};
}

void TernContentPalette::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

// The panel gets what is left between the button row (24 high) and the navigator (40 high), hence
// the 64. At 400 x 500 it runs from y 24 with height 436 down to 460, where the navigator starts,
// and the preview button sits at x 295. Below a height of 64 the panel's height is held at 0.
void TernContentPalette::resized()
{
    const int w = getWidth(), h = getHeight();
    mCopy->setBounds(0, 2, 100, 20);
    mPaste->setBounds(105, 2, 100, 20);
    mPreview->setBounds(w - 105, 2, 100, 20);
    mPanel->setBounds(0, 24, w, std::max(0, h - 64));
    mNavigator->setBounds(0, h - 40, w, 40);
}

void TernContentPalette::buttonClicked(juce::Button* button)
{
    // Handled before the model utilities are fetched, because the preview does not need them and
    // must work without them.
    if (button == mPreview.get()) {
        PreviewEi();
        return;
    }
    host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace());
    if (!utils)
        return;
    if (button == mCopy.get()) {
        utils->CopyEi();
    } else if (button == mPaste.get()) {
        utils->PasteEi();
        // Pasting can change which EIs the document has, so the list is run again, but only when
        // it shows the document query. The results of another query are left alone.
        if (mPanel->IsDocumentQuerySelected())
            mPanel->RerunQuery();
    }
}

// Stores the item for PreviewEi and InsertBoxes and passes it on to the panel. The preview button
// shows only for an EI whose field 29 is not 0, the value PreviewEi sends as the export group id.
void TernContentPalette::ItemSelected(TernItem* item)
{
    mSelectedItem = item;
    mPanel->ItemSelected(item);
    const TernItemEi* ei = AsEi(item);
    mPreview->setVisible(ei && ei->GetField29() != 0);
}

void TernContentPalette::NextInsertionPoint()
{
    (void)TernInsertionPointNavigator::GoTo(TernInsertionPointNavigator::kNext); // false: nothing moved
}

void TernContentPalette::PreviousInsertionPoint()
{
    (void)TernInsertionPointNavigator::GoTo(TernInsertionPointNavigator::kPrevious);
}

void TernContentPalette::OnTagChanged(int32_t objectType, int32_t objectId, int32_t nodeId)
{
    mPanel->RefreshNode(objectType, objectId, nodeId);
}

bool TernContentPalette::ContentCopied(LxXMLContent* target)
{
    mPanel->ReloadIfShown(target);
    return true;
}

// The callbacks for a copied content and a changed node name what changed and reload just that.
// This one carries no id, so the whole list is run again, provided the document query is selected.
bool TernContentPalette::ContentsChanged()
{
    RerunDocumentQuery();
    return true;
}

bool TernContentPalette::NodeChanged(int32_t eiId)
{
    mPanel->ReloadIfShowingEi(eiId);
    return true;
}

void TernContentPalette::UpdateNavigator()
{
    mNavigator->SetLabelText(TernInsertionPointNavigator::CurrentLabelText());
}

// Brings the palette in line with the current layout selection: the list's EI, the box buttons,
// the document query and the navigator.
void TernContentPalette::Refresh()
{
    host::UIDList items;
    TernGetSelectionItems(items);
    int32_t eiType = 0;
    // An empty selection passes -1, and SelectEiInList treats any id of 0 or less as no EI, so the
    // list's selection is cleared.
    SelectEiInList(items.empty() ? -1 : TernGetCommonEiOfList(items, eiType));
    mPanel->EnableRemoveButton(!items.empty());
    mPanel->EnableAddButton(!items.empty());
    mNavigator->EnableNext(false);
    mNavigator->EnablePrevious(false);
    const host::SelectionManager* selection = host::SelectionManager::Get();
    const host::UIDRef front = selection ? selection->GetContextDocument() : host::UIDRef();
    // Compared with the last front document so that the query, which may be costly, does not run
    // on each selection change. The new document is remembered even when another query is
    // selected.
    if (!(front == mFrontDocument)) {
        if (mPanel->IsDocumentQuerySelected())
            mPanel->RerunQuery();
        mFrontDocument = front;
    }
    UpdateNavigator();
    // Both navigator buttons need a text selection to start from; with boxes or nothing selected
    // they stay off.
    const bool text = selection && selection->HasTextSelection();
    mNavigator->EnableNext(text);
    mNavigator->EnablePrevious(text);
}

void TernContentPalette::SetTagInfo(bool hasTag, int32_t objectType, int32_t objectId, int32_t nodeId, bool multiple,
                                    bool inUse)
{
    mPanel->SelectNode(hasTag, objectType, objectId, nodeId, multiple, inUse);
}

// Compares the list's item with the cached one by address and does nothing when they are the same,
// so repeated refreshes within one EI do not clear and rebuild the selection. An id that is not in
// the cache clears the selection.
void TernContentPalette::SelectEiInList(int32_t eiId)
{
    TernItem* selected = mItemsView->GetSelectedItem();
    TernItem* cached = eiId > 0 ? TernCacheItems::Instance().Find(eiId, kObjEi) : nullptr;
    if (selected != cached) {
        mItemsView->ClearSelection();
        if (cached) {
            mItemsView->SelectItem(kObjEi, 0, cached->GetCEId(), eiId, false);
            // Passes on what the list now reports as selected, not the cached item, so the panel
            // and the preview button follow the list.
            ItemSelected(mItemsView->GetSelectedItem());
        }
    }
    // Gives back the reference obtained from Find. It is held until here because the address and
    // the CE id are still read above.
    if (cached)
        cached->Release();
}

void TernContentPalette::RerunDocumentQuery()
{
    if (mPanel->IsDocumentQuerySelected())
        mPanel->RerunQuery();
}

// The query has to run before the selection, otherwise the new EI would not yet be in the list to
// be selected.
void TernContentPalette::ShowNewEi(int32_t eiId)
{
    RerunDocumentQuery();
    SelectEiInList(eiId);
}

void TernContentPalette::ReloadContent()
{
    mPanel->ReloadContent();
}

// True means the user chose to stop. False covers the rest: no content manager, contents without a
// root element, no empty nodes, or each one accepted. The walk ends at the first refusal and
// leaves that EI and node selected.
bool TernContentPalette::CheckEmptyNodes(const TaggedNode& tagged)
{
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (!contents)
        return false;
    const TernItemList eis =
        mItemsView->GetItemsOfKind(kObjEi, 0); // a copy: selecting may re-run nothing, but stay safe
    for (TernItem* item : eis) {
        const int32_t eiId = item->GetId();
        LxXMLContentRef content(contents->GetContent(kObjEi, eiId, true, false));
        DOMDocument* document = content ? content->GetDocument() : nullptr;
        DOMElement* root = document ? document->getDocumentElement() : nullptr;
        if (root && ConfirmEmptyNode(tagged, eiId, root))
            return true;
    }
    return false;
}

// Walks the tree depth first and asks about a node before its children. If the user accepts node 5
// and refuses its child 7, the child's true is returned through every level and no later node is
// asked about.
bool TernContentPalette::ConfirmEmptyNode(const TaggedNode& tagged, int32_t eiId, DOMElement* element)
{
    const int32_t nodeId = LxContentNodeId(element);
    const int32_t nodeType = TernContentManagerUtil::ParseNodeType(element->getAttribute(u"nodeType"));
    // Without a `tagged` callback no node counts as tagged, so every text and image node leads to
    // a question.
    if ((nodeType == kNodeText || nodeType == kNodeImage) &&
        !(tagged && tagged(eiId, nodeId))) {
        // The EI goes first, so that its content is the one shown when the panel looks for the
        // node.
        SelectEiInList(eiId);
        mPanel->SelectNode(true, kObjEi, eiId, nodeId, false, false);
        // Any answer other than 1 stops the check, not just an explicit no.
        if (AskYesNo(kOvIconWarning, ContentText(L"Tern"), ContentText(L"This node has no box or text.\nDo you want to continue?")) != 1)
            return true;
    }
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
        if (ConfirmEmptyNode(tagged, eiId, child))
            return true;
    return false;
}

// ---------------------------------------------------------------- document operations

void TernContentPalette::Unmark()
{
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    if (!selection)
        return;
    // Text wins over boxes. The return stands even when the removal failed, so a request made on
    // text never goes on to untag a box.
    if (host::InterfacePtr<IOvLxTextSuite> text = selection->QuerySuite<IOvLxTextSuite>(); text && text->HasTextTarget()) {
        (void)text->RemoveTags(); // a failed removal leaves the tags; the suite has reported it
        return;
    }
    if (host::InterfacePtr<ILxItemSuite> items = selection->QuerySuite<ILxItemSuite>(); items)
        (void)items->UntagSelection(); // 1 when not exactly one box is selected: nothing to untag
}

// Records the front document's id in the content and marks it modified. Without a front document
// neither happens, so the two stay together.
void TernContentPalette::MarkContentUsed(LxXMLContent* content)
{
    if (!content)
        return;
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return;
    content->AddDocumentId(document.GetDocumentId());
    content->SetModified(true);
}

// Picks the branch by what is selected, then requires the node type to fit it: text for a text
// target, image or geometry for boxes. A mismatch warns and returns false without touching the
// document.
bool TernContentPalette::TagSelectionWithNode(DOMElement* element, const std::wstring& name, LxXMLContent* content)
{
    LxDocument document;
    if (!document.AttachToFrontDocument() || !element)
        return false;
    if (!element->hasAttribute(u"nodeType")) {
        ContentWarning(L"Unable to determine nodeType. Check the schema definition.");
        return false;
    }
    const int32_t nodeType = TernContentManagerUtil::ParseNodeType(element->getAttribute(u"nodeType"));
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    host::InterfacePtr<IOvLxTextSuite> text = selection ? selection->QuerySuite<IOvLxTextSuite>() : host::InterfacePtr<IOvLxTextSuite>();
    if (text && text->HasTextTarget()) {
        if (nodeType == kNodeText)
            return TagTextSelection(element, name, content);
        ContentWarning(L"This node is not of type text");
        return false;
    }
    host::InterfacePtr<ILxItemSuite> items = selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
    if (items) {
        if (nodeType == kNodeImage)
            return TagFrameSelection(element, name, content, document.GetDocumentId(), true);
        if (nodeType == kNodeGeometry)
            return TagFrameSelection(element, name, content, document.GetDocumentId(), false);
        ContentWarning(L"This node is not of type image or geometry");
        return false;
    }
    // With neither a text target nor an item suite there is nothing to bind, and that is not a
    // failure. A result of true therefore does not prove that a tag was written.
    return true;
}

// Checks the selection, box ownership and node id before the first change, then writes the text
// and applies the tag inside one command sequence.
bool TernContentPalette::TagTextSelection(DOMElement* element, const std::wstring& name, LxXMLContent* content)
{
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    host::InterfacePtr<IOvLxTextSuite> text = selection ? selection->QuerySuite<IOvLxTextSuite>() : host::InterfacePtr<IOvLxTextSuite>();
    const host::SelectionManager* manager = host::SelectionManager::Get();
    if (!text || !text->HasTextTarget() || !manager || !content || !element)
        return false;
    if (text->IsCaret() != 0 || text->HasTag() != 0)
        return false; // nothing selected, or the range is tagged already
    host::UIDRef frame;
    (void)text->GetSelectionFrame(frame); // always 0; `frame` stays null without one
    if (!TernBoxOwnership::Check(frame, content, false))
        return false;
    // A node id that is not a decimal int32 binds nothing.
    const int32_t nodeId = LxContentNodeId(element);
    if (nodeId <= 0)
        return false;
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (!tags)
        return false;
    // A node with text of its own rewrites the selection; an empty one (a node just added)
    // takes the selected text instead, which rewriting would erase. Then the range carries
    // the node's tag.
    const XMLCh* nodeText = element->getTextContent();
    const bool fromNode = nodeText && *nodeText;
    host::CommandSequence* sequence = OpenCommandSequence();
    bool tagged = (fromNode ? text->UpdateTextFromNode(content->GetDocument(), element, content)
                            : text->WriteSelectionText(content->GetDocument(), element, content)) == 0;
    if (tagged) {
        // The range is read only after the text was written, since its length may have changed. If
        // it now runs from 10 to 18, the tag covers 18 - 10 = 8 characters; offsets taken earlier
        // could miss part of the text.
        const host::UIDRef story = manager->TextStory();
        int32_t start = manager->TextStart();
        const host::PlugInAttr attr =
            tags->CreateDataTagAttr(name, nodeId, content->GetObjectType(), TagObjectId(content));
        tagged = tags->ApplyTagAttr(story, start, manager->TextEnd() - start, attr) == 0;
    }
    // The close stands on the left of && so that it runs even when tagging failed. Swapping the
    // operands would leave the sequence open in that case.
    tagged = CloseCommandSequence(sequence) == 0 && tagged;
    return tagged;
}

bool TernContentPalette::TagFrameSelection(DOMElement* element, const std::wstring& name, LxXMLContent* content,
                                           int32_t documentId, bool image)
{
    static_cast<void>(documentId);
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    host::InterfacePtr<ILxItemSuite> items = selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
    if (!items || items->IsSelectionEmpty())
        return true; // a node may be added without any box
    if (!items->IsSingleWithoutTagIndex())
        return false;
    host::UIDList selected;
    items->GetSelectedItems(selected);
    if (selected.size() != 1)
        return true;
    const host::UIDRef frame(selected.GetDataBase(), selected[0]);
    const LxPageItem item(frame);
    // A refused ownership binds nothing: no node for a box it may not have.
    if (!TernBoxOwnership::Check(frame, content, item.IsInline()))
        return false;
    const int32_t nodeId = LxContentNodeId(element);
    if (nodeId <= 0)
        return false;
    if (image) {
        // The node's image, when it names one, goes into the frame.
        for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
            if (XMLString::equals(child->getTagName(), u"GRAPHIC")) {
                // A refused name returns before anything is placed, so the box gets neither image
                // nor tag.
                if (!IsBareLocalName(AttributeText(child, u"preview")))
                    return false;
                LxContentUpdater(host::TextModel::GetWorkspace(frame.db))
                    .PlaceImage(frame, element, nodeId, content->GetObjectType(), TagObjectId(content));
                // Only the first GRAPHIC child counts; later ones are ignored.
                break;
            }
    }
    // The tag is written last, after every check. Its index is the node id, which links the box
    // back to the node.
    LxTagCajaInfo info;
    info.SetObjectType(content->GetObjectType());
    info.SetObjectId(TagObjectId(content));
    info.SetIndex(nodeId);
    info.SetName(name);
    (void)items->SetTag(info); // always 1
    return true;
}

// Puts a node's image into the one selected box, or its text over the text selection. Each success
// returns early, and whatever falls through reaches the single warning at the end. A node with a
// GRAPHIC child is never placed as text, even if its image fails.
void TernContentPalette::PlaceNodeContent(DOMElement* element, LxXMLContent* content)
{
    const host::SelectionManager* manager = host::SelectionManager::Get();
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    LxDocument document;
    const bool ready = element && content && manager && selection && document.AttachToFrontDocument() &&
                       !manager->IsEmpty();
    if (ready) {
        DOMElement* graphic = nullptr;
        for (DOMElement* child = element->getFirstElementChild(); child && !graphic;
             child = child->getNextElementSibling())
            if (XMLString::equals(child->getTagName(), u"GRAPHIC"))
                graphic = child;
        if (graphic) {
            const std::wstring preview = AttributeText(graphic, u"preview");
            host::InterfacePtr<ILxItemSuite> items = selection->QuerySuite<ILxItemSuite>();
            host::UIDList selected;
            if (items)
                items->GetSelectedItems(selected);
            // Only a bare file name is asked for and placed from the Temp folder.
            if (items && selected.size() == 1 && IsBareLocalName(preview)) {
                // The same folder goes to the server call and into the file path below, so the
                // file is looked for where the download puts it.
                const std::wstring folder = LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath();
                SCGetObjectPreview command;
                command.SetObjectReference(preview);
                SoapUserContext context;
                context.SetFolder(folder);
                TernServerCall call;
                if (call.Execute(command, &context, ShowErrors::Yes)) {
                    const std::filesystem::path file = OvWideToFsPath(folder) / OvWideToFsPath(preview);
                    // Non-zero means placed here, unlike the updater and sequence calls below,
                    // where 0 is success.
                    if (TernPlaceFileInFrame(selected.GetDataBase(), file, selected[0]) != 0)
                        return;
                }
            }
        } else if (manager->HasTextSelection()) {
            const host::UIDRef story = manager->TextStory();
            const int32_t start = manager->TextStart(), end = manager->TextEnd();
            host::CommandSequence* sequence = OpenCommandSequence();
            bool placed = true;
            // A caret has start equal to end, so there is nothing to delete. With 40 to 52
            // selected, 12 characters go and the node's text is inserted at 40, a position the
            // deletion does not shift.
            if (end > start)
                placed = host::TextCmds::DeleteText(story, start, end - start) == host::kSuccess;
            if (placed) {
                LxContentUpdater updater(host::TextModel::GetWorkspace(story.db));
                placed = updater.ProcessStoryNode(element, story, start, nullptr) == 0;
            }
            placed = CloseCommandSequence(sequence) == 0 && placed;
            if (placed) {
                // Set only after the sequence closed without error, so a failed placement does not
                // mark the content as changed.
                content->SetModified(true);
                return;
            }
        }
    }
    ContentWarning(L"Content can not be placed.", L"TernD");
}

// Moves the EI shared by the selected boxes to the target through the content manager. There is no
// early return, so the sequence opened at the start is closed on every path.
void TernContentPalette::MoveSelectionToEi(int32_t targetEiId, int32_t flag)
{
    host::CommandSequence* sequence = OpenCommandSequence();
    LxDocument document;
    const bool attached = document.AttachToFrontDocument();
    host::UIDList items;
    TernGetSelectionItems(items);
    int32_t eiType = 0;
    const int32_t source = items.empty() ? 0 : TernGetCommonEiOfList(items, eiType);
    bool moved = false;
    // A source of 0 means nothing was selected, and a source equal to the target would move the EI
    // onto itself. Both skip the move and end in the warning.
    if (attached && source > 0 && source != targetEiId)
        if (host::InterfacePtr<ITernEIContentManager> manager(host::Session::CurrentWorkspace()); manager)
            moved = manager->PlaceEis(document.GetDocumentId(), source, flag, targetEiId);
    if (!moved)
        ContentWarning(L"Content can not be placed.", L"TernD");
    (void)CloseCommandSequence(sequence); // what was done stays either way
}

// Assigns the collected boxes to the EI last chosen in the list. Without an EI or a front document
// it warns and changes nothing.
void TernContentPalette::InsertBoxes()
{
    const TernItemEi* ei = AsEi(mSelectedItem);
    LxDocument document;
    if (!ei || !document.AttachToFrontDocument()) {
        ContentWarning(L"Please, select an information entity first.");
        return;
    }
    host::UIDList boxes;
    CollectBoxesForNewEI(boxes, nullptr);
    for (host::UID uid : boxes) {
        LxPageItem box(host::UIDRef(boxes.GetDataBase(), uid));
        // Boxes take their EI id from field 33, not from GetId(), which the preview uses; the two
        // accessors must not be interchanged.
        box.SetEiId(ei->GetField33());
        box.SetEiType(ei->GetTypeId());
    }
    // With no boxes collected the method ends without a message.
    if (!boxes.empty())
        ContentInformation(L"The selected boxs have been correctly inserted in the information entity.");
}

// Reports only success; without a front document, or when the removal returns false, it ends
// silently.
void TernContentPalette::RemoveBoxes()
{
    LxDocument document;
    if (document.AttachToFrontDocument() && document.RemoveItemsFromEi(0))
        ContentInformation(L"The selected boxes have been correctly removed from the information entity.");
}

// Checks the document in, asks the server to export the EI and opens the address it returns. The
// check-in comes first because the export runs on the server and can only use what has reached it.
void TernContentPalette::PreviewEi()
{
    const TernItemEi* ei = AsEi(mSelectedItem);
    if (!ei || ei->GetField29() == 0)
        return;
    // Group and id are copied before the check-in, and `ei` is not used after it, so a list that
    // changes meanwhile does no harm.
    const int32_t group = ei->GetField29();
    const int32_t eiId = ei->GetId();
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return;
    document.MarkPreviewsPending();
    // Both calls fill one set, so an EI reported by both is passed once. The check-in uses the ids
    // to keep those EIs checked out for the user.
    std::set<int32_t> eiIds;
    document.GetLayoutCheckedOutEiIds(eiIds);
    document.GetCheckedOutEiIds(eiIds);
    const TernOrderCalls::Result checkIn = TernOrderCalls::Get().CheckInKeepingCheckedOut(document.GetUIDRef(), eiIds);
    // A failed check-in stops here, so no export is requested for a state the server does not
    // have.
    if (checkIn.error) {
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), checkIn.text);
        return;
    }
    SCExportGroup command;
    command.SetExportGroupId(group);
    command.SetObjectType(kObjEi);
    command.SetObjectId(eiId);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // the server call has shown its error
    SDExportParam url;
    // A reply without the URL parameter, or with an empty one, leaves nothing to open and ends
    // without a message.
    if (!command.FindExportParam(L"URL", url) || url.GetParamValue().empty())
        return;
    if (!TernUrlOpener::Open(url.GetParamValue()))
        return; // refused or not started: the opener has logged it
}

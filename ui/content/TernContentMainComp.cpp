/*
 * Joins a list of query results, the content tree of the item chosen there and three buttons into
 * one panel. A query fills the list, a selected item is shown in the tree, and gestures in the
 * tree come back here as listener calls that change the DOM, the tree items and, through
 * mDocument, the front document. Without mDocument the buttons do nothing and no node is added or
 * bound. A name clicked with Ctrl is kept in mPendingItem and mPendingName until the next click on
 * a node. The last query and its values are saved as status text and run again on restore.
 */
#include "TernContentMainComp.h"

#include "OvEmbeddedIcons.h"
#include "OvMessageBoxes.h"
#include "TernContentText.h"
#include "SoapData.h"
#include "TernContentDocumentImpl.h"
#include "TernDisplayStatusManager.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernQueryExecuter.h"
#include "TernXMLTreeViewItem.h"

#include <xercesc/dom/DOMNode.hpp>

using namespace xercesc;

namespace {

// The buttons are 13 pixels high and start 14 above the bottom edge, which leaves one pixel of the
// band free above and below them.
constexpr int kButtonBand = 15;
const juce::Colour kIconBand(0xffe8ebee);

// A 13-pixel button picture: a plus (or a minus) in `colour` on a transparent ground.
juce::Image SignImage(bool plus, juce::Colour colour)
{
    // Both bars are 9 by 3 and centred: 2 pixels of margin, 9 of bar and 2 of margin make 13.
    juce::Image image(juce::Image::ARGB, 13, 13, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.fillRect(2, 5, 9, 3);
    if (plus)
        g.fillRect(5, 2, 3, 9);
    return image;
}

// The button starts disabled and takes no keyboard focus, so a click on it leaves the focus where
// it was. The images are scaled to the button, not the button to them, so its size comes from
// resized().
std::unique_ptr<juce::ImageButton> MakeButton(const juce::String& name, const juce::String& text,
                                              const juce::Image& normal, const juce::Image& over,
                                              const juce::Image& down)
{
    auto button = std::make_unique<juce::ImageButton>(name);
    button->setButtonText(text);
    button->setImages(false, true, true, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                      juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    button->setWantsKeyboardFocus(false);
    button->setMouseClickGrabsKeyboardFocus(false);
    button->setEnabled(false);
    return button;
}

TernXMLTreeViewItem* ParentOf(TernXMLTreeViewItem* item)
{
    return item ? static_cast<TernXMLTreeViewItem*>(item->GetParent()) : nullptr;
}

} // namespace

// With PostInitBy::kByOwner the owner has to call PostInit itself; otherwise it is left to
// PostInitAfterStartup.
TernContentMainComp::TernContentMainComp(PostInitBy postInit) : TernComponentStatus(this)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    mContentView = std::make_unique<ContentView>();
    addAndMakeVisible(*mContentView);
    mContentView->AddListener(this);
    mBar = std::make_unique<juce::StretchableLayoutResizerBar>(&mLayout, 1, false);
    addAndMakeVisible(*mBar);
    mQuerySelector = std::make_unique<QuerySelectorComp>();
    mQuerySelector->AddListener(this);
    addAndMakeVisible(*mQuerySelector);
    mItemsView = std::make_unique<TernItemsView>();
    addAndMakeVisible(*mItemsView);
    mItemsView->AddListener(this);

    const juce::Colour green(0xff2e7d32), red(0xffc62828);
    mTrash = MakeButton("trashButton", ContentText(L"Unmark"), GetTrashIcon(), GetTrashOverIcon(), GetTrashDownIcon());
    mAdd = MakeButton("addButton", {}, SignImage(true, green), SignImage(true, green.brighter()),
                      SignImage(true, green.darker()));
    mRemove = MakeButton("removeButton", {}, SignImage(false, red), SignImage(false, red.brighter()),
                         SignImage(false, red.darker()));
    mTrash->setTooltip(ContentText(L"Unmark the selected frames"));
    mAdd->setTooltip(ContentText(L"Add the selected frames to the EI"));
    mRemove->setTooltip(ContentText(L"Remove the selected frames from the EI"));
    for (juce::ImageButton* button : {mTrash.get(), mAdd.get(), mRemove.get()}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }

    // The indices are those of the array in resized(), and the bar made above moves item 1.
    // Negative sizes are shares of the whole: the two views ask for half each and keep at least
    // 100 pixels. At a height of 645, 630 are laid out, 30 of them fixed for the bar and the query
    // selector, which leaves 600 for the views.
    mLayout.setItemLayout(0, 100, -1.0, -0.5);
    mLayout.setItemLayout(1, 8, 8, 8);
    mLayout.setItemLayout(2, 22, 22, 22);
    mLayout.setItemLayout(3, 100, -1.0, -0.5);

    if (postInit == PostInitBy::kByOwner)
        return;
    PostInitAfterStartup();
}

// Unregisters while the children still exist, so that a call from the buttons or the two views
// during their destruction can't reach this object.
TernContentMainComp::~TernContentMainComp()
{
    for (juce::ImageButton* button : {mTrash.get(), mAdd.get(), mRemove.get()})
        button->removeListener(this);
    mItemsView->RemoveListener(this);
    mContentView->RemoveListener(this);
}

// The combo box is filled before the status is loaded, because RestoreStatus selects a query in
// it. Offline, neither happens.
void TernContentMainComp::PostInit()
{
    if (TernLoginData::Instance().IsOffline())
        return;
    TernQueryExecuter executer(TernLoginData::Instance().GetUserId());
    executer.FillQueriesCombo(mQuerySelector->GetComboBox(), {kObjEi, kObjObjFunc});
    mItemsView->SetStatusEnabled(true);
    TernDisplayStatusManager::GetInstance().LoadStatus(*this);
}

void TernContentMainComp::paint(juce::Graphics& g)
{
    // The icons under the list are dark: they stand on a light band.
    g.setColour(kIconBand);
    g.fillRect(0, getHeight() - kButtonBand, getWidth(), kButtonBand);
}

void TernContentMainComp::resized()
{
    const int w = getWidth(), h = getHeight();
    juce::Component* items[] = {mContentView.get(), mBar.get(), mQuerySelector.get(), mItemsView.get()};
    mLayout.layOutComponents(items, 4, 0, 0, w, h - kButtonBand, true, true);
    mTrash->setBounds(w - 50, h - 14, 30, 13);
    mAdd->setBounds(2, h - 14, 13, 13);
    mRemove->setBounds(17, h - 14, 13, 13);
}

bool TernContentMainComp::IsDocumentQuerySelected() const
{
    return mQuerySelector->GetSelectedQuery() == kDocumentQuery;
}

// Runs the query and clears the content view, as the item shown belonged to the previous list. If
// query 12 ran last, choosing 12 again proposes its values, while choosing 15 proposes none. The
// status is saved last because it is built from mQueryId and mParameterText, both set here.
void TernContentMainComp::QuerySelected(int32_t queryId)
{
    mQueryId = queryId;
    // Asked again, the query's dialog starts from the values it last ran with.
    const std::wstring shown = queryId == mRanQuery ? mRanValues : std::wstring();
    mParameterText = mItemsView->RunQuery(queryId, std::wstring(), -1, false, nullptr, nullptr, shown);
    KeepRanValues(queryId);
    mContentView->SetContent(nullptr);
    TernDisplayStatusManager::GetInstance().SaveStatus(*this);
}

void TernContentMainComp::RefreshClicked()
{
    RerunQuery();
}

void TernContentMainComp::RerunQuery()
{
    // An id of 0 means that no query is selected, and nothing is run.
    if (const int32_t queryId = mQuerySelector->GetSelectedQuery())
        QuerySelected(queryId);
}

// Turning off works at once; turning on needs an EI that is editable and allows binding, and
// otherwise leaves the button in its present state.
void TernContentMainComp::EnableAddButton(bool enable)
{
    if (!enable)
        mAdd->setEnabled(false);
    else if (mContentView->IsContentEditable() && mContentView->IsBoxBindingAllowed())
        mAdd->setEnabled(true);
}

void TernContentMainComp::EnableRemoveButton(bool enable)
{
    if (!enable)
        mRemove->setEnabled(false);
    else if (mContentView->IsContentEditable() && mContentView->IsBoxBindingAllowed())
        mRemove->setEnabled(true);
}

bool TernContentMainComp::MayUnmark() const
{
    return TernPrivileges::Instance().HasPrivilege(kUnmarkPrivilege, 0, 0);
}

// Makes the tree follow a selection in the document. The old tree selection goes in any case; a
// new one is made only for a single tagged node of the very content shown. The trash button
// depends on the tag, its use and the privilege, not on which content is shown.
void TernContentMainComp::SelectNode(bool hasTag, int32_t objectType, int32_t objectId, int32_t nodeId, bool multiple,
                                     bool inUse)
{
    mContentView->ClearSelection();
    mTrash->setEnabled(hasTag && inUse && MayUnmark());
    const LxXMLContent* content = mContentView->GetContent();
    if (content && hasTag && !multiple && objectType == content->GetObjectType() &&
        objectId == content->GetObjectId())
        (void)mContentView->SelectNodeById(nodeId); // a node no longer in the tree selects nothing
}

// Compares the pointer, so another content object with the same id is not taken for the one shown;
// RefreshNode below compares type and id instead.
void TernContentMainComp::ReloadIfShown(LxXMLContent* content)
{
    if (content && content == mContentView->GetContent())
        mContentView->ReloadTree();
}

void TernContentMainComp::RefreshNode(int32_t objectType, int32_t objectId, int32_t nodeId)
{
    const LxXMLContent* content = mContentView->GetContent();
    if (content && content->GetObjectType() == objectType && content->GetObjectId() == objectId)
        mContentView->RefreshNode(nodeId);
}

// Goes through SetContent, which fetches the content again, whereas ReloadIfShown only rebuilds
// the tree of the content already held.
void TernContentMainComp::ReloadIfShowingEi(int32_t eiId)
{
    TernItem* item = mContentView->GetItem();
    if (item && item->GetKind() == kObjEi && item->GetId() == eiId)
        mContentView->SetContent(item);
}

void TernContentMainComp::ReloadContent()
{
    if (TernItem* item = mContentView->GetItem())
        mContentView->SetContent(item);
}

// Selecting the item already shown is ignored, which spares its tree a rebuild, and a null item
// leaves the content on view.
void TernContentMainComp::ItemSelected(TernItem* item)
{
    if (item && item != mContentView->GetItem())
        mContentView->SetContent(item);
}

void TernContentMainComp::ItemDoubleClicked(TernItem* item)
{
    const auto* ei = tern::dyn_cast<TernItemEi>(item);
    if (!ei || ei->GetKind() != kObjEi || !mDocument)
        return;
    // Only 10 is passed on as it is: a field value of 3 gives 0.
    mDocument->MoveSelectionToEi(ei->GetId(), ei->GetField31() == 10 ? 10 : 0);
}

// Without Ctrl the new node is appended to the selected item at once, and bound to the selection
// unless Alt is down. With Ctrl nothing is added yet: item and name wait for NodeClicked to supply
// the place. Each click replaces what an earlier one left waiting.
void TernContentMainComp::ElementNameClicked(TernXMLTreeViewItem* item, const std::wstring& name,
                                             juce::ModifierKeys modifiers)
{
    if (!mContentView->IsContentEditable())
        return;
    mPendingItem = nullptr;
    mPendingName.clear();
    if (modifiers.isCtrlDown()) {
        mPendingItem = item;
        mPendingName = name;
    } else if (item) {
        AddNode(item, name, false, !modifiers.isAltDown());
    }
}

// Ctrl binds the selection to the clicked node and takes precedence over a waiting name. The
// waiting item may have gone with its tree since it was remembered, so IsLive has to confirm it
// before AddNode uses it.
void TernContentMainComp::NodeClicked(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers)
{
    if (!mContentView->IsContentEditable())
        return;
    if (!item)
        ContentWarning(L"Please click in a node.");
    else if (modifiers.isCtrlDown())
        ApplyTag(item);
    else if (mContentView->IsLive(mPendingItem))
        AddNode(item, mPendingName, true, true);
    // The waiting name serves for one click, whether or not the node could be added.
    mPendingItem = nullptr;
    mPendingName.clear();
}

void TernContentMainComp::NodeDoubleClicked(TernXMLTreeViewItem* item, juce::ModifierKeys)
{
    LxXMLContent* content = mContentView->GetContent();
    if (content && item && item->GetElement() && mDocument)
        mDocument->PlaceNodeContent(item->GetElement(), content);
}

void TernContentMainComp::ViewClicked(TernItem* eiItem)
{
    // The list is left alone when it already has this item selected.
    if (eiItem && eiItem != mItemsView->GetSelectedItem())
        mItemsView->SelectItem(eiItem->GetKind(), 0, eiItem->GetCEId(), eiItem->GetId(), false);
}

void TernContentMainComp::ContentEdited(LxXMLContent* content)
{
    MarkUsed(content);
}

void TernContentMainComp::MarkUsed(LxXMLContent* content)
{
    if (mDocument && content)
        mDocument->MarkContentUsed(content);
}

void TernContentMainComp::buttonClicked(juce::Button* button)
{
    if (!mDocument)
        return;
    if (button == mTrash.get())
        mDocument->Unmark();
    else if (button == mAdd.get())
        mDocument->InsertBoxes();
    else if (button == mRemove.get())
        mDocument->RemoveBoxes();
}

void TernContentMainComp::ApplyTag(TernXMLTreeViewItem* item)
{
    LxXMLContent* content = mContentView->GetContent();
    DOMElement* element = item ? item->GetElement() : nullptr;
    // The binding comes last in the condition because it changes the document: it is tried only
    // once content, element and mDocument are there and the node is still without content.
    if (content && element && !item->HasContent(false) && mDocument &&
        mDocument->TagSelectionWithNode(element, item->GetTagName(), content)) {
        item->RefreshText();
        if (MayUnmark())
            mTrash->setEnabled(true);
        return;
    }
    ContentWarning(L"Cannot apply any tag to the current selection.");
}

// Creates an element, binds it if asked, and puts it into the DOM and then into the tree. Binding
// comes before insertion, so a refusal leaves DOM and tree untouched and only the loose element
// has to be released. With `before` the node goes in front of `item`, otherwise it becomes the
// last child of `item`.
void TernContentMainComp::AddNode(TernXMLTreeViewItem* item, const std::wstring& name, bool before, bool bind)
{
    if (!item)
        return;
    TernXMLTreeViewItem* parent = before ? ParentOf(item) : item;
    // The clicked node must be a direct child of the remembered item, for whose children the name
    // was offered. If P was remembered, a click on its child C inserts before C; a click on a
    // child of C finds C as parent and is refused.
    if (before && (!parent || parent != mPendingItem)) {
        ContentWarning(L"You can't add a node at this position.");
        return;
    }
    LxXMLContent* content = mContentView->GetContent();
    DOMElement* element = nullptr;
    if (mDocument && !name.empty() && content) {
        element = content->CreateElement(name);
        if (element && bind && !mDocument->TagSelectionWithNode(element, name, content)) {
            element->release();
            element = nullptr;
        }
    }
    DOMElement* parentElement = parent ? parent->GetElement() : nullptr;
    if (element && parentElement) {
        if (before)
            parentElement->insertBefore(element, item->GetElement());
        else
            parentElement->appendChild(element);
        MarkUsed(content);
        // The element must be in the DOM by now, as AddNodeItem expects. The new item is selected
        // only when it was appended without binding, that is after an Alt click on a name.
        mContentView->AddNodeItem(element, parent, before ? item : nullptr, !before && !bind);
        if (MayUnmark())
            mTrash->setEnabled(true);
        return;
    }
    // An element that gets here was never inserted, so it has no parent and nobody else releases
    // it.
    if (element)
        element->release();
    ContentWarning(L"Cannot apply any tag to the current selection.");
}

void TernContentMainComp::DeleteRequested(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers)
{
    DeleteNode(item, modifiers);
}

// Asks its way through the refusals before changing anything, then takes the node out of the DOM,
// the tree and memory, in that order.
void TernContentMainComp::DeleteNode(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers)
{
    if (!mContentView->IsContentEditable() || !item || !item->GetElement())
        return;
    // The root holds the whole content, whatever its name.
    if (!item->GetParent() || item == mContentView->GetRootItem()) {
        ContentWarning(L"This node can not be deleted.");
        return;
    }
    // A node with content needs Alt and two confirmations; an empty one needs just the question
    // below.
    if (item->HasContent(true)) {
        if (!modifiers.isAltDown()) {
            ContentWarning(L"Cannot delete a node or subnode containing content.");
            return;
        }
        if (!ContentAskYes(L"This node is not empty.\nDo you want to continue?"))
            return;
    }
    if (!ContentAskYes(L"Do you want to remove the node and its child nodes?"))
        return;
    LxXMLContent* content = mContentView->GetContent();
    // Reached only after the confirmations, so a cancelled deletion does not mark the content as
    // used.
    MarkUsed(content);
    DOMElement* element = item->GetElement();
    DOMNode* parent = element->getParentNode();
    // Xerces refuses to release a node that still has a parent, so the element is detached first.
    if (parent)
        parent->removeChild(element);
    // CanPaste serves as an ancestor test here: it is false when `item` is the remembered item or
    // lies above it. It has to run while the items still exist.
    if (mPendingItem && !ContentView::CanPaste(item, mPendingItem))
        mPendingItem = nullptr; // the remembered place goes with the node
    mContentView->RemoveNodeItem(item); // before the element goes: the items point into it
    element->release();
}

// The query id becomes an attribute and the parameter text the element's text; RestoreStatus reads
// both back under the same names.
std::wstring TernContentMainComp::SaveStatus()
{
    juce::XmlElement state("QUERYDATA");
    state.setAttribute("queryId", mQueryId);
    state.addTextElement(juce::String(mParameterText.c_str()));
    return ToStatusText(state);
}

// Runs the saved query with its saved values as the parameter text, where QuerySelected passes an
// empty one and only proposes values. Text that can't be parsed changes nothing, and a missing id
// counts as 0.
void TernContentMainComp::RestoreStatus(const std::wstring& text)
{
    std::unique_ptr<juce::XmlElement> state = ParseStatusText(text, "QUERYDATA");
    if (!state)
        return;
    const int32_t queryId = state->getIntAttribute("queryId", 0);
    mQuerySelector->SetSelectedQuery(queryId);
    mParameterText = mItemsView->RunQuery(queryId, state->getAllSubText().toWideCharPointer(), -1, false);
    KeepRanValues(queryId);
}

// Remembers the values of one query only, always together with its id. If 12 ran with values and
// 15 is then cancelled, the pair still belongs to 12 and is proposed when 12 is chosen again.
void TernContentMainComp::KeepRanValues(int32_t queryId)
{
    if (mParameterText.empty()) return; // cancelled, or nothing to ask: the last ones stay
    mRanQuery = queryId;
    mRanValues = mParameterText;
}

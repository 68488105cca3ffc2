/*
 * Shows an EI's XML content as a tree over its DOM elements, lists the child names the schema
 * allows in the selected node and edits that node's attributes in a property panel. ShowContent
 * takes a content, loads its schema and rebuilds the tree; a selection fills list and panel, and
 * panel changes go into the DOM and then to the listeners. Items report their creation and
 * deletion, which keeps the id index and the raw item pointers valid. The tree must go before its
 * content is released, as the items point into the DOM.
 */
#include "ContentView.h"

#include "ITernContentManager.h"
#include "OvMessageBoxes.h"
#include "OvNumberFormat.h"
#include "TernContentText.h"
#include "OvUTF8Conv.h"
#include "SoapData.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernListenerLists.h"
#include "TernNodeContentDialog.h"
#include "TernXMLTreeViewItem.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <algorithm>
#include <cctype>
#include <locale>
#include <set>
#include <sstream>

using namespace xercesc;

namespace {

// JUCE keeps menu id 0 for "nothing chosen", so the ids start at 1.
enum NodeMenu { kMenuEdit = 1, kMenuCut, kMenuPaste, kMenuPasteBefore };

// Xerces gives an empty string for an absent attribute, so absent and empty look alike here; a
// caller that must tell them apart asks hasAttribute first.
std::wstring AttributeText(const DOMElement* element, const std::wstring& name)
{
    const XMLCh* value = element->getAttribute(WideToUtf16(name).c_str());
    return value ? Utf16ToWide(value) : std::wstring();
}

// An integer read in the "C" locale; 0 when the text is not one.
int32_t ParseCInt(const std::wstring& text)
{
    // Reads the leading number and ignores what follows: "12 px" gives 12. A number too large for
    // 32 bits fails and gives 0.
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    int32_t value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

// The classic locale makes "2.5" read as 2.5 whatever the user's locale; "2,5" stops at the comma
// and gives 2.
double ParseCDouble(const std::wstring& text)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

// The property's value as the attribute's text.
std::wstring AttributeValueOf(const TernProperty& property)
{
    switch (property.GetType()) {
    case TernProperty::kText:
        return property.GetTextValue();
    case TernProperty::kInteger:
        return std::to_wstring(property.GetIntValue());
    case TernProperty::kDecimal:
        return FormatReal(property.GetDoubleValue()); // 15 significant digits
    case TernProperty::kDate:
    case TernProperty::kUtf8Text:
        // Dates and UTF-8 texts share the property's date value, as they do in SetFromAttribute.
        return Utf8ToWide(property.GetDateValue());
    case TernProperty::kBoolean:
        return property.GetBoolValue() ? L"true" : L"false";
    case TernProperty::kChoice:
        return property.GetChoiceText();
    default:
        return {};
    }
}

// The attribute's text into the property, by the property's type.
void SetFromAttribute(TernProperty& property, const std::wstring& text)
{
    switch (property.GetType()) {
    case TernProperty::kText:
        property.SetTextValue(text);
        // A text property gets both forms, so the wide and the UTF-8 value agree.
        property.SetDateValue(WideToUtf8(text));
        break;
    case TernProperty::kUtf8Text:
    case TernProperty::kDate:
        property.SetDateValue(WideToUtf8(text));
        break;
    case TernProperty::kInteger:
        property.SetIntValue(ParseCInt(text));
        break;
    case TernProperty::kDecimal:
        property.SetDoubleValue(ParseCDouble(text));
        break;
    case TernProperty::kBoolean:
        // Only the exact text "true" sets the flag, which is the form AttributeValueOf writes;
        // other text clears it.
        property.SetBoolValue(text == L"true");
        break;
    case TernProperty::kChoice:
        property.SelectChoiceByText(text);
        break;
    default:
        break;
    }
}

} // namespace

ContentView::ContentView()
{
    mTop = std::make_unique<TernContentViewTopComponent>(this);
    // Tree and list belong to mTop; these pointers are shortcuts and live as long as it does.
    mTree = &mTop->GetTree();
    mList = &mTop->GetList();
    // The bar drags item 1 of mLayout, so its index must match the layouts below and the array in
    // resized.
    mBar = std::make_unique<juce::StretchableLayoutResizerBar>(&mLayout, 1, false);
    mPropertyPanel = std::make_unique<TernPropertyPanel>(false);
    mPropertyPanel->AddListener(this);
    mSchemaLabel.setName("SchemaLabel");
    mSchemaLabel.setText(ContentText(L"Schema: "), juce::dontSendNotification);
    // Negative sizes are fractions of the height, positive ones pixels. In 500 pixels the top part
    // asks for 400 and the property panel for 100, and the bar's fixed 8 are taken out of those.
    mLayout.setItemLayout(0, 20, -1.0, -0.8);
    mLayout.setItemLayout(1, 8, 8, 8);
    mLayout.setItemLayout(2, 20, -1.0, -0.2);
    addAndMakeVisible(mSchemaLabel);
    addAndMakeVisible(*mTop);
    addAndMakeVisible(*mBar);
    addAndMakeVisible(*mPropertyPanel);
    mTree->addKeyListener(this);
    // The true also brings the events of components nested in the tree. The view receives its own
    // mouse events in the same methods, which is why they ask FromTree first.
    mTree->addMouseListener(this, true);
}

ContentView::~ContentView()
{
    mTree->removeMouseListener(this);
    mTree->removeKeyListener(this);
    // The items go while the index and the pointers that ItemDeleted updates still exist, and
    // before ReleaseContent lets the DOM go.
    mTree->SetRootItem(nullptr);
    mRootItem = nullptr;
    mPropertyPanel->RemoveListener(this);
    ReleaseContent();
}

void ContentView::AddListener(ContentViewListener* listener) { ternlisteners::AddOnce(mListeners, listener); }

void ContentView::RemoveListener(ContentViewListener* listener) { ternlisteners::Remove(mListeners, listener); }

// Runs over a copy of the list: a listener added during the round is first told in the next one,
// and one removed during it is still told, so it must not be deleted meanwhile.
template <class Fn>
void ContentView::ForEachListener(Fn fn)
{
    const std::vector<ContentViewListener*> listeners = mListeners; // a listener may remove itself
    for (ContentViewListener* listener : listeners)
        fn(*listener);
}

bool ContentView::IsContentEditable() const
{
    const auto* ei = tern::dyn_cast<TernItemEi>(mEiItem);
    return ei && ei->GetKind() == kObjEi && ei->GetField34() != 0;
}

// Reads another field than IsContentEditable, so the two can differ for the same item; this one
// decides on the menu's Edit entry.
bool ContentView::IsBoxBindingAllowed() const
{
    const auto* ei = tern::dyn_cast<TernItemEi>(mEiItem);
    return ei && ei->GetKind() == kObjEi && ei->GetField12() != 0;
}

// Applied rows arrive in PropertyChanged, which writes to mPropertiesItem. So this must run before
// that item, its content or the pointer changes.
void ContentView::CommitPendingEdits()
{
    if (IsLive(mPropertiesItem))
        mPropertyPanel->ApplyModifiedRows();
}

void ContentView::ClearCut()
{
    // A dead item must not be touched, but the pointer is reset either way.
    if (IsLive(mCutItem))
        mCutItem->SetCut(false);
    mCutItem = nullptr;
}

void ContentView::NotifyEdited()
{
    // The pointer is read once, so all listeners get the same content even if one of them makes
    // the view show another. Without content nobody is told.
    if (LxXMLContent* content = mContent)
        ForEachListener([&](ContentViewListener& l) { l.ContentEdited(content); });
}

void ContentView::ReleaseContent()
{
    if (!mContent)
        return;
    // Comes first because committing still needs the items, the DOM and mContent for the
    // listeners.
    CommitPendingEdits();
    DropTree(); // the items point into the content's DOM
    // Gives back the one reference that ShowContent took over; the null after it makes a second
    // call harmless.
    mContent->Release();
    mContent = nullptr;
}

void ContentView::SetContent(TernItem* item)
{
    ClearCut();
    // The old content is committed and released before the new one is asked for. ShowContent does
    // both steps again for callers that bring their own content, and then finds nothing left to
    // do.
    ReleaseContent();
    LxXMLContent* content = nullptr;
    if (item) {
        host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
        if (contents)
            content = contents->GetContent(item->GetKind(), item->GetId(), true, false);
    }
    // Without a workspace or a content the view still takes the item and shows an empty tree.
    ShowContent(item, content);
}

void ContentView::ShowContent(TernItem* item, LxXMLContent* content)
{
    juce::String label = ContentText(L"Schema: ");
    ClearCut();
    mEiItem = item;
    ReleaseContent();
    // Takes over the caller's reference: nothing is retained here, and ReleaseContent releases it
    // once.
    mContent = content;
    if (mContent && !mSchema.Load(mContent->GetSchema()))
        (void)mSchema.Load(nullptr, 0); // a schema that does not load lists nothing
    ReloadTree();
    if (mContent)
        label += juce::String(mContent->GetName().c_str());
    mSchemaLabel.setText(label, juce::dontSendNotification);
}

void ContentView::DropTree()
{
    // The index goes whole first (its buckets stay for the next tree), so that the items'
    // deletion finds nothing to erase one by one.
    mById.clear();
    mTree->SetRootItem(nullptr);
}

void ContentView::ReloadTree()
{
    DropTree();
    // No item survives the drop, so every pointer to one is reset, and list and panel are emptied
    // before the early return below. A view without content thus shows nothing of the old one.
    mRootItem = nullptr;
    mCutItem = nullptr;
    mPropertiesItem = nullptr;
    mAllowedNames.clear();
    mList->updateContent();
    mList->repaint();
    mProperties.clear();
    mPropertyPanel->SetProperties(mProperties);
    DOMDocument* document = mContent ? mContent->GetDocument() : nullptr;
    DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        return;
    // Built whole before the tree owns it: the tree lists its rows once, not per item.
    TernXMLTreeViewItem::Ptr rootItem = MakeItem(root);
    // The plain pointer is taken now because rootItem is empty once it has been moved into the
    // tree.
    mRootItem = rootItem.get();
    mRootItem->RefreshText();
    mRootItem->BuildSubItems();
    mTree->SetRootItem(std::move(rootItem));
    mTree->ScrollToKeepItemVisible(mRootItem);
    // Selecting the root also fills list and panel, through ItemSelectionChanged.
    SelectItem(mRootItem);
}

TernXMLTreeViewItem* ContentView::FindItem(int32_t nodeId) const
{
    const auto found = mById.find(nodeId);
    return found == mById.end() ? nullptr : found->second;
}

void ContentView::SelectItem(TernXMLTreeViewItem* item)
{
    mTree->SetSelectedItem(item);
    mTree->ScrollToKeepItemVisible(item);
}

bool ContentView::SelectNodeById(int32_t nodeId)
{
    // Id 0 means a node without an id; ItemCreated does not index those.
    TernXMLTreeViewItem* item = nodeId ? FindItem(nodeId) : nullptr;
    if (!item)
        return false;
    // All ancestors are opened first, since an item inside a closed parent has no row to scroll
    // to.
    for (TernXMLTreeViewItem* parent = item->GetParent(); parent; parent = parent->GetParent())
        parent->SetOpen(true);
    SelectItem(item);
    return true;
}

void ContentView::RefreshNode(int32_t nodeId)
{
    if (TernXMLTreeViewItem* item = nodeId ? FindItem(nodeId) : nullptr) {
        item->RefreshText();
        item->Repaint();
    }
}

void ContentView::ClearSelection()
{
    // Commits while mPropertiesItem still names the node whose rows were edited.
    CommitPendingEdits();
    mTree->SetSelectedItem(nullptr);
}

// Adds only the tree item; placing the element in the document is the caller's part. `before` must
// be a child of `parent`, because its index is used there.
TernXMLTreeViewItem* ContentView::AddNodeItem(DOMElement* element, TernXMLTreeViewItem* parent,
                                              TernXMLTreeViewItem* before, bool select)
{
    if (!element || !parent)
        return nullptr;
    const int index = before ? before->GetIndexInParent() : -1;
    TernXMLTreeViewItem::Ptr made = MakeItem(element);
    TernXMLTreeViewItem* item = made.get();
    // The branch is completed before it joins the tree, as in ReloadTree.
    item->RefreshText();
    item->BuildSubItems();
    parent->AddSubItem(std::move(made), index);
    if (select)
        SelectItem(item);
    return item;
}

// Removes only the tree item and leaves the DOM alone. The root has no parent and so cannot be
// removed this way.
void ContentView::RemoveNodeItem(TernXMLTreeViewItem* item)
{
    TernXMLTreeViewItem* parent = item ? item->GetParent() : nullptr;
    if (!parent)
        return;
    // The parent was fetched beforehand because `item` is gone after this step; ItemDeleted clears
    // the pointers to it.
    parent->RemoveSubItem(item->GetIndexInParent()); // deleted here
    parent->Repaint();
    SelectItem(parent);
}

TernXMLTreeViewItem::Ptr ContentView::MakeItem(DOMElement* element)
{
    return TernXMLTreeViewItem::Ptr(mItems.Make(element, *this));
}

void ContentView::ItemCreated(TernXMLTreeViewItem& item)
{
    if (const int32_t id = item.GetNodeId())
        mById.emplace(id, &item); // an id already indexed keeps its first item
}

void ContentView::ItemDeleted(TernXMLTreeViewItem& item)
{
    mTree->ItemDeleted(item);
    if (const int32_t id = item.GetNodeId()) {
        const auto found = mById.find(id);
        // The entry goes only if it is this item's own. If two items carry id 7, the index holds
        // the first, and deleting the second must not take that entry away.
        if (found != mById.end() && found->second == &item)
            mById.erase(found);
    }
    // These pointers do not own their items; one left standing would later be used after the
    // deletion.
    if (mCutItem == &item)
        mCutItem = nullptr;
    if (mPropertiesItem == &item)
        mPropertiesItem = nullptr;
    if (mRootItem == &item)
        mRootItem = nullptr;
}

TernXMLTreeViewItem* ContentView::GetSelectedItem() const { return mTree->GetSelectedItem(); }

void ContentView::ItemSelectionChanged(TernXMLTreeViewItem& item, bool selected)
{
    // The tree tells the old item after it took the new one: a deselection followed by a
    // selection shows the new item's properties once.
    if (selected)
        ShowNodeProperties(&item);
    else if (!mTree->GetSelectedItem())
        ShowNodeProperties(nullptr);
}

void ContentView::ShowNodeProperties(TernXMLTreeViewItem* item)
{
    // The commit writes to the node shown so far, so it has to come before mPropertiesItem takes
    // the new one.
    if (mContent)
        CommitPendingEdits();
    mPropertiesItem = item;
    mAllowedNames.clear();
    mList->scrollToEnsureRowIsOnscreen(0);
    mProperties.clear();
    if (DOMElement* element = item ? item->GetElement() : nullptr) {
        const std::wstring tag = item->GetTagName();
        mSchema.GetChildElementNames(tag, mAllowedNames);
        // The named attributes get no row from the schema. Below, nodeid and nodeType always get a
        // row of their own and ovwidget gets one when present; lastid is not shown.
        TernProperty::BuildFromSchema(mSchema, tag, mProperties, {L"lastid", L"nodeid", L"nodeType", L"ovwidget"});
        for (TernProperty& property : mProperties) {
            const std::wstring key = Utf8ToWide(property.GetFilterKey());
            // An absent attribute leaves the property as the schema built it instead of
            // overwriting it with empty text.
            if (element->hasAttribute(WideToUtf16(key).c_str()))
                SetFromAttribute(property, AttributeText(element, key));
        }
        mProperties.emplace_back(TernProperty::kInteger, L"nodeid", "nodeid", false, LxContentNodeId(element), true,
                                 false);
        const std::wstring nodeType = AttributeText(element, L"nodeType");
        // The word "unknown" is only put into the row; the element gets no attribute from it.
        mProperties.emplace_back(TernProperty::kText, L"nodeType", "nodeType", false,
                                 nodeType.empty() ? std::wstring(L"unknown") : nodeType, true, false);
        if (element->hasAttribute(u"ovwidget"))
            mProperties.emplace_back(TernProperty::kText, L"ovwidget", "ovwidget", false,
                                     AttributeText(element, L"ovwidget"), true, false);
    }
    mList->updateContent();
    mList->repaint();
    mPropertyPanel->SetProperties(mProperties);
}

void ContentView::PropertyChanged(const TernProperty& property)
{
    if (!IsLive(mPropertiesItem))
        return;
    // The value is written as text by its type, for example a true flag as "true" and the integer
    // 12 as "12". The listeners are told afterwards, so they find the new value in the DOM.
    mPropertiesItem->SetAttribute(Utf8ToWide(property.GetKey()), AttributeValueOf(property));
    NotifyEdited();
}

bool ContentView::CanPaste(const TernXMLTreeViewItem* cut, const TernXMLTreeViewItem* target)
{
    if (!cut || !target)
        return false;
    // Walks from the target up to the root, the target included. If B is cut and C is its child,
    // pasting into B or C is refused, since B would end up inside itself; pasting into B's parent
    // is allowed.
    for (const TernXMLTreeViewItem* at = target; at; at = at->GetParent())
        if (at == cut)
            return false;
    return true;
}

// Only marks the item; element and item stay in place until a paste. The root cannot be cut, as it
// has no parent to be taken from.
void ContentView::Cut(TernXMLTreeViewItem* item)
{
    if (!item || !item->GetParent())
        return;
    // At most one item is cut at a time, so the former one loses its mark first.
    ClearCut();
    mCutItem = item;
    item->SetCut(true);
}

void ContentView::PasteInto(TernXMLTreeViewItem* cut, TernXMLTreeViewItem* target)
{
    if (!CanPaste(cut, target) || !cut->GetParent())
        return;
    DOMElement* element = cut->GetElement();
    // In Xerces removeChild detaches the element without deleting it, so the items that point to
    // it and to its descendants stay valid during the move.
    element->getParentNode()->removeChild(element);
    target->GetElement()->appendChild(element);
    // The removed item is handed straight to its new parent. DOM and tree are changed alike, so
    // that both keep the same order.
    target->AddSubItem(cut->GetParent()->RemoveSubItem(cut->GetIndexInParent()));
    ClearCut();
    NotifyEdited();
}

void ContentView::PasteBefore(TernXMLTreeViewItem* cut, TernXMLTreeViewItem* target)
{
    // The target needs a parent too, because nothing can be placed beside the root.
    if (!CanPaste(cut, target) || !cut->GetParent() || !target->GetParent())
        return;
    DOMElement* element = cut->GetElement();
    DOMElement* before = target->GetElement();
    element->getParentNode()->removeChild(element);
    before->getParentNode()->insertBefore(element, before);
    TernXMLTreeViewItem::Ptr moved = cut->GetParent()->RemoveSubItem(cut->GetIndexInParent());
    // The target's index is read after the removal, which may have shifted it. With A, B, C and A
    // pasted before C, C moves from 2 to 1, and inserting at 1 gives B, A, C as in the DOM; the
    // old index 2 would give B, C, A.
    target->GetParent()->AddSubItem(std::move(moved), target->GetIndexInParent());
    ClearCut();
    NotifyEdited();
}

void ContentView::WriteNodeContent(TernXMLTreeViewItem* item)
{
    DOMElement* element = item ? item->GetElement() : nullptr;
    if (!element)
        return;
    TernNodeContentDialog dialog(Utf16ToWide(element->getNodeName()));
    // getTextContent joins the text of all descendants, so a node with child elements shows their
    // text run together.
    const XMLCh* text = element->getTextContent();
    dialog.SetText(text ? Utf16ToWide(text) : std::wstring());
    // Any result but 1 leaves the node unchanged, and no listener is told.
    if (RunModalDialog(dialog, Translate(L"Write node content"), false) != 1)
        return;
    element->setTextContent(WideToUtf16(dialog.GetText()).c_str());
    if (IsLive(item))
        item->RefreshText();
    NotifyEdited();
}

juce::PopupMenu ContentView::MakeNodeMenu(TernXMLTreeViewItem* item) const
{
    auto entry = [](const wchar_t* label, int key, juce::ModifierKeys modifiers) {
        // The shortcut is only text in the label; the menu itself binds no key.
        return ContentText(label) + " " + juce::KeyPress(key, modifiers, 0).getTextDescription();
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    juce::PopupMenu menu;
    if (!item)
        return menu;
    const std::wstring nodeType = item->GetElement() ? AttributeText(item->GetElement(), L"nodeType") : L"";
    // Both conditions must hold: a "manual" node of an EI that does not allow box binding shows
    // Edit greyed out.
    const bool editable = IsBoxBindingAllowed() && (nodeType == L"manual" || nodeType == L"external");
    const bool hasParent = item->GetParent() != nullptr;
    // Without a cut item this is false and both paste entries are off; on the root only "Paste
    // before" is off for want of a parent.
    const bool paste = CanPaste(mCutItem, item);
    menu.addItem(kMenuEdit, entry(L"Edit", 'E', ctrl), editable);
    menu.addItem(kMenuCut, entry(L"Cut", 'X', ctrl), hasParent);
    menu.addItem(kMenuPaste, entry(L"Paste", 'V', ctrl), paste);
    menu.addItem(kMenuPasteBefore, entry(L"Paste before", 'V', ctrlShift), hasParent && paste);
    return menu;
}

void ContentView::RunNodeMenuCommand(TernXMLTreeViewItem* item, int id)
{
    // The menu was open in the meantime, so the item may have been deleted since it was built.
    if (!IsLive(item))
        return;
    switch (id) {
    case kMenuEdit:
        WriteNodeContent(item);
        break;
    case kMenuCut:
        Cut(item);
        break;
    case kMenuPaste:
        PasteInto(mCutItem, item);
        break;
    case kMenuPasteBefore:
        if (item->GetParent())
            PasteBefore(mCutItem, item);
        break;
    default:
        break;
    }
}

bool ContentView::HandleKey(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Letters are compared in upper case. Codes of special keys lie outside the range std::toupper
    // accepts and are passed through as they are.
    const int letter = code >= 0 && code < 128 ? std::toupper(code) : code;
    TernXMLTreeViewItem* selected = mTree->GetSelectedItem();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) {
        // The view removes nothing itself; it leaves that to the listeners, who get null when
        // nothing is selected.
        ForEachListener([&](ContentViewListener& l) { l.DeleteRequested(selected, modifiers); });
    } else if (code == juce::KeyPress::escapeKey) {
        ClearCut();
    } else if (modifiers.isCtrlDown() && !modifiers.isShiftDown() && letter == 'X') {
        if (selected && selected->GetParent())
            Cut(selected);
    } else if (modifiers.isCtrlDown() && !modifiers.isShiftDown() && letter == 'V') {
        // A paste that is not allowed does nothing and makes no sound; the alert is for keys
        // without a meaning here.
        if (CanPaste(mCutItem, selected))
            PasteInto(mCutItem, selected);
    } else if (modifiers.isCtrlDown() && modifiers.isShiftDown() && letter == 'V') {
        if (selected && selected->GetParent() && CanPaste(mCutItem, selected))
            PasteBefore(mCutItem, selected);
    } else {
        getLookAndFeel().playAlertSound();
    }
    // JUCE passes a key no further once a listener returns true, so even keys that only sound the
    // alert end here.
    return true;
}

bool ContentView::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return HandleKey(key);
}

bool ContentView::FromTree(const juce::MouseEvent& event) const
{
    return event.eventComponent == mTree || mTree->isParentOf(event.eventComponent);
}

void ContentView::mouseUp(const juce::MouseEvent& event)
{
    if (!FromTree(event))
        return;
    // Read once, so every listener gets the same item even if one of them changes the view's item.
    TernItem* eiItem = mEiItem;
    ForEachListener([&](ContentViewListener& l) { l.ViewClicked(eiItem); });
    // The event may come from a component inside the tree, so its position is converted before the
    // row is looked up. Both items are fetched after ViewClicked, whose listeners may have changed
    // the tree.
    const juce::MouseEvent inTree = event.getEventRelativeTo(mTree);
    TernXMLTreeViewItem* under = mTree->GetItemAt(inTree.getPosition().getY());
    // Only a release over the selected item goes on to the menu or to NodeClicked; a click on
    // empty space ends with ViewClicked.
    TernXMLTreeViewItem* selected = mTree->GetSelectedItem();
    if (!under || under != selected)
        return;
    if (event.mods.isPopupMenu()) {
        RunNodeMenuCommand(selected, ShowTernMenu(MakeNodeMenu(selected)));
    } else if (event.mods.isLeftButtonDown()) {
        ForEachListener([&](ContentViewListener& l) { l.NodeClicked(selected, event.mods); });
    }
}

void ContentView::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!FromTree(event) || !event.mods.isLeftButtonDown())
        return;
    TernXMLTreeViewItem* selected = mTree->GetSelectedItem();
    // The position is not checked here, so listeners may get null when nothing is selected.
    ForEachListener([&](ContentViewListener& l) { l.NodeDoubleClicked(selected, event.mods); });
}

void ContentView::resized()
{
    mSchemaLabel.setBounds(0, 0, getWidth(), kLabelHeight);
    // The order must match the layout indices 0, 1 and 2 set in the constructor.
    juce::Component* items[] = {mTop.get(), mBar.get(), mPropertyPanel.get()};
    mLayout.layOutComponents(items, 3, 0, kLabelHeight, getWidth(), getHeight() - kLabelHeight, true, true);
}

int ContentView::getNumRows()
{
    return static_cast<int>(mAllowedNames.size());
}

void ContentView::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A JUCE list box may ask for rows past the last one to fill its visible area.
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
        g.fillAll(juce::Colour(173, 216, 230));
    // The font follows the row height: a row of 20 pixels gets 14.
    g.setFont(juce::Font(0.7f * static_cast<float>(height)));
    g.setColour(juce::Colours::black);
    g.drawText(juce::String(mAllowedNames[static_cast<size_t>(row)].c_str()), 2, 0, width - 4, height,
               juce::Justification::centredLeft, true);
}

void ContentView::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows())
        return;
    // A copy, because a listener may add and select a node, which refills mAllowedNames while the
    // others are still to be told.
    const std::wstring name = mAllowedNames[static_cast<size_t>(row)];
    TernXMLTreeViewItem* selected = mTree->GetSelectedItem();
    const juce::ModifierKeys modifiers = juce::ModifierKeys::getCurrentModifiers();
    ForEachListener([&](ContentViewListener& l) { l.ElementNameClicked(selected, name, modifiers); });
}

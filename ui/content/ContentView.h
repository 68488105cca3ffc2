// The content of one EI as an editable tree: the element tree, the names of the
// elements the schema allows under the selected one, and the selected element's
// attributes in a property panel, below a label "Schema: <content name>". The view moves
// nodes itself (Ctrl+X cut, Ctrl+V paste into, Ctrl+Shift+V paste before, Escape forgets
// the cut), writes the text of free-text nodes ("Edit" on a "manual" or "external" node)
// and writes edited attributes back into the DOM; every such change is reported to the
// listeners (ContentEdited), so that the owner marks the content used. What else a
// gesture means (adding, binding, deleting, placing) is the listeners' business.
//
// The view holds one reference to the content it shows. Its tree's items live in its item
// store; they are found by node id through an index kept by the items themselves (the first
// item in depth-first order wins for a repeated id). Main thread only.
#pragma once

#include "ContentManager/LxXMLContent.h"
#include "TernContentViewTopComponent.h"
#include "TernPropertyPanel.h"
#include "TernXMLTreeItemStore.h"
#include "TernXMLTreeView.h"
#include "content/EISchema.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

class TernItem;
class TernXMLTreeViewItem;

class ContentView : public juce::Component,
                    public juce::ListBoxModel,
                    public juce::KeyListener,
                    public TernPropertyPanel::Listener {
public:
    class ContentViewListener {
    public:
        virtual ~ContentViewListener() = default;
        // A row of the names list was clicked (`item`: the selected tree item or null).
        virtual void ElementNameClicked(TernXMLTreeViewItem* item, const std::wstring& name,
                                        juce::ModifierKeys modifiers) = 0;
        // Delete or Backspace in the tree.
        virtual void DeleteRequested(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) = 0;
        // A left click on the selected item.
        virtual void NodeClicked(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) = 0;
        virtual void NodeDoubleClicked(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) = 0;
        // Any mouse release in the tree, first of all, with the EI item shown.
        virtual void ViewClicked(TernItem* eiItem) = 0;
        // The view changed the content's DOM (paste, paste before, node text, attribute).
        virtual void ContentEdited(LxXMLContent* content) = 0;
    };

    static constexpr int kLabelHeight = 28;

    ContentView();
    ~ContentView() override;

    // Shows the content of `item` (null: none), fetched through TernCore's content
    // manager; the content shown before is released (after committing pending property
    // edits).
    void SetContent(TernItem* item);
    // Shows `content` for `item` (one reference taken over): what SetContent does once it
    // has the content. For the tests and for callers that hold a content already.
    void ShowContent(TernItem* item, LxXMLContent* content);
    void ReloadTree();
    // Opens the item's ancestors, selects it and scrolls to it; false when no item has
    // that node id.
    bool SelectNodeById(int32_t nodeId);
    // Recomputes and repaints the display text of the item with that node id.
    void RefreshNode(int32_t nodeId);
    // Commits pending property edits, then deselects every item.
    void ClearSelection();
    // A tree item for `element` (already in the DOM) under `parent`, before `before` (null:
    // at the end); with `select` it is selected and scrolled to. Returns it.
    TernXMLTreeViewItem* AddNodeItem(xercesc::DOMElement* element, TernXMLTreeViewItem* parent,
                                     TernXMLTreeViewItem* before, bool select);
    // Removes and deletes the item; its parent is selected.
    void RemoveNodeItem(TernXMLTreeViewItem* item);

    void AddListener(ContentViewListener* listener);
    void RemoveListener(ContentViewListener* listener);
    LxXMLContent* GetContent() const { return mContent; }
    TernItem* GetItem() const { return mEiItem; }
    // The shown item is an EI whose record field 34 (content editable) is not 0.
    bool IsContentEditable() const;
    // The shown item is an EI whose record field 12 (boxes may be bound) is not 0.
    bool IsBoxBindingAllowed() const;

    // The gestures, public for the tests and the popup menu.
    void WriteNodeContent(TernXMLTreeViewItem* item);
    void PasteInto(TernXMLTreeViewItem* cut, TernXMLTreeViewItem* target);
    void PasteBefore(TernXMLTreeViewItem* cut, TernXMLTreeViewItem* target);
    void ShowNodeProperties(TernXMLTreeViewItem* item);
    // Marks `item` as cut (the previous mark goes); nothing for the root.
    void Cut(TernXMLTreeViewItem* item);
    // Whether `cut` may be pasted at `target`: both given, and `cut` is neither `target`
    // nor one of its ancestors.
    static bool CanPaste(const TernXMLTreeViewItem* cut, const TernXMLTreeViewItem* target);
    // The popup menu of the selected item (ids 1 Edit, 2 Cut, 3 Paste, 4 Paste before),
    // and what choosing `id` in it does.
    juce::PopupMenu MakeNodeMenu(TernXMLTreeViewItem* item) const;
    void RunNodeMenuCommand(TernXMLTreeViewItem* item, int id);
    // The key handling of the tree; always consumes the key.
    bool HandleKey(const juce::KeyPress& key);

    TernXMLTreeViewItem* GetRootItem() const { return mRootItem; }
    TernXMLTreeViewItem* GetSelectedItem() const;
    TernXMLTreeViewItem* GetCutItem() const { return mCutItem; }
    TernXMLTreeViewItem* FindItem(int32_t nodeId) const;
    const std::vector<std::wstring>& GetAllowedNames() const { return mAllowedNames; }
    TernPropertyPanel& GetPropertyPanel() { return *mPropertyPanel; }
    const std::vector<TernProperty>& GetShownProperties() const { return mProperties; }
    TernXMLTreeView& GetTree() { return *mTree; }
    juce::ListBox& GetList() { return *mList; }
    juce::Label& GetSchemaLabel() { return mSchemaLabel; }
    // Whether `item` is an item of the current tree.
    bool IsLive(const TernXMLTreeViewItem* item) const { return mItems.IsLive(item); }

    // A new item for `element` (already in the DOM), not in the tree yet.
    TernXMLTreeViewItem::Ptr MakeItem(xercesc::DOMElement* element);
    // Deletes an item made by MakeItem (what its Ptr does).
    void DestroyItem(TernXMLTreeViewItem* item) { mItems.Destroy(item); }

    // Told by the items.
    void ItemCreated(TernXMLTreeViewItem& item);
    void ItemDeleted(TernXMLTreeViewItem& item);
    void ItemSelectionChanged(TernXMLTreeViewItem& item, bool selected);

    // juce::Component
    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    // juce::KeyListener
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // TernPropertyPanel::Listener: the attribute named by the property's key takes its value.
    void PropertyChanged(const TernProperty& property) override;

private:
    bool FromTree(const juce::MouseEvent& event) const;
    // Commits pending edits, drops the tree and releases the content shown.
    void ReleaseContent();
    // Deletes every item of the tree.
    void DropTree();
    void SelectItem(TernXMLTreeViewItem* item);
    void CommitPendingEdits();
    void ClearCut();
    void NotifyEdited();
    template <class Fn>
    void ForEachListener(Fn fn);

    // First in, last out: every item is gone before the store.
    TernXMLTreeItemStore mItems;
    juce::StretchableLayoutManager mLayout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> mBar;
    std::unique_ptr<TernContentViewTopComponent> mTop;
    std::unique_ptr<TernPropertyPanel> mPropertyPanel;
    TernXMLTreeView* mTree = nullptr;
    juce::ListBox* mList = nullptr;
    juce::Label mSchemaLabel;
    LxXMLContent* mContent = nullptr;
    EISchema mSchema;
    TernXMLTreeViewItem* mRootItem = nullptr;
    TernItem* mEiItem = nullptr;
    std::vector<std::wstring> mAllowedNames;
    std::vector<ContentViewListener*> mListeners;
    TernXMLTreeViewItem* mPropertiesItem = nullptr;
    TernXMLTreeViewItem* mCutItem = nullptr;
    std::vector<TernProperty> mProperties;
    // The index's entries come from a pool of its own, kept while the view lives.
    std::pmr::unsynchronized_pool_resource mByIdEntries;
    std::pmr::unordered_map<int32_t, TernXMLTreeViewItem*> mById{&mByIdEntries};
};

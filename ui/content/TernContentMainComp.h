// The body of the content palette: the content tree view of the EI chosen in the list
// (upper half), a resizer bar, the query selector strip and the items view of the
// stored query's EIs (lower half), with three small buttons along the bottom edge:
// "Unmark" (trash), add boxes (+) and remove boxes (-), all disabled at first. The panel
// turns gestures in the tree into content changes: a click on an allowed element name
// adds that node (as a child; with Ctrl it is remembered and the next click on a node
// adds it before that node), Ctrl-click on a node binds the layout selection to it,
// Delete removes a node (never the root; never one showing content unless Alt is held
// and the user agrees), a double click places the node's content. What touches the
// document goes through the palette's TernContentDocumentImpl. Every DOM change marks
// the content used. The query and its parameter text are the panel state, saved after
// each query selection and loaded at post-initialisation (not offline). Main thread only.
#pragma once

#include "TernProtocol.h"
#include "ContentView.h"
#include "OvPostInit.h"
#include "QuerySelectorComp.h"
#include "TernComponentStatus.h"
#include "TernItemsView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

class TernContentDocumentImpl;

class TernContentMainComp : public juce::Component,
                            public QuerySelectorCompListener,
                            public TernItemsView::TernItemsViewListener,
                            public ContentView::ContentViewListener,
                            public juce::Button::Listener,
                            public TernComponentStatus,
                            public OvPostInit {
public:
    static constexpr int32_t kDocumentQuery = 13;
    static constexpr int32_t kUnmarkPrivilege = tern::priv::kUnmarkContent;

    // kSelf: the panel registers for post-initialisation itself (and post-initialises at
    // once when that already ran). kByOwner: the owner calls PostInit once it has named
    // and placed the panel, whose state key depends on both.
    enum class PostInitBy { kSelf, kByOwner };

    explicit TernContentMainComp(PostInitBy postInit = PostInitBy::kSelf);
    ~TernContentMainComp() override;

    // Not owned; null: the gestures that need the document do nothing.
    void SetDocumentImpl(TernContentDocumentImpl* document) { mDocument = document; }
    TernItemsView& GetItemsView() { return *mItemsView; }
    ContentView& GetContentView() { return *mContentView; }
    QuerySelectorComp& GetQuerySelector() { return *mQuerySelector; }
    juce::Button& GetTrashButton() { return *mTrash; }
    juce::Button& GetAddButton() { return *mAdd; }
    juce::Button& GetRemoveButton() { return *mRemove; }
    int32_t GetQueryId() const { return mQueryId; }
    const std::wstring& GetParameterText() const { return mParameterText; }

    bool IsDocumentQuerySelected() const;
    // Runs the selector's query again, as if the user had chosen it.
    void RerunQuery();
    // False disables; true enables only while the shown EI's content is editable and its
    // boxes may be bound (otherwise the button stays as it is).
    void EnableAddButton(bool enable);
    void EnableRemoveButton(bool enable);
    // The selection's tag information: the trash button follows has-tag, in-use and
    // privilege 1085; a single tag of the shown content selects its node.
    void SelectNode(bool hasTag, int32_t objectType, int32_t objectId, int32_t nodeId, bool multiple, bool inUse);
    void ReloadIfShown(LxXMLContent* content);
    void RefreshNode(int32_t objectType, int32_t objectId, int32_t nodeId);
    void ReloadIfShowingEi(int32_t eiId);
    void ReloadContent();

    // The gestures.
    void AddNode(TernXMLTreeViewItem* item, const std::wstring& name, bool before, bool bind);
    void DeleteNode(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers);
    void ApplyTag(TernXMLTreeViewItem* item);

    // QuerySelectorCompListener
    void QuerySelected(int32_t queryId) override;
    void RefreshClicked() override;
    // TernItemsView::TernItemsViewListener
    void ItemSelected(TernItem* item) override;
    void ItemDoubleClicked(TernItem* item) override;
    // ContentView::ContentViewListener
    void ElementNameClicked(TernXMLTreeViewItem* item, const std::wstring& name, juce::ModifierKeys modifiers) override;
    void DeleteRequested(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) override;
    void NodeClicked(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) override;
    void NodeDoubleClicked(TernXMLTreeViewItem* item, juce::ModifierKeys modifiers) override;
    void ViewClicked(TernItem* eiItem) override;
    void ContentEdited(LxXMLContent* content) override;
    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;
    // OvPostInit: unless offline, the queries of EIs and object functions, the items
    // view's own state and the panel state.
    void PostInit() override;
    // TernComponentStatus: <QUERYDATA queryId="id">parameter text</QUERYDATA>.
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;
    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void MarkUsed(LxXMLContent* content);
    bool MayUnmark() const;
    // Keeps the parameter text of a run of `queryId` for the next time it asks.
    void KeepRanValues(int32_t queryId);

    juce::StretchableLayoutManager mLayout;
    std::unique_ptr<ContentView> mContentView;
    std::unique_ptr<juce::StretchableLayoutResizerBar> mBar;
    std::unique_ptr<QuerySelectorComp> mQuerySelector;
    std::unique_ptr<TernItemsView> mItemsView;
    std::unique_ptr<juce::ImageButton> mTrash, mAdd, mRemove;
    TernXMLTreeViewItem* mPendingItem = nullptr;
    std::wstring mPendingName;
    TernContentDocumentImpl* mDocument = nullptr;
    std::wstring mParameterText;
    int32_t mQueryId = 0;
    // The values a query last ran with, which its dialog shows when it asks again.
    int32_t mRanQuery = 0;
    std::wstring mRanValues;
};

// The panel that lists server objects of one kind: a sortable table (view mode 0) or a
// grid of thumbnail tiles (view mode 1). Everything kind-specific is asked of the kind's
// item display (TernItemDisplay::GetDisplay; without one: no columns, no menu, no drag,
// no order). The list holds one reference on each listed item and finds items by id
// through a hash index kept beside the display order; an id is listed at most once.
//
// It keeps the selection over sorts (by id), tells its listeners what is selected and
// double-clicked (the last added first), runs stored queries into itself, shows a
// preview call-out of a clicked item when enabled, draws the insertion mark of a welcome
// drag, keeps its table header layout as its panel state (status key: the default rule
// from the status parent, else from the JUCE parent) and, after each query, downloads
// the thumbnails of its binaries in the background (one download in the process).
//
// Message thread only, except Refresh, which any thread may call (off the message
// thread it only posts an update). Removals are applied to the display order and the
// table at the next update (posted by RemoveItem) or at the next call that reads the
// order, whichever comes first; until then the removed rows paint nothing.
#pragma once

#include "TernComponentStatus.h"
#include "TernItemDisplay.h"
#include "TernItemSorter.h"
#include "TernListedItems.h"
#include "TernQueryExecuterListener.h"
#include "TernThumbnailsPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class OvImagePreviewComponent;

class OvItemsList : public juce::Component,
                    public juce::TableListBoxModel,
                    public TernQueryExecuterListener,
                    public TernThumbnailsPanel::TernThumbnailsPanelListener,
                    public juce::Timer,
                    public juce::DragAndDropContainer,
                    public juce::DragAndDropTarget,
                    public TernComponentStatus,
                    public juce::AsyncUpdater,
                    private juce::FocusChangeListener {
public:
    class OvItemsListListener {
    public:
        virtual ~OvItemsListListener() = default;
        // The selection changed: the one selected item, or null for none or several.
        virtual void ItemSelected(TernItem* item);
        virtual void ItemDoubleClicked(TernItem* item);
    };
    // The red mark of a drag over the table: a 2-pixel bar at its top edge (insert) or a
    // 2-pixel outline (on a row). On top, lets clicks through.
    class InsertPointHighlight : public juce::Component {
    public:
        InsertPointHighlight();
        void Set(int row, bool insert);
        int GetRow() const { return mRow; }
        bool IsInsert() const { return mInsert; }
        void paint(juce::Graphics& g) override;

    private:
        int mRow = -1;
        bool mInsert = true;
    };
    class ThumbnailDownloader;

    static constexpr int kRowHeight = 18;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kPreviewTimerMs = 200;

    // Named "TernItemsList(kind)(type)(extra id)"; builds the table.
    OvItemsList(int32_t kind, int32_t objFuncType, int32_t extraId);
    // Stops and joins a thumbnail download this list started, closes the preview and
    // releases the items.
    ~OvItemsList() override;

    // False when an item with that id is listed (nothing retained); else retains and
    // appends it (a tile in view mode 1) and updates the table, unless `updateTable` is
    // false: a run of items answered together is shown by one ShowAddedItems() at its
    // end (the table's update re-lays its visible rows, more than the adding); no sorting.
    [[nodiscard]] bool AddItem(TernItem* item, bool updateTable = true);
    // Updates the table after a run of AddItem(item, false).
    void ShowAddedItems();
    // False when no item with that id is listed; else releases and removes it (its
    // tile too); its row leaves the selection, the others keep their items.
    [[nodiscard]] bool RemoveItem(TernItem* item);
    // Deselects and releases everything.
    void Clear();
    // True when `items` is not empty and every id is listed.
    bool ContainsAll(const TernItemList& items) const;
    // True when at least one id is listed.
    bool ContainsAny(const TernItemList& items) const;
    bool ItemListed(int32_t id) const { return mItems.Contains(id); }
    // The listed items in display order.
    const TernItemList& GetItems() const;
    int GetItemCount() const { return static_cast<int>(mItems.Size()); }
    // Appends the selected items in row (tile) order.
    void GetSelectedItems(TernItemList& items) const;
    // The item of the table's selected row, or in view mode 1 of the tile clicked last.
    TernItem* GetFirstSelectedItem() const;
    // Id 0 clears the table's selection (true; false without a table). Otherwise adds
    // the item's row (tile) to the selection and scrolls to it; false for an id not
    // listed.
    bool SelectItemById(int32_t id);

    int32_t GetKind() const { return mKind; }
    int32_t GetObjFuncType() const { return mObjFuncType; }
    int32_t GetExtraId() const { return mExtraId; }
    int32_t GetViewMode() const { return mViewMode; }
    int32_t GetContextId() const { return mContextId; }
    int32_t GetQueryId() const { return mQueryId; }
    // The table in view mode 0, the thumbnails panel in view mode 1.
    juce::Component* GetViewComponent() const;
    juce::TableListBox* GetTable() const { return mTable.get(); }
    TernThumbnailsPanel* GetThumbnailsPanel() const { return mThumbnails.get(); }
    bool IsSortedForwards() const;
    // True when no fixed sort is set, a display exists and it accepts (the header's sort
    // column, the selected items).
    bool CanReorder() const;

    // Saves the state first when status is enabled and items are listed; clears the
    // list, renames it and builds its view again in the same mode; loads the new kind's
    // state when status is enabled.
    void SetKind(int32_t kind);
    // 0 the table, 1 the thumbnails panel (which clears preview on click); the drop
    // mark goes off.
    void ShowThumbnails(int mode);
    void SetBorderSize(int pixels) { mBorder = pixels; }
    // Columns that follow the list's width: each at least as wide as its title, the
    // first visible one taking two fifths of the table at every layout. Off at creation;
    // a restored header layout (the user's) turns it off.
    void SetColumnsFollowWidth(bool on);
    void SetPreviewOnClick(bool enabled) { mPreviewOnClick = enabled; }
    bool GetPreviewOnClick() const { return mPreviewOnClick; }
    // The first ancestor of the status key (the items view, whose hidden tabs have no
    // JUCE parent).
    void SetStatusParent(juce::Component* parent) { mStatusParent = parent; }
    void SetStatusEnabled(bool enabled) { mStatusEnabled = enabled; }
    bool IsStatusEnabled() const { return mStatusEnabled; }
    // Header clicks sort by these keys when there are any; sorts again.
    void SetFixedSort(const std::vector<TernSortKey>& keys);
    void SetContextId(int32_t id) { mContextId = id; }
    // Switching drop enabled off removes the insertion mark.
    void SetDropMode(bool dropEnabled, bool insertBetweenRows);
    bool IsDropEnabled() const { return mDropEnabled; }
    InsertPointHighlight* GetInsertHighlight() const { return mInsertMark.get(); }

    // Clears the list and runs stored query `queryId` into it for the logged-in user;
    // remembers the query, page and flag; returns the total the server reports.
    int32_t RunQuery(int32_t queryId, int32_t page, bool pageFlag, const TernItemList* selection = nullptr);
    // Runs the remembered query again with a new page and flag, which it remembers.
    int32_t RunQueryPage(int32_t page, bool pageFlag, const TernItemList* selection = nullptr);
    // Runs the remembered query, page and flag again.
    void RefreshQuery(const TernItemList* selection = nullptr);
    // Updates the table (lays the panel out) and sorts again; from another thread later,
    // on the message thread.
    void Refresh();
    // Sorts again by the header's sort column and direction (view mode 1: lays out).
    void Resort();

    // Not owned; null and duplicates are ignored.
    void AddListener(OvItemsListListener* listener);
    void RemoveListener(OvItemsListListener* listener);
    void NotifySelectionChanged(TernItem* item);

    // Adds an "ITEMLISTLAYOUT" child with the table header's layout (empty in view
    // mode 1) / applies the header layout of such a child.
    void SaveLayoutTo(juce::XmlElement& parent) const;
    void RestoreLayoutFrom(const juce::XmlElement& parent);

    // The display's popup menu for the selected items.
    void ShowPopupMenu();
    // Closes an open preview; with an item of a kind with a display, opens a call-out
    // with its large image, pointing at the focused component (else at the list), and
    // watches the pointer: the call-out closes once it is outside the list.
    void ShowPreview(TernItem* item);
    juce::CallOutBox* GetPreviewCallOut() const { return mPreviewCallOut.get(); }

    // TernComponentStatus
    std::wstring GetStatusKey() const override;
    // "ITEMLISTLAYOUT" with the header's layout as its child; empty in view mode 1.
    std::wstring SaveStatus() override;
    // Applies such a text: restores columns and sort; nothing in view mode 1 or for a
    // text of another form.
    void RestoreStatus(const std::wstring& text) override;

    // TernQueryExecuterListener
    void ItemFound(TernItem* item) override;
    void QueryFinished() override;

    // juce::Component
    void resized() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    juce::String getCellTooltip(int row, int columnId) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;

    // TernThumbnailsPanel::TernThumbnailsPanelListener
    void ThumbnailSelectionChanged() override;
    void ThumbnailClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event) override;

    // juce::Timer: closes the preview once the pointer has left the list.
    void timerCallback() override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

private:
    // juce::FocusChangeListener: the selected rows take the focused colour when the list
    // gains or loses the keyboard focus. JUCE tells a parent of its children's focus only
    // when its record of them changes, and that record goes stale when a focused part
    // goes without a loss event; the desktop's focus changes always come.
    void globalFocusChanged(juce::Component* focused) override;

    void BuildTable();
    void BuildView();
    void DeleteView();
    void UpdateView();
    // Applies pending removals: the order closes up and the table's selection keeps its
    // items (told when a selected item went).
    void ApplyRemovals() const;
    void SelectIds(const std::vector<int32_t>& ids);
    void ClosePreview();
    void RemoveInsertHighlight();
    void HandleClick(TernItem* clicked, const juce::MouseEvent& event, int selectedCount);
    int32_t Execute(const TernItemList* selection);
    void StartThumbnailDownload();
    TernItem* ItemAtRow(int row) const;
    TernItemDisplay* Display() const { return TernItemDisplay::GetDisplay(mKind); }

    std::unique_ptr<juce::TableListBox> mTable;
    std::unique_ptr<TernThumbnailsPanel> mThumbnails;
    int32_t mKind;
    int32_t mObjFuncType;
    int32_t mExtraId;
    int32_t mQueryId = 0;
    int32_t mPage = 0;
    bool mPageFlag = false;
    mutable TernListedItems mItems;
    mutable bool mRemovalsPending = false;
    std::vector<OvItemsListListener*> mListeners;
    TernItemSorter mSorter;
    int mBorder = 0;
    bool mColumnsFollowWidth = false;
    int32_t mViewMode = 0;
    std::unique_ptr<OvImagePreviewComponent> mPreviewContent;
    std::unique_ptr<juce::CallOutBox> mPreviewCallOut;
    bool mPreviewOnClick = false;
    bool mShownFocused = false; // the focus state the rows were last repainted for
    std::mutex mQueryLock;
    std::unique_ptr<InsertPointHighlight> mInsertMark;
    bool mDropEnabled = false;
    bool mInsertBetweenRows = true;
    juce::Component* mStatusParent = nullptr;
    bool mStatusEnabled = false;
    std::vector<TernSortKey> mFixedSort;
    int32_t mContextId = 0;
    std::atomic<bool> mRefreshPosted{false};
};

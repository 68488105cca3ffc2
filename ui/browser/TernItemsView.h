// The result of a stored query as tabs of items lists: one tab per (kind, function-object
// type for kind 4, structural configuration), each list created with the items'
// configuration id as its extra id, in the order the results came. The palettes listen
// for the selected and double-clicked item (the last added listener first) and ask for
// the selection or the items of one kind.
//
// Panel state: the view is named "TernItemsView<query id>" after each query and is its
// tabs' status parent, so every query keeps its own column layouts. With status on, a
// new query saves every tab's state and the view's (the active tab) under the old
// query's keys first and loads the new query's after it ran; a tab change saves the
// view's state. Server changes: modified items refresh the tabs, deleted ones leave
// them; new objects come with the next query. Message thread only; RunQuery blocks
// until the query has run.
#pragma once

#include "OvItemsList.h"
#include "TernComponentStatus.h"
#include "TernFixedColumnSort.h"
#include "TernItemContainer.h"
#include "TernQueryExecuterListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

class TernItemsView : public juce::TabbedComponent,
                      public OvItemsList::OvItemsListListener,
                      public TernQueryExecuterListener,
                      public TernComponentStatus,
                      public TernItemContainer {
public:
    class TernItemsViewListener {
    public:
        virtual ~TernItemsViewListener() = default;
        // The one selected item of the current tab, or null.
        virtual void ItemSelected(TernItem* item) = 0;
        virtual void ItemDoubleClicked(TernItem* item);
    };

    static constexpr int kTabBorder = 8;

    // Named "ItemsView", tabs at the top.
    TernItemsView();
    // With status on, saves the view's state; the listeners hear of no selection.
    ~TernItemsView() override;

    // Runs the query for the logged-in user with the remembered parameter values
    // `values` into new tabs (one empty tab of the query's kind when nothing came);
    // returns the values text to pass next time; `total` gets the total the server
    // reports. The tabs' context id: the user's id for query 1, else the first value
    // as an integer (0 when it is none). `shown`: the values the parameters dialog starts
    // from when it asks.
    std::wstring RunQuery(int32_t queryId, const std::wstring& values, int32_t page, bool pageFlag,
                          int32_t* total = nullptr, const TernItemList* selection = nullptr,
                          const std::wstring& shown = std::wstring());
    int32_t GetQueryId() const { return mQueryId; }

    // The current tab's first selected item, or null.
    TernItem* GetSelectedItem() const;
    void ClearSelection();
    // On the tab of that identity (none: nothing): takes the focus when asked, then adds
    // the item of that id to the selection.
    void SelectItem(int32_t kind, int32_t objFuncType, int32_t extraId, int32_t id, bool focus);
    // The items of the first tab of that kind (and, for kind 4, function-object type);
    // empty when no tab matches.
    const TernItemList& GetItemsOfKind(int32_t kind, int32_t objFuncType) const;
    OvItemsList* FindTab(int32_t kind, int32_t objFuncType, int32_t extraId) const;
    // The tab of that identity, made as the new last tab when there is none (titled by
    // the kind's number when `title` is empty).
    OvItemsList& GetOrCreateTab(int32_t kind, int32_t objFuncType, const juce::String& title, int32_t extraId);
    // An empty tab for the kind, titled by the function-object type's name (kind 4) or
    // the kind's name; none when the title is empty.
    void AddTabForKind(int32_t kind, int32_t objFuncType, int32_t extraId);
    // The tab's list, or null.
    OvItemsList* GetTabList(int index) const;

    // True registers the view's own state with the status manager, false unregisters it.
    void SetStatusEnabled(bool enabled);
    bool IsStatusEnabled() const { return mStatusEnabled; }
    // Every tab's state, then the view's.
    void SaveAllStatus();
    // Fixed sorts given to the lists of their kinds as they are made.
    TernFixedColumnSort& GetFixedSorts() { return mFixedSorts; }

    // Not owned; null and duplicates are ignored.
    void AddListener(TernItemsViewListener* listener);
    void RemoveListener(TernItemsViewListener* listener);

    // juce::TabbedComponent
    void currentTabChanged(int index, const juce::String& name) override;
    // Tabs whose titles keep to one line, cut with "…" where the bar is too narrow for
    // them (the look would wrap them onto two), the whole title their tip.
    juce::TabBarButton* createTabButton(const juce::String& name, int index) override;
    // OvItemsList::OvItemsListListener: forwarded to the view's listeners.
    void ItemSelected(TernItem* item) override;
    void ItemDoubleClicked(TernItem* item) override;
    // TernQueryExecuterListener: into the item's tab, titled by the item's kind name (for
    // one without: as AddTabForKind). The end of a query starts nothing.
    void ItemFound(TernItem* item) override;
    // TernComponentStatus: "ITEMSVIEW" with the current tab's kind and type.
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;
    // TernItemContainer
    void ItemsModified(const std::vector<TernItem*>& items) override;
    void ItemsAdded(const std::vector<TernItem*>& items) override;
    void ItemsDeleted(const std::vector<TernItem*>& items) override;

private:
    // The function-object type's name for kind 4, else the kind's name.
    static std::wstring KindTitle(int32_t kind, int32_t objFuncType);
    std::vector<OvItemsList*> Lists() const;
    OvItemsList* CurrentList() const;
    void RemoveAllTabs();
    bool ShowsAny(const std::vector<TernItem*>& items) const;
    // Fits every tab's shown title to its width again, after a tab was named or added.
    void FitTabTitles();

    std::vector<TernItemsViewListener*> mListeners;
    bool mBuilding = false;
    int32_t mQueryId = 0;
    bool mStatusEnabled = false;
    TernFixedColumnSort mFixedSorts;
    TernItemList mNoItems;
};

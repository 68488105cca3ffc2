// The content of the digital-asset palette: a query selector of the server's binary
// queries, a "List"/"Thumbnails" combo, the items list of binaries (kind 16) shown one
// page at a time with a paginator, and "Import" (privilege 1050). It keeps the list
// current as binaries are added, changed or deleted (new binaries are listed even when the
// query would not find them) and keeps its state on the server: the display mode, the
// list's own state text and the table's column layout, as
// <DAMMainComponent DisplayModeViews=".." ItemsListStatus=".."><ITEMLISTLAYOUT/>..</..>.
//
// The queries are loaded and the state applied once TernDesk's start-up is done (at once
// when it is); offline no query is loaded. A refresh reruns the query for the selection it
// last ran for unless the object browser's selection holds items from elsewhere. Message
// thread only.
#pragma once
#include "OvItemsList.h"
#include "OvPostInit.h"
#include "QuerySelectorComp.h"
#include "TernComponentStatus.h"
#include "TernItemContainer.h"
#include "TernPaginatorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class OvDAMMainComp : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public QuerySelectorCompListener,
                      public OvItemsList::OvItemsListListener,
                      public OvPostInit,
                      public TernPaginatorListener,
                      public TernComponentStatus,
                      public TernItemContainer {
public:
    enum DisplayMode { kList = 1, kThumbnails = 2 };

    OvDAMMainComp();
    ~OvDAMMainComp() override;
    OvDAMMainComp(const OvDAMMainComp&) = delete;
    OvDAMMainComp& operator=(const OvDAMMainComp&) = delete;

    // Fills the query combo with the server's binary queries; none selected afterwards.
    void LoadQueries();
    // The list's selected binaries in row (tile) order.
    TernItemList GetSelectedItems() const;
    // Whether `point` (in this component) is over a listed binary: a thumbnail tile or a
    // row of the table.
    bool IsPressOverItem(juce::Point<int> point) const;

    OvItemsList& GetItemsList() { return mItems; }
    QuerySelectorComp& GetQuerySelector() { return mQueries; }
    TernPaginatorComponent& GetPaginator() { return mPaginator; }
    juce::ComboBox& GetDisplayCombo() { return mDisplayMode; }
    juce::TextButton& GetImportButton() { return mImport; }

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void QuerySelected(int32_t queryId) override;
    void RefreshClicked() override;
    void PageChanged(int32_t pageStart) override;
    void PostInit() override;
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;
    void ItemsModified(const std::vector<TernItem*>& items) override;
    void ItemsAdded(const std::vector<TernItem*>& items) override;
    void ItemsDeleted(const std::vector<TernItem*>& items) override;
    void resized() override;

private:
    void ForgetSelection();

    QuerySelectorComp mQueries;
    juce::ComboBox mDisplayMode{"DAM Combo"};
    OvItemsList mItems{16, 0, 0};
    juce::TextButton mImport{"Import"};
    TernPaginatorComponent mPaginator;
    std::wstring mListState;
    TernItemList mRememberedSelection; // one reference each
};

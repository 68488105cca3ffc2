// The strip of stored queries at the top of the content and asset palettes: a combo box
// "Queries" (item ids are query ids; its owner fills it) and a square refresh button at
// its right (height x height). Choosing a query (not nothing) tells the listeners
// QuerySelected, the button RefreshClicked, both from the last listener added to the
// first; the owner runs the query. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class QuerySelectorCompListener {
public:
    virtual ~QuerySelectorCompListener() = default;
    virtual void QuerySelected(int32_t queryId) = 0;
    virtual void RefreshClicked() = 0;
};

class QuerySelectorComp : public juce::Component, public juce::ComboBox::Listener, public juce::Button::Listener {
public:
    // The refresh button: its normal, mouse-over and pressed pictures rescale with it.
    class RefreshButton : public juce::ImageButton {
    public:
        RefreshButton();
    };

    QuerySelectorComp();
    ~QuerySelectorComp() override;

    juce::ComboBox& GetComboBox() { return *mCombo; }
    RefreshButton& GetRefreshButton() { return *mRefresh; }
    // Selects the query in the combo without telling anyone.
    void SetSelectedQuery(int32_t queryId);
    int32_t GetSelectedQuery() const { return mSelectedQuery; }
    // A null listener or one added before is ignored; listeners are not owned.
    void AddListener(QuerySelectorCompListener* listener);

    void resized() override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::ComboBox> mCombo;
    std::unique_ptr<RefreshButton> mRefresh;
    std::vector<QuerySelectorCompListener*> mListeners;
    int32_t mSelectedQuery = 0;
};

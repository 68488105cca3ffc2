// The "Filter" tab of the object property component: one editor row, in filter mode, per
// filter field of the chosen kind; "Apply Filter" runs the kind's search with the rows in
// use into the result list. Filters are stored on the server per user and kind: the
// save button stores the rows under a name asked in TernChoiseFilterNameDialog and
// applies them, the combo "filterscombo" lists the named filters (ascending id) and puts
// the one picked into the rows and applies it, the remove button deletes the one picked.
// Its panel state "OBJECTFILTERCOMPONENT" (key ".../ObjectFilterComponent(kind)") names
// the current filter; without one the rows are kept as the kind's hidden filter, stored
// only when they differ from the one held, so a user and kind keep one. Deleting the
// current filter leaves no current filter; cancelling the name dialog stores nothing.
// Message thread only; listeners may delete the panel.
#pragma once

#include "FilterManager.h"
#include "TernFilterCondition.h"
#include "TernComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class OvItemsList;
class TernObjectProperty;
class TernPropertyComponent;
class TernPropertyPanel;

class TernObjectFilterComponent : public juce::Component,
                                  public TernComponentStatus,
                                  private juce::Button::Listener,
                                  private juce::ComboBox::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A search ran, for this kind.
        virtual void FilterApplied(TernObjectProperty* objectProperty) = 0;
    };

    // `results`: where searches list what they find (not owned; outlives the panel).
    explicit TernObjectFilterComponent(OvItemsList& results);
    // With the status enabled, saves the panel state (which may store a hidden filter)
    // and unregisters it.
    ~TernObjectFilterComponent() override;

    // Saves the old kind's state (status enabled), clears the result list, builds the
    // rows of the new kind, loads its stored filters, renames the panel and loads the
    // new kind's state (status enabled). Null: no kind.
    void SetObjectProperty(TernObjectProperty* objectProperty);
    TernObjectProperty* GetObjectProperty() const { return mKind; }
    // True registers the panel state and loads it; false unregisters it.
    void SetStatusEnabled(bool enabled);
    // Runs the kind's search with a condition per row in use (none: a search without
    // conditions), refreshes the list and tells the listeners. A row in use first stores
    // what its fields show: a value typed without Return or a focus change counts.
    void ApplyFilter();
    // Whether the last ApplyFilter had a row in use.
    bool WasFilterApplied() const { return mFilterApplied; }
    // Runs the last ApplyFilter's search again with its conditions (not the rows as they
    // are now) and refreshes the list; the listeners are not told. False, running nothing,
    // when no search ran since the kind was set.
    [[nodiscard]] bool RepeatSearch();
    // The first ancestor of the state key (null: the parent).
    void SetStatusOwner(juce::Component* owner) { mStatusOwner = owner; }
    TernPropertyPanel& GetPropertyPanel() { return *mForm; }
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Stores the rows: a hidden filter titled by the kind, or a named one (name asked;
    // an empty or cancelled name stores nothing) then selected and applied.
    void SaveCurrentFilter(bool hidden);
    // Asks, then deletes the filter picked in the combo.
    void RemoveSelectedFilter();

    const std::vector<TernPropertyComponent*>& GetRows() const { return mRows; }
    const FilterManager& GetFilterManager() const { return mFilters; }
    int32_t GetCurrentFilterId() const { return mCurrentFilterId; }
    int32_t GetDefaultFilterId() const { return mDefaultFilterId; }
    juce::ComboBox& GetFiltersCombo() { return mCombo; }
    juce::TextButton& GetApplyButton() { return mApply; }
    juce::TextButton& GetSaveButton() { return mSave; }
    juce::TextButton& GetRemoveButton() { return mRemove; }

    // TernComponentStatus
    std::wstring GetStatusKey() const override;
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;

    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void BuildForm();
    void LoadFilters();
    void FillCombo();
    void UpdateName();
    std::vector<DefFilterData> RowConditions() const;

    TernObjectProperty* mKind = nullptr;
    OvItemsList& mResults;
    std::unique_ptr<TernPropertyPanel> mForm;
    std::vector<TernPropertyComponent*> mRows; // owned by the form
    juce::TextButton mApply;
    juce::TextButton mSave;
    juce::TextButton mRemove;
    juce::ComboBox mCombo;
    FilterManager mFilters;
    bool mFilterApplied = false;
    std::optional<std::vector<TernFilterCondition>> mLastSearch; // reset with the kind
    bool mStatusEnabled = false;
    int32_t mCurrentFilterId = 0;
    int32_t mDefaultFilterId = 0;
    juce::Component* mStatusOwner = nullptr;
    std::vector<Listener*> mListeners;
};

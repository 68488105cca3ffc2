// The content of the object-property palette: the "Object:" kind combo (documents and
// libraries, filled only online with privilege 1087), the tabs "Filter" (the filter
// panel), "Properties" (the properties of the selected results) and "Preview" (the
// selected result's preview), and below them, behind a resizer bar, the result list.
// Choosing a kind clears the properties and the preview, switches the result list, tells
// the object-property listeners and switches the filter panel. After a committed edit,
// going back to "Filter" runs the last filter again and keeps the selected result; so does
// RefreshResults, after an order changed the listed objects on the server. Its
// panel state "OBJECTPROPERTYCOMP" (key "ObjectProperty") holds the kind, the label
// widths of both property grids and the divider's position. Message thread only.
#pragma once

#include "TernProtocol.h"
#include "OvItemsList.h"
#include "TernComponentStatus.h"
#include "TernObjectFilterComponent.h"
#include "TernPropertyItemPanel.h"
#include "TernTabbedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class TernImagePreviewComponent;
class TernObjectProperty;

class TernObjectPropertyComponent : public juce::Component,
                                    public OvItemsList::OvItemsListListener,
                                    public TernObjectFilterComponent::Listener,
                                    public TernPropertyItemPanel::Listener,
                                    public TernTabbedComponent::Listener,
                                    public TernComponentStatus,
                                    private juce::ComboBox::Listener {
public:
    class ObjectPropertyListener {
    public:
        virtual ~ObjectPropertyListener() = default;
        // A kind was chosen: its kind object, or null when none is registered for it.
        virtual void ObjectPropertyChanged(TernObjectProperty* objectProperty) = 0;
    };

    // `owner`: the first ancestor of the result list's state key (null: its parent).
    // The privilege of the palette: the kind combo is filled, and the panel state kept,
    // only with it.
    static constexpr int kPalettePrivilege = tern::priv::kObjectPropertyPalette;

    explicit TernObjectPropertyComponent(juce::Component* owner = nullptr);
    // With the status enabled, saves its own and the result list's state first.
    ~TernObjectPropertyComponent() override;

    // Adds it once (null ignored); with a kind chosen, tells every listener that kind.
    void AddObjectPropertyListener(ObjectPropertyListener* listener);
    void RemoveObjectPropertyListener(ObjectPropertyListener* listener);
    // Switches the result list to `kind`.
    void SetResultKind(int32_t kind);
    // Passes the flag on to the result list, the filter panel and the preview; true
    // also loads this component's state.
    void SetStatusEnabled(bool enabled);
    bool IsStatusEnabled() const { return mStatusEnabled; }
    bool ArePropertiesCommitted() const { return mPropertiesCommitted; }

    juce::ComboBox& GetKindCombo() { return mKindCombo; }
    TernTabbedComponent& GetTabs() { return *mTabs; }
    TernObjectFilterComponent& GetFilterPanel() { return *mFilter; }
    TernPropertyItemPanel& GetPropertyPanel() { return *mProperties; }
    TernImagePreviewComponent& GetPreview() { return *mPreview; }
    OvItemsList& GetResultList() { return *mResults; }
    // The listed objects may have changed on the server (an order checked documents out or
    // in): the last search runs again with its conditions, the results selected before
    // stay selected when still found, and the property rows and the preview show them
    // again; the list keeps the keyboard focus it had. Nothing runs when no search ran for
    // the current kind.
    void RefreshResults();
    // Whether `content` is the content of the current tab.
    bool IsCurrentTab(const juce::Component* content) const;

    // OvItemsList::OvItemsListListener
    void ItemSelected(TernItem* item) override;
    void ItemDoubleClicked(TernItem* item) override;
    // TernObjectFilterComponent::Listener
    void FilterApplied(TernObjectProperty* objectProperty) override;
    // TernPropertyItemPanel::Listener
    void PropertiesCommitted() override;
    // TernTabbedComponent::Listener
    void TabChanged(int newIndex) override;
    // TernComponentStatus
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void FillKindCombo();
    void NotifyObjectPropertyListeners(TernObjectProperty* objectProperty);

    std::vector<ObjectPropertyListener*> mListeners;
    juce::StretchableLayoutManager mLayout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> mBar;
    bool mPropertiesCommitted = false;
    juce::Label mLabel;
    juce::ComboBox mKindCombo;
    std::unique_ptr<TernTabbedComponent> mTabs;
    std::unique_ptr<TernObjectFilterComponent> mFilter;
    std::unique_ptr<TernPropertyItemPanel> mProperties;
    std::unique_ptr<TernImagePreviewComponent> mPreview;
    std::unique_ptr<OvItemsList> mResults;
    bool mStatusEnabled = false;
};

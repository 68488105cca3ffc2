/*
 * Ties a kind combo, a filter form, a property grid, a preview and a result list into one panel.
 * Choosing a kind drives the list, the listeners and the filter form in that order; selecting a
 * result feeds the grid and the preview. A committed edit only sets mPropertiesCommitted, and the
 * search is repeated when the filter tab comes back to the front. Listeners may delete the panel
 * while being told of a kind, so code that runs after them checks for that first.
 */
#include "TernObjectPropertyComponent.h"

#include "TernPropertiesText.h"
#include "TernDisplayStatusManager.h"
#include "TernImagePreviewComponent.h"
#include "TernItemDisplay.h"
#include "TernKindMenu.h"
#include "TernLoginData.h"
#include "TernObjectProperty.h"
#include "TernObjectPropertyMgr.h"
#include "TernPrivileges.h"
#include "TernPropertyPanel.h"

#include <algorithm>

namespace {

const juce::Colour kObjectTabColour(240, 240, 240);

} // namespace

TernObjectPropertyComponent::TernObjectPropertyComponent(juce::Component* owner)
    : TernComponentStatus(this),
      mLabel(juce::String(), PropertyText(L"Object:")),
      mTabs(std::make_unique<TernTabbedComponent>()),
      mProperties(std::make_unique<TernPropertyItemPanel>(false)),
      mPreview(std::make_unique<TernImagePreviewComponent>("objectPreview")),
      mResults(std::make_unique<OvItemsList>(0, 0, 0))
{
    setName("ObjectProperty");
    mLabel.setFont(juce::Font(15.0f));
    mLabel.setJustificationType(juce::Justification::centredLeft);
    mLabel.setEditable(false, false, false);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    mLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    mKindCombo.setEditableText(false);
    mKindCombo.setJustificationType(juce::Justification::centredLeft);
    mKindCombo.setTextWhenNothingSelected(juce::String());
    mKindCombo.setTextWhenNoChoicesAvailable(PropertyText(L"(no choices)"));
    if (owner)
        mResults->SetStatusParent(owner);

    addAndMakeVisible(mLabel);
    addAndMakeVisible(mKindCombo);
    addAndMakeVisible(*mResults);
    mKindCombo.addListener(this);
    mResults->AddListener(this);
    // The filter form is given the result list on construction, so the list has to exist by now.
    mFilter = std::make_unique<TernObjectFilterComponent>(*mResults);
    mTabs->setTabBarDepth(30);
    // The final false leaves the pages owned by the unique_ptr members, not by the tab component.
    mTabs->addTab(PropertyText(L"Filter"), kObjectTabColour, mFilter.get(), false);
    mTabs->addTab(PropertyText(L"Properties"), kObjectTabColour, mProperties.get(), false);
    mTabs->addTab(PropertyText(L"Preview"), kObjectTabColour, mPreview.get(), false);
    mTabs->setCurrentTabIndex(0, false);
    addAndMakeVisible(*mTabs);
    mTabs->AddListener(this);
    mFilter->SetStatusOwner(this);
    mFilter->AddListener(this);
    mPreview->SetOwner(this);
    mPreview->FitToSize(); // a document's pages open whole in the tab, not at 1:1 on a corner
    mProperties->AddListener(this);

    // The bar drags layout item 1, which is itself; false makes it a horizontal bar that moves up
    // and down.
    mBar = std::make_unique<juce::StretchableLayoutResizerBar>(&mLayout, 1, false);
    addAndMakeVisible(*mBar);
    // Negative sizes are shares of the total: the tabs get at least 20 pixels, at most the whole
    // height, and ask for half. Of the 352 pixels left at the initial height of 400, that is 176.
    mLayout.setItemLayout(0, 20, -1.0, -0.5);
    mLayout.setItemLayout(1, 8, 8, 8);
    mLayout.setItemLayout(2, 20, -1.0, -0.5);
    // This calls resized(), which uses the tabs, the bar and the list, so it follows their
    // creation.
    setSize(600, 400);
    if (!TernLoginData::Instance().IsOffline() && TernPrivileges::Instance().HasPrivilege(TernObjectPropertyComponent::kPalettePrivilege, 0, 0))
        FillKindCombo();
}

TernObjectPropertyComponent::~TernObjectPropertyComponent()
{
    // SaveStatus reads the list, the grid, the filter form and the layout, so the state is saved
    // before the members are reset.
    if (mStatusEnabled) {
        TernDisplayStatusManager::GetInstance().SaveStatus(*this);
        TernDisplayStatusManager::GetInstance().SaveStatus(*mResults);
    }
    // Unregistering before the resets keeps listener calls made during the children's destruction
    // away from this object.
    mKindCombo.removeListener(this);
    mResults->RemoveListener(this);
    mTabs->RemoveListener(this);
    mFilter->RemoveListener(this);
    mProperties->RemoveListener(this);
    mResults.reset();
    mPreview.reset();
    mProperties.reset();
    mFilter.reset();
    mTabs.reset();
    mBar.reset();
}

void TernObjectPropertyComponent::FillKindCombo()
{
    // The kind code doubles as the combo's item id, so getSelectedId() can go straight to Find and
    // SetKind; 0 stays free for "nothing chosen". A code without a registered kind object gets no
    // entry.
    for (int32_t code : {7, 8})
        if (TernObjectProperty* kind = TernObjectPropertyMgr::GetInstance().Find(code))
            mKindCombo.addItem(juce::String(kind->GetTitle().c_str()), code);
}

void TernObjectPropertyComponent::AddObjectPropertyListener(ObjectPropertyListener* listener)
{
    if (!listener)
        return;
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
    if (mKindCombo.getSelectedId() != 0)
        NotifyObjectPropertyListeners(TernObjectPropertyMgr::GetInstance().Find(mKindCombo.getSelectedId()));
}

void TernObjectPropertyComponent::RemoveObjectPropertyListener(ObjectPropertyListener* listener)
{
    std::erase(mListeners, listener);
}

void TernObjectPropertyComponent::NotifyObjectPropertyListeners(TernObjectProperty* objectProperty)
{
    // The round runs over a copy, newest listener first, so a listener may add or remove listeners
    // meanwhile; such changes count from the next round.
    const std::vector<ObjectPropertyListener*> listeners = mListeners;
    juce::Component::SafePointer<juce::Component> self(this);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->ObjectPropertyChanged(objectProperty);
        // A listener may have deleted this component. The loop uses only local variables, so it
        // can stop here without touching a member.
        if (!self)
            return;
    }
}

void TernObjectPropertyComponent::SetResultKind(int32_t kind) { mResults->SetKind(kind); }

void TernObjectPropertyComponent::SetStatusEnabled(bool enabled)
{
    // The children get the flag before this panel's state is loaded, so the list is already
    // enabled when the restored kind reaches it.
    mStatusEnabled = enabled;
    mResults->SetStatusEnabled(enabled);
    mFilter->SetStatusEnabled(enabled);
    mPreview->SetStatusEnabled(enabled);
    if (enabled)
        TernDisplayStatusManager::GetInstance().LoadStatus(*this);
}

bool TernObjectPropertyComponent::IsCurrentTab(const juce::Component* content) const
{
    return content && mTabs->getCurrentContentComponent() == content;
}

void TernObjectPropertyComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mKindCombo)
        return;
    // Clearing comes before the test for 0, so a combo without a selection also empties the grid
    // and the preview, while the list and the filter form keep their previous kind.
    mProperties->ShowItem(nullptr);
    mPreview->SetItem(nullptr, true);
    const int32_t kind = mKindCombo.getSelectedId();
    if (kind == 0)
        return;
    mResults->SetKind(kind);
    TernObjectProperty* objectProperty = TernObjectPropertyMgr::GetInstance().Find(kind);
    // The guard is needed because mFilter is used after the listeners have run.
    juce::Component::SafePointer<juce::Component> self(this);
    NotifyObjectPropertyListeners(objectProperty);
    if (!self)
        return;
    mFilter->SetObjectProperty(objectProperty);
}

void TernObjectPropertyComponent::ItemSelected(TernItem* item)
{
    TernItemList selected;
    mResults->GetSelectedItems(selected);
    // The grid shows the whole selection, the preview just the item passed in. The flag is false
    // while the preview tab is hidden; TabChanged then calls LoadPreview once that tab is opened.
    mProperties->ShowItems(selected);
    mPreview->SetItem(item, IsCurrentTab(mPreview.get()));
}

void TernObjectPropertyComponent::ItemDoubleClicked(TernItem* item)
{
    // The row's first menu entry, as chosen from its menu (a document's check-out).
    TernItemDisplay* display = item ? TernItemDisplay::GetDisplay(item->GetKind()) : nullptr;
    if (!display)
        return;
    TernItemList selected;
    mResults->GetSelectedItems(selected);
    // If the list reports no selection, the double-clicked item stands in, so the menu entry gets
    // at least one item.
    if (selected.empty())
        selected.push_back(item);
    RunFirstMenuEntry(*display, selected);
}

void TernObjectPropertyComponent::FilterApplied(TernObjectProperty*)
{
    mProperties->ShowItem(nullptr);
    // The results are fresh after a search, so an earlier commit no longer calls for a repeat on
    // returning to the filter tab.
    mPropertiesCommitted = false;
}

void TernObjectPropertyComponent::PropertiesCommitted()
{
    mResults->Refresh();
    mResults->repaint();
    mPropertiesCommitted = true;
}

void TernObjectPropertyComponent::RefreshResults()
{
    TernItemList selected;
    mResults->GetSelectedItems(selected);
    // Ids are kept instead of item pointers, because the search replaces the listed items.
    std::vector<int32_t> ids;
    for (TernItem* item : selected)
        ids.push_back(item->GetId());
    // The search empties the list, whose rows give the keyboard focus away: the list takes
    // it back when it had it.
    const bool focused = mResults->hasKeyboardFocus(true);
    if (!mFilter->RepeatSearch())
        return;
    if (focused && !mResults->hasKeyboardFocus(true))
        mResults->grabKeyboardFocus();
    for (int32_t id : ids)
        static_cast<void>(mResults->SelectItemById(id)); // gone from the results: not selected
    selected.clear();
    mResults->GetSelectedItems(selected);
    mProperties->ShowItems(selected);
    mPreview->SetItem(mResults->GetFirstSelectedItem(), IsCurrentTab(mPreview.get()));
}

void TernObjectPropertyComponent::TabChanged(int)
{
    // The flag is cleared before the search, so one commit causes at most one repeat. With id 42
    // selected, going back to the filter tab runs the filter, selects 42 again and shows its
    // properties; if 42 is no longer found, the grid is given whatever is selected then, or null.
    if (IsCurrentTab(mFilter.get()) && mPropertiesCommitted) {
        mPropertiesCommitted = false;
        if (!mFilter->WasFilterApplied())
            return;
        // Read before ApplyFilter, since the item may not outlive the old results. Of a multiple
        // selection, just the first item is restored.
        TernItem* first = mResults->GetFirstSelectedItem();
        const int32_t id = first ? first->GetId() : 0;
        mFilter->ApplyFilter();
        if (id != 0) {
            static_cast<void>(mResults->SelectItemById(id)); // gone from the results: nothing selected
            mProperties->ShowItem(mResults->GetFirstSelectedItem());
        }
        return;
    }
    if (IsCurrentTab(mPreview.get()))
        mPreview->LoadPreview();
}

std::wstring TernObjectPropertyComponent::SaveStatus()
{
    juce::XmlElement element("OBJECTPROPERTYCOMP");
    element.setAttribute("itemType", static_cast<int>(mResults->GetKind()));
    element.setAttribute("splitProp", mProperties->GetLabelWidth());
    element.setAttribute("splitFilter", mFilter->GetPropertyPanel().GetLabelWidth());
    // Item 1 is the resizer bar; its position counts from the top of the laid-out area, not of the
    // component.
    element.setAttribute("dividerPos", mLayout.getItemCurrentPosition(1));
    return ToStatusText(element);
}

void TernObjectPropertyComponent::RestoreStatus(const std::wstring& text)
{
    std::unique_ptr<juce::XmlElement> element = ParseStatusText(text, "OBJECTPROPERTYCOMP");
    if (!element)
        return;
    // A missing attribute reads as 0 and leaves the current setting alone. The asynchronous
    // notification runs comboBoxChanged after this method has returned. An id the combo does not
    // hold reads back there as 0, so no kind is switched.
    if (const int kind = element->getIntAttribute("itemType"); kind != 0)
        mKindCombo.setSelectedId(kind, juce::sendNotificationAsync);
    if (const double width = element->getDoubleAttribute("splitProp"); width != 0)
        mProperties->SetLabelWidth(width, true);
    if (const double width = element->getDoubleAttribute("splitFilter"); width != 0)
        mFilter->GetPropertyPanel().SetLabelWidth(width, true);
    if (const int position = element->getIntAttribute("dividerPos"); position != 0) {
        mLayout.setItemPosition(1, position);
        // setItemPosition changes only the layout's numbers; resized() moves the components.
        resized();
    }
}

void TernObjectPropertyComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void TernObjectPropertyComponent::resized()
{
    mLabel.setBounds(8, 8, 56, 24); // ends where the combo starts
    mKindCombo.setBounds(64, 8, getWidth() - 72, 24);
    // The order must match the layout items 0, 1 and 2 set in the constructor. At 600 by 400 the
    // parts share 584 by 352 pixels from (8, 40), stacked vertically and given the full width.
    juce::Component* parts[] = {mTabs.get(), mBar.get(), mResults.get()};
    mLayout.layOutComponents(parts, 3, 8, 40, getWidth() - 16, getHeight() - 48, true, true);
}

/*
 * Turns the rows of a filter form into search conditions and keeps the form, the stored filters
 * and the saved panel state in step. The Apply button, a combo pick and a restored filter end in
 * ApplyFilter, which collects the rows in use, searches and notifies; the last two first fill the
 * rows from mFilters. mCurrentFilterId links these paths: at zero the rows belong to no named
 * filter, so SaveStatus stores them as a hidden one. mForm owns the rows and mRows only points to
 * them, so both are rebuilt together.
 */
#include "TernObjectFilterComponent.h"

#include "TernErrorManager.h"
#include "TernPropertiesText.h"
#include "OvItemsList.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernChoiseFilterNameDialog.h"
#include "TernDisplayStatusManager.h"
#include "TernFilterOperators.h"
#include "TernLoginData.h"
#include "TernObjectProperty.h"
#include "TernPropertyComponent.h"
#include "TernPropertyPanel.h"

#include <algorithm>

namespace {

// Both collectors, ApplyFilter and RowConditions, test with this, so a search and a saved filter
// leave out the same rows.
bool OperatorInUse(int32_t op) { return op != ternfilter::kUnused && op != 0; }

// The operator of a row in use, its property holding what its fields show now: a value
// typed but not yet finished by Return or focus lost counts too.
int32_t TakeRow(TernPropertyComponent& row)
{
    const int32_t op = row.GetFilterOperator();
    if (OperatorInUse(op))
        row.StoreValue();
    return op;
}

} // namespace

TernObjectFilterComponent::TernObjectFilterComponent(OvItemsList& results)
    : TernComponentStatus(this),
      mResults(results),
      mForm(std::make_unique<TernPropertyPanel>(false)),
      mCombo("filterscombo")
{
    setName("ObjectFilterComponent");
    mApply.setButtonText(PropertyText(L"Apply Filter"));
    mSave.setButtonText(PropertyText(L"G"));
    mSave.setTooltip(PropertyText(L"Save the current values in the database."));
    mRemove.setButtonText(PropertyText(L"D"));
    mRemove.setTooltip(PropertyText(L"Remove the filter that is selected in the combobox."));
    mCombo.setTooltip(PropertyText(L"Filters available to apply."));
    addAndMakeVisible(*mForm);
    for (juce::TextButton* button : {&mApply, &mSave, &mRemove}) {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    addAndMakeVisible(mCombo);
    mCombo.addListener(this);
    // setSize runs resized at once, so it comes after the form and the other children are in
    // place.
    setSize(600, 400);
}

TernObjectFilterComponent::~TernObjectFilterComponent()
{
    // Saved while the kind, the rows and the filters still exist, since SaveStatus may read them
    // to store a hidden filter.
    if (mStatusEnabled) {
        TernDisplayStatusManager::GetInstance().SaveStatus(*this);
        TernDisplayStatusManager::GetInstance().Unregister(this);
    }
    for (juce::TextButton* button : {&mApply, &mSave, &mRemove})
        button->removeListener(this);
    mCombo.removeListener(this);
}

void TernObjectFilterComponent::AddListener(Listener* listener)
{
    // Null and duplicates are ignored, so a listener is told once per search however often it was
    // added.
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void TernObjectFilterComponent::RemoveListener(Listener* listener) { std::erase(mListeners, listener); }

void TernObjectFilterComponent::SetStatusEnabled(bool enabled)
{
    mStatusEnabled = enabled;
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
    if (!enabled) {
        manager.Unregister(this);
        return;
    }
    manager.Register(this);
    manager.LoadStatus(*this);
}

void TernObjectFilterComponent::SetObjectProperty(TernObjectProperty* objectProperty)
{
    // This must come first: SaveStatus reads the old kind, its rows and its filters, which the
    // steps below replace.
    if (mKind && mStatusEnabled)
        TernDisplayStatusManager::GetInstance().SaveStatus(*this);
    mResults.Clear();
    mKind = objectProperty;
    // Otherwise RepeatSearch could run the old kind's conditions against the new one.
    mLastSearch.reset();
    BuildForm();
    LoadFilters();
    // The name is part of the state key, so it changes after the old state is saved and before the
    // new one is loaded. Kind code 5 gives "ObjectFilterComponent(5)".
    UpdateName();
    if (mStatusEnabled)
        TernDisplayStatusManager::GetInstance().LoadStatus(*this);
}

void TernObjectFilterComponent::UpdateName()
{
    setName(mKind ? juce::String::formatted("ObjectFilterComponent(%d)", static_cast<int>(mKind->GetObjectKind()))
                  : juce::String("ObjectFilterComponent"));
}

void TernObjectFilterComponent::BuildForm()
{
    // The form owns the rows, so mRows is emptied with it or its pointers would dangle.
    mForm->Clear();
    mRows.clear();
    if (!mKind)
        return;
    std::vector<std::unique_ptr<TernPropertyComponent>> rows;
    for (const TernProperty& field : mKind->GetFilterFields())
        if (std::unique_ptr<TernPropertyComponent> row = field.CreateComponent(true)) {
            // The raw pointer is taken before ownership moves to the form. A field that yields no
            // component gets no row.
            mRows.push_back(row.get());
            rows.push_back(std::move(row));
        }
    mForm->AddPropertyComponents(std::move(rows));
}

void TernObjectFilterComponent::LoadFilters()
{
    mDefaultFilterId = 0;
    mFilters.Clear();
    if (!mKind)
        return;
    // A failed load leaves no filter.
    static_cast<void>(mFilters.Load(TernLoginData::Instance().GetUserId(), mKind->GetObjectKind(), &mDefaultFilterId));
    FillCombo();
}

void TernObjectFilterComponent::FillCombo()
{
    // Filter ids serve directly as item ids, with 0 left to mean no selection. Clearing also drops
    // the selection, so a caller that wants one sets it afterwards.
    mCombo.clear(juce::sendNotificationAsync);
    for (const auto& [id, filter] : mFilters.GetFilters())
        if (!filter.hidden)
            mCombo.addItem(juce::String(filter.name.c_str()), id);
}

void TernObjectFilterComponent::ApplyFilter()
{
    mFilterApplied = false;
    std::vector<TernFilterCondition> conditions;
    for (TernPropertyComponent* row : mRows) {
        // This runs before the property is read, because it moves the editor's text into the
        // property.
        const int32_t op = TakeRow(*row);
        if (!OperatorInUse(op))
            continue;
        const TernProperty& property = row->GetProperty();
        TernFilterCondition condition;
        // Aux-data fields can share one key, so the field id goes along to tell them apart.
        condition.fieldId = property.GetAuxDataId();
        condition.operatorId = op;
        condition.key = property.GetKey();
        condition.value = property.GetValueText();
        condition.secondValue = property.GetSecondValueText();
        condition.auxData = property.IsAuxData();
        condition.type = property.GetType();
        conditions.push_back(std::move(condition));
        mFilterApplied = true;
    }
    // Without a kind nothing is searched, but the refresh and the notification, with a null kind,
    // still happen.
    if (mKind)
        mKind->Search(conditions, mResults);
    mResults.Refresh();
    // An empty set of conditions is kept too and can be repeated; only a missing one makes
    // RepeatSearch return false.
    mLastSearch = std::move(conditions);
    // A listener may change the list or delete this panel, so the loop walks a copy, last added
    // first, and checks the safe pointer before mKind is read again.
    const std::vector<Listener*> listeners = mListeners;
    juce::Component::SafePointer<juce::Component> self(this);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->FilterApplied(mKind);
        if (!self)
            return;
    }
}

bool TernObjectFilterComponent::RepeatSearch()
{
    if (!mKind || !mLastSearch)
        return false;
    mKind->Search(*mLastSearch, mResults);
    mResults.Refresh();
    return true;
}

std::vector<DefFilterData> TernObjectFilterComponent::RowConditions() const
{
    std::vector<DefFilterData> conditions;
    for (TernPropertyComponent* row : mRows) {
        // Although this method is const, TakeRow writes pending editor text into the rows'
        // properties.
        const int32_t op = TakeRow(*row);
        if (!OperatorInUse(op))
            continue;
        const TernProperty& property = row->GetProperty();
        DefFilterData condition;
        condition.operatorId = op;
        condition.key = property.GetFilterKey();
        condition.value = property.GetValueText();
        condition.secondValue = property.GetSecondValueText();
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

void TernObjectFilterComponent::SaveCurrentFilter(bool hidden)
{
    if (!mKind)
        return;
    std::wstring name;
    if (hidden) {
        name = mKind->GetTitle();
    } else {
        TernChoiseFilterNameDialog dialog(Utf8ToWide(mCombo.getText().toStdString()));
        if (RunModalDialog(dialog, Translate(L"Enter filter name"), false) != 1)
            return; // cancelled: nothing stored, nothing more shown
        name = dialog.GetFilterName();
    }
    if (name.empty()) {
        TernErrorManager::Instance().ShowNotice(L"Tern",
                                                Translate(L"You should write the name of the filter to save."));
        return;
    }
    const int32_t user = TernLoginData::Instance().GetUserId();
    // The hidden path asks for no name and leaves the combo and mCurrentFilterId alone.
    if (hidden) {
        // A failed save keeps what the server holds; the next save tries again.
        static_cast<void>(mFilters.SaveHiddenFilter(user, mKind->GetObjectKind(), name, RowConditions()));
        return;
    }
    const int32_t id = mFilters.SaveFilter(user, mKind->GetObjectKind(), false, name, RowConditions());
    if (id == 0)
        return;
    FillCombo();
    // FillCombo dropped the selection, so this counts as a change even for the filter selected
    // before. comboBoxChanged then runs later, makes the filter current and applies it.
    mCombo.setSelectedId(id, juce::sendNotificationAsync);
}

void TernObjectFilterComponent::RemoveSelectedFilter()
{
    if (!mKind)
        return;
    const int32_t id = mCombo.getSelectedId();
    if (id == 0) {
        TernErrorManager::Instance().ShowNotice(L"Tern",
                                                Translate(L"You should at least have a selected filter to remove."));
        return;
    }
    if (AskYesNo(kOvIconInformation, "Tern", PropertyText(L"Are you sure you want to delete the selected filter.")) != 1)
        return;
    // A failed delete keeps the filter listed.
    if (mFilters.DeleteFilter(id) && id == mCurrentFilterId)
        mCurrentFilterId = 0;
    // The refill leaves nothing selected, while the rows and the results stay as they are.
    FillCombo();
}

void TernObjectFilterComponent::buttonClicked(juce::Button* button)
{
    if (button == &mApply) {
        if (!mKind)
            return;
        // The rows may differ from the filter picked earlier, so it is deselected, silently to
        // keep comboBoxChanged from running. ApplyFilter comes last because a listener may delete
        // the panel.
        mCombo.setSelectedId(0, juce::dontSendNotification);
        mCurrentFilterId = 0;
        ApplyFilter();
    } else if (button == &mSave) {
        SaveCurrentFilter(false);
    } else if (button == &mRemove) {
        RemoveSelectedFilter();
    }
}

void TernObjectFilterComponent::comboBoxChanged(juce::ComboBox* box)
{
    // Id 0 is what a cleared list reports; it must not start a search.
    if (box != &mCombo || mCombo.getSelectedId() == 0)
        return;
    mCurrentFilterId = mCombo.getSelectedId();
    mFilters.ApplyToForm(mCurrentFilterId, mRows);
    ApplyFilter();
}

std::wstring TernObjectFilterComponent::GetStatusKey() const
{
    return BuildStatusKey(*this, mStatusOwner ? mStatusOwner : getParentComponent());
}

std::wstring TernObjectFilterComponent::SaveStatus()
{
    // A current filter is recorded by its id alone. Otherwise the rows go into the hidden filter
    // and the attribute is 0, which sends RestoreStatus to the default filter.
    if (mCurrentFilterId == 0)
        SaveCurrentFilter(true);
    juce::XmlElement element("OBJECTFILTERCOMPONENT");
    element.setAttribute("currentFilter", static_cast<int>(mCurrentFilterId));
    return ToStatusText(element);
}

void TernObjectFilterComponent::RestoreStatus(const std::wstring& text)
{
    std::unique_ptr<juce::XmlElement> element = ParseStatusText(text, "OBJECTFILTERCOMPONENT");
    if (!element)
        return;
    if (const int32_t id = element->getIntAttribute("currentFilter"); id != 0) {
        mCurrentFilterId = id;
        mCombo.setSelectedId(id, juce::dontSendNotification);
        // The combo reads back the id only if it lists it; for a deleted or hidden filter it gives
        // 0 and the default is used.
        if (mCombo.getSelectedId() == id) {
            mFilters.ApplyToForm(id, mRows);
            ApplyFilter();
            return;
        }
    }
    mCurrentFilterId = 0;
    // The default filter only fills the rows; no search runs here.
    if (mDefaultFilterId != 0)
        mFilters.ApplyToForm(mDefaultFilterId, mRows);
}

void TernObjectFilterComponent::resized()
{
    // At 600 by 400 the form ends at y 360 and the controls start at 368. The combo spans x 136 to
    // 526, the save button 534 to 559 and the remove button 567 to 592.
    const int w = getWidth(), h = getHeight();
    mForm->setBounds(8, 8, w - 16, h - 48);
    mApply.setBounds(8, h - 32, 120, 24);
    mRemove.setBounds(w - 33, h - 32, 25, 24);
    mSave.setBounds(w - 66, h - 32, 25, 24);
    mCombo.setBounds(136, h - 32, (w - 66 - 8) - 136, 24);
}

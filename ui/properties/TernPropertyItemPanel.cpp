/*
 * Shows the properties of the held items and sends each finished edit to the server for all of
 * them. Showing other items first commits pending edits, then swaps the retained list and rebuilds
 * the rows. An edit arrives in PropertyChanged and runs through CommitProperty, which guards
 * against nested edits, to CommitRow, which builds the command and then accepts or reverts the
 * row. Server calls, updates and listeners can delete the row or the panel, so both are checked
 * again after such calls.
 */
#include "TernPropertyItemPanel.h"

#include "SCObjectCommands.h"
#include "TernItem.h"
#include "TernObjectPropertyMgr.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"
#include "soapH.h"

namespace {

// The aux-data record of a property: its id and, when the type gives one, its value.
void FillAuxDataRecord(SDPropAuxData& record, const TernProperty& property)
{
    record.SetAuxDataId(property.GetAuxDataId());
    switch (property.GetType()) {
    case TernProperty::kText:
    case TernProperty::kPath:
    case TernProperty::kChoices:
        record.SetTextValue(property.GetTextValue());
        break;
    case TernProperty::kInteger:
    case TernProperty::kChoice:
    case TernProperty::kColour:
        record.SetIntValue(property.GetIntValue());
        break;
    case TernProperty::kDecimal:
        record.SetDoubleValue(property.GetDoubleValue());
        break;
    case TernProperty::kDate:
        record.SetDateValue(property.GetDateValue());
        break;
    case TernProperty::kBoolean:
        record.SetBoolValue(property.GetBoolValue());
        break;
    default:
        break; // no value: field 1 stays empty
    }
}

void FillSetPropertyValue(SCSetProperty& command, const TernProperty& property)
{
    // An aux-data property travels as one record holding its id and value, so no plain value is
    // set beside it.
    if (property.IsAuxData()) {
        SDPropAuxData record;
        FillAuxDataRecord(record, property);
        command.SetAuxDataValue(record);
        return;
    }
    switch (property.GetType()) {
    case TernProperty::kDecimal:
        command.SetDoubleValue(property.GetDoubleValue());
        break;
    case TernProperty::kDate:
        command.SetDateValue(property.GetDateValue());
        break;
    case TernProperty::kBoolean:
        command.SetIntValue(property.GetBoolValue() ? 1 : 0);
        break;
    case TernProperty::kInteger:
    case TernProperty::kChoice:
    case TernProperty::kColour:
        command.SetIntValue(property.GetIntValue());
        break;
    default:
        command.SetTextValue(property.GetValueText());
        break;
    }
}

} // namespace

TernPropertyItemPanel::TernPropertyItemPanel(bool splitLayout) : TernPropertyPanel(splitLayout) {}

TernPropertyItemPanel::~TernPropertyItemPanel()
{
    Clear();
    ReleaseItems();
}

void TernPropertyItemPanel::ReleaseItems()
{
    // The list is emptied before the first Release, so code that runs during a Release never finds
    // an already released item in mItems.
    std::vector<TernItem*> items;
    items.swap(mItems);
    for (TernItem* item : items)
        item->Release();
}

void TernPropertyItemPanel::ShowItem(TernItem* item)
{
    // Pending edits belong to the items still held, so they are committed before mItems changes.
    CommitModified();
    if (item)
        item->Retain(); // before the old ones go: it may be one of them
    ReleaseItems();
    if (item)
        mItems.push_back(item);
    Reload();
}

void TernPropertyItemPanel::ShowItems(const std::vector<TernItem*>& items)
{
    CommitModified();
    std::vector<TernItem*> next; // `items` may be the held list itself
    // Each entry kept has its own Retain, so an item given twice is also released twice; null
    // entries are dropped.
    for (TernItem* item : items)
        if (item) {
            item->Retain();
            next.push_back(item);
        }
    ReleaseItems();
    mItems = std::move(next);
    if (mItems.empty()) {
        Clear();
        return;
    }
    ReloadAndMerge();
}

void TernPropertyItemPanel::Reload()
{
    Clear();
    if (mItems.empty())
        return;
    TernObjectProperty* kind = TernObjectPropertyMgr::GetInstance().Find(mItems.front()->GetKind());
    if (!kind)
        return;
    std::vector<TernProperty> properties;
    kind->GetProperties(properties, mItems.front());
    SetProperties(properties);
}

void TernPropertyItemPanel::ReloadAndMerge()
{
    Reload();
    std::vector<TernProperty> properties;
    // Item 0 has supplied the rows, so merging starts at 1. With the values A, A and B, the second
    // item leaves the row alone and the third empties and shades it; no later item restores it. A
    // property that only a later item has gets no row.
    for (size_t i = 1; i < mItems.size(); ++i) {
        TernObjectProperty* kind = TernObjectPropertyMgr::GetInstance().Find(mItems[i]->GetKind());
        if (!kind)
            continue;
        properties.clear();
        kind->GetProperties(properties, mItems[i]);
        for (const TernProperty& property : properties)
            MergeProperty(property);
    }
}

void TernPropertyItemPanel::CommitModified()
{
    // A commit that reloads deletes the rows: those gone are skipped, the new ones are
    // unmodified.
    std::vector<juce::Component::SafePointer<TernPropertyComponent>> rows;
    for (TernPropertyComponent* row : GetPropertyComponents())
        rows.emplace_back(row);
    // Deleting the panel deletes its rows too, so every remaining pointer is null by then and the
    // loop touches no member again. StoreValue has to precede the commit, which reads the value
    // from the row's property copy.
    for (const auto& row : rows) {
        if (!row || !row->IsModified())
            continue;
        row->StoreValue();
        CommitProperty(mItems, row.getComponent());
    }
}

void TernPropertyItemPanel::CommitProperty(const std::vector<TernItem*>& items, TernPropertyComponent* row)
{
    // The error dialog runs a modal loop, and listeners run code of their own: the row,
    // or the panel itself, may go meanwhile.
    const juce::Component::SafePointer<juce::Component> self(this);
    // Only the outermost call clears the flag. A reload inside CommitRow comes back here through
    // CommitModified, and that inner call must leave the flag set for the rest of the outer
    // commit.
    const bool outer = !mCommitting;
    mCommitting = true;
    CommitRow(items, row);
    if (self && outer)
        mCommitting = false;
}

void TernPropertyItemPanel::CommitRow(const std::vector<TernItem*>& items, TernPropertyComponent* row)
{
    if (items.empty() || !row || !row->IsModified())
        return;
    const TernProperty& property = row->GetProperty();
    SCSetProperty command;
    for (TernItem* item : items)
        command.AddObjectId(item->GetId());
    command.SetObjectType(items.front()->GetKind());
    command.SetPropertyKey(property.GetKey());
    FillSetPropertyValue(command, property);
    // Copied now, because the row and its property may be gone once the server call returns.
    const bool reload = property.ReloadAfterCommit();
    const juce::Component::SafePointer<juce::Component> self(this);
    const juce::Component::SafePointer<TernPropertyComponent> alive(row);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) {
        if (alive)
            row->RevertValue(); // the server call has shown the error
        return;
    }
    // Once accepted, the row no longer counts as modified, so the CommitModified below does not
    // send it a second time.
    if (alive)
        row->AcceptValue();
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
    if (!self)
        return;
    if (reload) {
        // Other rows still edited are written before the rows are rebuilt.
        CommitModified();
        if (!self)
            return;
        Clear();
        if (!mItems.empty())
            ReloadAndMerge();
    }
    // Runs from the last listener to the first. A listener may remove others, so the index is cut
    // to the new size: if the call at index 3 leaves one listener, i becomes 1 and the next step
    // takes index 0.
    for (int i = mItemListeners.size(); --i >= 0;) {
        mItemListeners.getUnchecked(i)->PropertiesCommitted();
        if (!self)
            return;
        i = juce::jmin(i, mItemListeners.size());
    }
}

void TernPropertyItemPanel::AddListener(Listener* listener)
{
    if (listener)
        mItemListeners.addIfNotAlreadyThere(listener);
}

void TernPropertyItemPanel::RemoveListener(Listener* listener) { mItemListeners.removeFirstMatchingValue(listener); }

void TernPropertyItemPanel::PropertyChanged(TernPropertyComponent* row)
{
    // A row can report an edit while the error dialog of another commit is open. Such an edit is
    // not accepted either, so a later CommitModified can still send it if the row survives.
    if (mCommitting)
        return;
    CommitProperty(mItems, row);
}

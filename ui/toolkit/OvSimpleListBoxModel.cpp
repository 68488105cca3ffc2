/*
 * Stores the list's items and paints them as rows, passing clicks and selection changes on to the
 * listeners. Painting needs the list box for its focus, enabled state and look and feel, so the
 * box is looked up in the owner's component tree and kept in a safe pointer. Item access by index
 * goes through range checks, so a stale row number does no harm.
 */
#include "OvSimpleListBoxModel.h"

namespace {

// Searches depth first, testing the component itself before its children. Comparing the model
// passes over other list boxes in the same tree.
juce::ListBox* FindListBoxOf(juce::Component* component, const juce::ListBoxModel* model)
{
    if (component == nullptr) return nullptr;
    if (auto* box = dynamic_cast<juce::ListBox*>(component); box != nullptr && box->getModel() == model) return box;
    for (int i = component->getNumChildComponents(); --i >= 0;)
        if (juce::ListBox* found = FindListBoxOf(component->getChildComponent(i), model)) return found;
    return nullptr;
}

} // namespace

OvSimpleListBoxModel::OvSimpleListBoxModel(juce::Component* owner, bool hasChecks, bool paintsSelection)
    : mOwner(owner), mHasChecks(hasChecks), mPaintsSelection(paintsSelection)
{
}

OvSimpleListBoxModel::~OvSimpleListBoxModel() = default;

juce::ListBox* OvSimpleListBoxModel::GetListBox()
{
    // The safe pointer turns null when the box is deleted, which starts a new search. While the
    // box lives, its model is not compared again.
    if (mListBox == nullptr) mListBox = FindListBoxOf(mOwner, this);
    return mListBox.getComponent();
}

void OvSimpleListBoxModel::AddItem(const std::wstring& text, int32_t id, int32_t subId, bool checked)
{
    if (text.empty() || id == 0) return;
    mItems.push_back(Item{text, id, subId, checked});
}

std::wstring OvSimpleListBoxModel::GetItemText(int index) const
{
    const Item* item = GetItem(index);
    return item ? item->text : std::wstring();
}

bool OvSimpleListBoxModel::IsItemChecked(int index, int32_t* id) const
{
    const Item* item = GetItem(index);
    if (item == nullptr) return false;
    if (id != nullptr) *id = item->id;
    return item->checked;
}

void OvSimpleListBoxModel::SetItemChecked(int index, bool checked)
{
    if (index >= 0 && static_cast<size_t>(index) < mItems.size()) mItems[static_cast<size_t>(index)].checked = checked;
}

// Items may share an id and sub id, as AddItem does not look for duplicates; later matches keep
// their flag.
void OvSimpleListBoxModel::SetCheckedById(bool checked, int32_t id, int32_t subId)
{
    for (Item& item : mItems)
        if (item.id == id && item.subId == subId) {
            item.checked = checked;
            return;
        }
}

const OvSimpleListBoxModel::Item* OvSimpleListBoxModel::GetItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mItems.size()) return nullptr;
    // Points into the vector, so the pointer must not be kept across an AddItem, which may move
    // the items.
    return &mItems[static_cast<size_t>(index)];
}

void OvSimpleListBoxModel::AddListener(OvSimpleListBoxModelListener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void OvSimpleListBoxModel::RemoveListener(OvSimpleListBoxModelListener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

juce::Colour OvSimpleListBoxModel::SelectionColour()
{
    juce::ListBox* box = GetListBox();
    const bool focused = box != nullptr && box->hasKeyboardFocus(true);
    return juce::Colour(focused ? kFocusedSelection : kUnfocusedSelection);
}

bool OvSimpleListBoxModel::IsListBoxDisabled()
{
    juce::ListBox* box = GetListBox();
    // With no list box found the answer is false, so rows are painted as enabled.
    return box != nullptr && !box->isEnabled();
}

int OvSimpleListBoxModel::getNumRows()
{
    return static_cast<int>(mItems.size());
}

void OvSimpleListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    const Item* item = GetItem(row);
    // JUCE may ask to paint rows past the last item, to fill the empty part of the list.
    if (item == nullptr) return;
    // The tick column has a fixed width of 20; without checks the indent follows the row height, 5
    // for a row of 20.
    const int textX = mHasChecks ? 20 : height / 4;
    // The background must come first, as it fills the whole row and would cover the tick and text.
    if (mPaintsSelection && selected) g.fillAll(SelectionColour());

    g.setColour(IsListBoxDisabled() ? juce::Colours::black.withMultipliedAlpha(0.5f) : juce::Colours::black);
    const float fontHeight = 0.7f * static_cast<float>(height);
    g.setFont(fontHeight);
    if (mHasChecks && item->checked) {
        juce::ListBox* box = GetListBox();
        juce::LookAndFeel& laf = box ? box->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        const juce::Path tick = laf.getTickShape(fontHeight);
        // The tick is centred vertically and ends 2 pixels before the text. A row of 20 has a font
        // height of 14, giving an area at x 2, y 3, 16 wide and 14 high; the tick is scaled into
        // it with its proportions kept.
        const juce::Rectangle<float> area(2.0f, (static_cast<float>(height) - fontHeight) / 2.0f,
                                          static_cast<float>(textX - 4), fontHeight);
        g.fillPath(tick, tick.getTransformToScaleToFit(area, true));
    }
    // The last argument lets text too wide for the row end in an ellipsis.
    g.drawText(juce::String(item->text.c_str()), textX, 0, width - textX, height, juce::Justification::centredLeft,
               true);
}

void OvSimpleListBoxModel::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    CallListeners([&](OvSimpleListBoxModelListener& l) { l.ItemClicked(row, event, this); });
}

void OvSimpleListBoxModel::listBoxItemDoubleClicked(int row, const juce::MouseEvent& event)
{
    CallListeners([&](OvSimpleListBoxModelListener& l) { l.ItemDoubleClicked(row, event, this); });
}

void OvSimpleListBoxModel::selectedRowsChanged(int lastRowSelected)
{
    CallListeners([&](OvSimpleListBoxModelListener& l) { l.SelectedRowsChanged(lastRowSelected, this); });
}

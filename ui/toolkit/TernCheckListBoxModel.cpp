/*
 * Shows each row through a component that the list box keeps and reuses. refreshComponentForRow
 * creates or recycles an InternalCheckWrapper, and Update binds it to a row number, selection and
 * check state. Presses on the row or its toggle both end in RowPressed and releases in
 * RowReleased, while a change of the toggle arrives in buttonClicked, which writes it to the model
 * and then tells the listeners.
 */
#include "TernCheckListBoxModel.h"

namespace {
constexpr float kRowFontHeight = 15.0f;
constexpr int kToggleWidth = 22;
} // namespace

TernCheckListBoxModel::InternalToggleButtonWrapper::InternalToggleButtonWrapper(InternalCheckWrapper& row) : mRow(row)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void TernCheckListBoxModel::InternalToggleButtonWrapper::mouseDown(const juce::MouseEvent& event)
{
    // The toggle covers part of the row and receives its own mouse events, so it has to pass the
    // press on for the row to be selected.
    mRow.RowPressed(event);
    juce::ToggleButton::mouseDown(event);
}

void TernCheckListBoxModel::InternalToggleButtonWrapper::mouseUp(const juce::MouseEvent& event)
{
    // The button handles the click first, so the item's flag is set before the focus moves to the
    // list box.
    juce::ToggleButton::mouseUp(event);
    mRow.RowReleased();
}

TernCheckListBoxModel::InternalCheckWrapper::InternalCheckWrapper(TernCheckListBoxModel& model)
    : mModel(model), mToggle(*this)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    addAndMakeVisible(mToggle);
    mToggle.addListener(this);
}

TernCheckListBoxModel::InternalCheckWrapper::~InternalCheckWrapper()
{
    mToggle.removeListener(this);
}

void TernCheckListBoxModel::InternalCheckWrapper::Update(int row, bool selected)
{
    mRow = row;
    mSelected = selected;
    // Without dontSendNotification a mere refresh would reach buttonClicked as if the user had
    // clicked.
    mToggle.setToggleState(mModel.IsItemChecked(row), juce::dontSendNotification);
    repaint();
}

void TernCheckListBoxModel::InternalCheckWrapper::RowPressed(const juce::MouseEvent& event)
{
    // The last argument treats the press as a release: a plain press on one of several selected
    // rows deselects the others at once.
    if (juce::ListBox* box = mModel.GetListBox()) box->selectRowsBasedOnModifierKeys(mRow, event.mods, true);
    mModel.selectedRowsChanged(mRow);
}

void TernCheckListBoxModel::InternalCheckWrapper::RowReleased()
{
    if (juce::ListBox* box = mModel.GetListBox()) box->grabKeyboardFocus();
}

void TernCheckListBoxModel::InternalCheckWrapper::resized()
{
    // The clamps keep the size from going negative in a tiny row; a row 20 wide gives a toggle of
    // 16.
    mToggle.setBounds(2, 1, juce::jmin(kToggleWidth, juce::jmax(0, getWidth() - 4)), juce::jmax(0, getHeight() - 2));
}

void TernCheckListBoxModel::InternalCheckWrapper::paint(juce::Graphics& g)
{
    g.fillAll(mSelected ? mModel.SelectionColour() : juce::Colours::white);
    juce::Colour text = findColour(juce::Label::textColourId);
    if (mModel.IsListBoxDisabled()) text = text.withMultipliedAlpha(0.5f);
    g.setColour(text);
    const juce::Font font(kRowFontHeight, juce::Font::plain);
    g.setFont(font);
    // The text starts at x = 2 + 22 = 24, where a full-width toggle ends.
    const juce::Rectangle<int> area = getLocalBounds().reduced(2, 1).withTrimmedLeft(kToggleWidth);
    // As many lines as fit, at least one: a row 32 high leaves 30, which is two lines of 15.
    const int lines = juce::jmax(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
    g.drawFittedText(juce::String(mModel.GetItemText(mRow).c_str()), area, juce::Justification::centredLeft, lines);
}

void TernCheckListBoxModel::InternalCheckWrapper::mouseDown(const juce::MouseEvent& event)
{
    RowPressed(event);
}

void TernCheckListBoxModel::InternalCheckWrapper::mouseUp(const juce::MouseEvent&)
{
    RowReleased();
}

void TernCheckListBoxModel::InternalCheckWrapper::buttonClicked(juce::Button* button)
{
    if (button != &mToggle) return;
    // Copied first, because a listener that refreshes the list may bind this component to another
    // row while later listeners still have to hear of the clicked one.
    const int row = mRow;
    const bool checked = mToggle.getToggleState();
    mModel.SetItemChecked(row, checked);
    mModel.CallListeners([&](OvSimpleListBoxModelListener& l) { l.ItemCheckChanged(row, checked, &mModel); });
}

TernCheckListBoxModel::TernCheckListBoxModel(juce::Component* owner) : OvSimpleListBoxModel(owner, true, true) {}

void TernCheckListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int, int, bool selected)
{
    if (selected && GetItem(row) != nullptr) g.fillAll(SelectionColour());
}

juce::Component* TernCheckListBoxModel::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    auto* wrapper = dynamic_cast<InternalCheckWrapper*>(existing);
    if (wrapper == nullptr) {
        // The list box hands over `existing`, so a component that is not reused must be deleted
        // here. Deleting null does nothing.
        delete existing;
        wrapper = new InternalCheckWrapper(*this);
    }
    wrapper->Update(row, selected);
    return wrapper;
}

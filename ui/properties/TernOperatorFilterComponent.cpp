/*
 * Drives the value fields of a filter row from the operator chosen in a combo box. A change by the
 * user arrives through comboBoxChanged, one by the program through SetOperator, and both end in
 * Apply, which sets the fields' state and then lays them out. mChoosing tells the two apart, so
 * that focus moves only after a choice from the list.
 */
#include "TernOperatorFilterComponent.h"

#include "TernPropertiesText.h"
#include "TernFilterOperators.h"
#include "TernPropertyLookAndFeel.h"

#include <utility>

using namespace ternfilter;

TernOperatorFilterComponent::TernOperatorFilterComponent(uint16_t typeBits, juce::Component* first,
                                                         juce::Component* second)
    : juce::ComboBox(juce::String()), mFirst(first), mSecond(second)
{
    // An operator must cover all the type bits, not just one: for bits 3, a mask of 7 is offered
    // and a mask of 2 is not.
    for (const OperatorRow& row : kFilterOperators)
        if ((row.mask & typeBits) == typeBits)
            addItem(PropertyText(row.text), row.id);
    addListener(this);
    setLookAndFeel(&TernPropertyLookAndFeel::Get());
    setSelectedId(kUnused, juce::dontSendNotification);
    Apply(); // the fields start disabled (and the second hidden) before the row shows
}

TernOperatorFilterComponent::~TernOperatorFilterComponent()
{
    // The look-and-feel is shared and outlives this combo's use of it, so the link is cut before
    // the base is destroyed.
    removeListener(this);
    setLookAndFeel(nullptr);
}

int32_t TernOperatorFilterComponent::GetOperator() const
{
    // JUCE reports id 0 when nothing is selected.
    const int id = getSelectedId();
    return id == 0 ? kUnused : id;
}

void TernOperatorFilterComponent::SetOperator(int32_t id, juce::NotificationType notification)
{
    // Forgets a list opened earlier, so that this change does not pull the focus into the field.
    mChoosing = false;
    setSelectedId(id, notification);
    if (notification == juce::dontSendNotification)
        Apply();
}

void TernOperatorFilterComponent::showPopup()
{
    mChoosing = true;
    juce::ComboBox::showPopup();
}

void TernOperatorFilterComponent::comboBoxChanged(juce::ComboBox*)
{
    Apply();
    // The exchange clears the mark even when the method returns here, so one opening of the list
    // accounts for one change at most.
    if (!std::exchange(mChoosing, false) || GetOperator() == kUnused)
        return;
    if (mFirst && mFirst->isShowing() && mFirst->isEnabled() && mFirst->getWantsKeyboardFocus())
        mFirst->grabKeyboardFocus();
}

void TernOperatorFilterComponent::Apply()
{
    const int32_t id = GetOperator();
    const bool inUse = id != kUnused;
    if (mSecond) {
        mSecond->setVisible(id == kBetween);
        mSecond->setEnabled(inUse);
    }
    if (mFirst)
        mFirst->setEnabled(inUse);
    LayOut();
}

void TernOperatorFilterComponent::LayOut()
{
    juce::Component* area = getParentComponent();
    // setBounds below calls resized, which calls LayOut again; the flag ends that recursion.
    if (!area || mLayingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(mLayingOut, true);
    const int width = area->getWidth();
    const int height = area->getHeight();
    const bool secondShown = mSecond && mSecond->isVisible();
    // The combo takes 90 pixels, or a third or half of a narrow area. With two fields, width 300
    // gives 90 and fields of 210 / 2 - 4 = 101, the second at 195; width 240 gives 80 and fields
    // of 76.
    const int combo = width < (secondShown ? 270 : 180) ? width / (secondShown ? 3 : 2) : 90;
    int field = width - combo;
    if (secondShown)
        field = field / 2 - 4;
    setBounds(0, 0, combo, height);
    if (mFirst)
        mFirst->setBounds(combo, 0, field, height);
    if (secondShown)
        mSecond->setBounds(combo + field + 4, 0, field, height);
}

void TernOperatorFilterComponent::resized()
{
    LayOut();
    juce::ComboBox::resized();
}

/*
 * Lays out and paints one property row and turns a finished edit into listener calls. The label
 * width drives the layout: paint and resized read it from GetLabelWidth, which asks the enclosing
 * panel, so a drag of the bar stores the new width in the panel, and the panel lays out its rows
 * again. A finished edit goes through ApplyIfModified, which stores the value before the listeners
 * look at it. The bar and the row call each other's resized, and a flag in the bar stops that from
 * going round.
 */
#include "TernPropertyComponent.h"

#include "TernEditorHolder.h"
#include "TernListenerLists.h"
#include "TernPropertyPanel.h"

#include <algorithm>

namespace {

constexpr juce::uint32 kRowWhite = 0xFFFFFFFF;
constexpr juce::uint32 kRowGrey = 0xFFD3D3D3;
constexpr juce::uint32 kRowLineColour = 0xFF555555;
constexpr int kRowBarWidth = 8;

} // namespace

TernPropertyComponent::TernStretchableLayoutResizerBarWrapper::TernStretchableLayoutResizerBarWrapper(
    TernPropertyComponent& row)
    : juce::StretchableLayoutResizerBar(&mLayout, 1, true), mRow(row)
{
    mLayout.setItemLayout(0, 20, -1, -0.5);
    mLayout.setItemLayout(1, 4, 4, 4);
    mLayout.setItemLayout(2, 20, -1, -0.5);
}

TernPropertyComponent::TernStretchableLayoutResizerBarWrapper::~TernStretchableLayoutResizerBarWrapper() = default;

void TernPropertyComponent::TernStretchableLayoutResizerBarWrapper::LayOutAcross()
{
    // Laying out sets the bar's own bounds and so can re-enter resized; the cleared flag makes
    // that inner call return at once.
    const juce::ScopedValueSetter<bool> inactive(mActive, false);
    juce::Component* parts[] = {&mLeft, this, &mRight};
    mLayout.layOutComponents(parts, 3, 0, getY(), mRow.getWidth(), getHeight(), false, true);
}

void TernPropertyComponent::TernStretchableLayoutResizerBarWrapper::resized()
{
    if (!mActive)
        return;
    // The bar's present place becomes the preferred split: in a row 480 wide with the bar at 155,
    // the left part asks for 155 and the right part for 480 - 155 - 8 = 317.
    mLayout.setItemLayout(0, 20, -1, getX());
    mLayout.setItemLayout(2, 20, -1, mRow.getWidth() - getX() - kRowBarWidth);
    LayOutAcross();
    // The placement across the row is the layout manager's; the row places the bar.
    const juce::ScopedValueSetter<bool> inactive(mActive, false);
    mRow.resized();
}

void TernPropertyComponent::TernStretchableLayoutResizerBarWrapper::hasBeenMoved()
{
    // The drag has changed only the layout manager, so the parts are laid out first and the left
    // part's resulting size becomes the panel's label width. Outside a panel nothing is stored,
    // and the row's resized puts the bar back.
    if (TernPropertyPanel* panel = mRow.FindPanel()) {
        LayOutAcross();
        panel->SetLabelWidth(mLayout.getItemCurrentAbsoluteSize(0), true);
    }
    mRow.resized();
}

TernPropertyComponent::TernPropertyComponent(const TernProperty& property, int preferredHeight)
    : mProperty(property), mPreferredHeight(preferredHeight),
      mBar(std::make_unique<TernStretchableLayoutResizerBarWrapper>(*this))
{
    addAndMakeVisible(*mBar);
    setColour(kBackgroundColourId, mProperty.IsSingleLine() ? juce::Colour(kRowWhite)
                                                           : juce::Colour(kRowGrey).withAlpha(0.45f));
}

TernPropertyComponent::~TernPropertyComponent() = default;

void TernPropertyComponent::ClearValue() { SetValueText(std::wstring(), std::wstring()); }

void TernPropertyComponent::NotifyListeners()
{
    ternlisteners::TellWhileAlive(*this, mListeners,
                                  [this](TernPropListener& listener) { listener.PropertyChanged(this); });
}

void TernPropertyComponent::AddListener(TernPropListener* listener)
{
    if (listener)
        mListeners.addIfNotAlreadyThere(listener);
}

void TernPropertyComponent::RemoveListener(TernPropListener* listener) { mListeners.removeFirstMatchingValue(listener); }

void TernPropertyComponent::ApplyIfModified()
{
    // StoreValue comes first because listeners read the row's property copy. AcceptValue is left
    // to the listener: TernPropertyItemPanel commits a row only while IsModified is still true.
    if (!IsModified())
        return;
    StoreValue();
    NotifyListeners();
}

int TernPropertyComponent::GetRowHeight() const
{
    return IsLabelAbove() ? mPreferredHeight + kLabelAboveEditorHeight : mPreferredHeight;
}

TernPropertyPanel* TernPropertyComponent::FindPanel() const
{
    // The nearest enclosing row (this one), then its nearest enclosing panel.
    for (juce::Component* parent = getParentComponent(); parent; parent = parent->getParentComponent())
        if (auto* panel = dynamic_cast<TernPropertyPanel*>(parent))
            return panel;
    return nullptr;
}

int TernPropertyComponent::GetLabelWidth() const
{
    if (const TernPropertyPanel* panel = FindPanel())
        return static_cast<int>(panel->GetLabelWidth());
    return std::min(getWidth() / 3, 200);
}

int32_t TernPropertyComponent::GetFilterOperator() const
{
    const TernOperatorFilterComponent* combo = mHolder ? mHolder->GetOperatorCombo() : nullptr;
    return combo ? combo->GetOperator() : 0;
}

void TernPropertyComponent::SetFilterOperator(int32_t id)
{
    if (TernOperatorFilterComponent* combo = mHolder ? mHolder->GetOperatorCombo() : nullptr)
        combo->SetOperator(id, juce::sendNotificationAsync);
}

void TernPropertyComponent::SetEditorHolder(TernEditorHolder* holder)
{
    // Only the pointer is kept. The explicit resized is needed because the row's own bounds have
    // not changed, so nothing else would place the new holder.
    mHolder = holder;
    addAndMakeVisible(holder);
    resized();
}

void TernPropertyComponent::paint(juce::Graphics& g)
{
    const int label = GetLabelWidth();
    const int width = getWidth();
    const int height = getHeight();
    const int preferred = mPreferredHeight;
    const bool above = IsLabelAbove();
    g.setColour(findColour(kBackgroundColourId));
    if (above)
        g.fillRect(1, 1, width - 2, preferred - 2);
    else
        g.fillRect(1, 1, label - 1, height - 2);
    if (!above) {
        g.setColour(juce::Colour(kRowLineColour));
        g.drawLine(label - 0.6f, 0.0f, label - 0.6f, static_cast<float>(height));
        g.drawLine(0.0f, static_cast<float>(height), static_cast<float>(width), static_cast<float>(height));
    }
    const bool active = mProperty.IsEditable() && isEnabled();
    g.setColour(juce::Colours::black.withAlpha(active ? 1.0f : 0.5f));
    // The font grows with the row up to 13: a row 16 high gives 10.4, one of 20 or more gives 13.
    g.setFont(static_cast<float>(std::min(height, 20)) * 0.65f);
    const juce::String text(mProperty.GetLabel().c_str());
    if (above)
        g.drawFittedText(text, 2, 2, width - 4, preferred - 4, juce::Justification::centredLeft, 2, 0.0f);
    else
        g.drawFittedText(text, 3, 1, label - 5, height - 3, juce::Justification::centredLeft, 2, 0.0f);
}

void TernPropertyComponent::resized()
{
    const int label = GetLabelWidth();
    const int width = getWidth();
    const int height = getHeight();
    if (IsLabelAbove()) {
        mBar->setBounds(-kRowBarWidth, 1, kRowBarWidth, std::max(0, height - 3)); // out of sight
        // The editor takes what is left under the label: in a plain panel a row with preferred
        // height 25 is 91 high, so the holder gets 91 - 25 - 2 = 64.
        if (mHolder)
            mHolder->setBounds(1, mPreferredHeight, width - 2, height - mPreferredHeight - 2);
        return;
    }
    // With a label width of 160 the bar covers 155 to 163. The holder starts at 160 and was added
    // later, so it lies over the bar's last 3 pixels.
    mBar->setBounds(label - 5, 1, kRowBarWidth, height - 3);
    if (mHolder)
        mHolder->setBounds(label, 1, width - label - 1, height - 3);
}

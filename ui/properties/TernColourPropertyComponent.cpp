/*
 * Shows a colour property as a swatch and lets the user replace the colour through a selector in a
 * call-out box. A press on the swatch leads to ShowSelector, and the pick comes back to
 * ColourSelected, which closes the box, updates the swatch, stores the value and tells the
 * listeners. The swatch holds the row's shown value as 24 bits without alpha; StoreValue and
 * ShownValue both read it there.
 */
#include "TernColourPropertyComponent.h"

#include "TernEditorText.h"
#include "TernFilterOperators.h"

namespace {

// The stored value has no alpha, so full opacity is added: 0x336699 becomes 0xFF336699. Without it
// JUCE would take the colour as fully transparent.
juce::Colour SwatchColourOf(int32_t rgb) { return juce::Colour(0xFF000000u | (static_cast<juce::uint32>(rgb) & 0xFFFFFFu)); }

} // namespace

TernColourPropertyComponent::InternalWrapperComponent::ColourPropertyComponent::ColourPropertyComponent(
    InternalWrapperComponent& wrapper)
    : mWrapper(wrapper)
{
}

void TernColourPropertyComponent::InternalWrapperComponent::ColourPropertyComponent::SetColour(int32_t rgb)
{
    // Drops the top byte, which keeps GetValue within 0 to 0xFFFFFF: 0x7F102030 is held as
    // 0x102030.
    mRgb = rgb & 0xFFFFFF;
    repaint();
}

void TernColourPropertyComponent::InternalWrapperComponent::ColourPropertyComponent::paint(juce::Graphics& g)
{
    const juce::Colour colour = SwatchColourOf(mRgb);
    g.fillAll(juce::Colour(128, 128, 128));
    const juce::Rectangle<int> inner = getLocalBounds().reduced(2);
    // The colour is opaque, so laying it over the two checker tones gives the same colour twice
    // and the swatch looks plain.
    g.fillCheckerBoard(inner.toFloat(), 10.0f, 10.0f, juce::Colours::white.overlaidWith(colour),
                       juce::Colour(221, 221, 221).overlaidWith(colour));
    g.setColour(juce::Colours::white.overlaidWith(colour).contrasting(1.0f));
    g.setFont(juce::Font(getHeight() * 0.6f, juce::Font::bold));
    g.drawFittedText(colour.toDisplayString(false), 2, 1, getWidth() - 4, getHeight() - 1, juce::Justification::centred,
                     1);
}

void TernColourPropertyComponent::InternalWrapperComponent::ColourPropertyComponent::mouseDown(const juce::MouseEvent&)
{
    // A property that is not editable disables the swatch, and this check then keeps a press from
    // opening the selector.
    if (isEnabled())
        mWrapper.ShowSelector();
}

TernColourPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(TernColourPropertyComponent& row,
                                                                               bool filterMode)
    : mRow(row), mSwatch(*this)
{
    const TernProperty& property = row.GetProperty();
    mSwatch.SetColour(property.GetIntValue());
    mSwatch.setEnabled(property.IsEditable());
    addAndMakeVisible(mSwatch);
    if (filterMode)
        AddOperator(ternfilter::kDateBits, &mSwatch, nullptr);
}

// Without this, a box still open could report a pick to a destroyed wrapper.
TernColourPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { CloseBox(); }

void TernColourPropertyComponent::InternalWrapperComponent::ShowSelector()
{
    // Closes an earlier box first, so that at most one selector reports to this wrapper.
    CloseBox();
    auto selector = std::make_unique<TernColourSelector>();
    selector->SetCurrentColour(SwatchColourOf(mSwatch.GetValue()));
    selector->setSize(300, 400);
    selector->AddListener(this);
    // Taken before the move below hands the selector to the box. Both members are SafePointers, so
    // they become null when the box and its selector are deleted.
    mSelector = selector.get();
    mBox = &juce::CallOutBox::launchAsynchronously(std::move(selector), mSwatch.getScreenBounds(), nullptr);
}

void TernColourPropertyComponent::InternalWrapperComponent::CloseBox()
{
    // The box goes later: the selector must not reach this wrapper meanwhile.
    if (mSelector)
        mSelector->RemoveListener(this);
    mSelector = nullptr;
    if (mBox)
        mBox->dismiss();
    mBox = nullptr;
}

void TernColourPropertyComponent::InternalWrapperComponent::ColourSelected(uint32_t argb)
{
    CloseBox();
    // The order matters: StoreValue reads the swatch, so the swatch is set first, and the
    // listeners are told last, when the property is up to date.
    mSwatch.SetColour(static_cast<int32_t>(argb & 0xFFFFFFu));
    mRow.StoreValue();
    mRow.NotifyListeners();
}

void TernColourPropertyComponent::InternalWrapperComponent::SelectionCancelled() { CloseBox(); }

void TernColourPropertyComponent::InternalWrapperComponent::resized()
{
    mSwatch.setBounds(getLocalBounds());
    LayOutOperator();
}

TernColourPropertyComponent::TernColourPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

void TernColourPropertyComponent::StoreValue() { GetProperty().SetIntValue(GetWrapper().mSwatch.GetValue()); }

int32_t TernColourPropertyComponent::ShownValue() const { return GetWrapper().mSwatch.GetValue(); }

void TernColourPropertyComponent::ShowValue(const int32_t& value) { GetWrapper().mSwatch.SetColour(value); }

void TernColourPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    int32_t value = 0;
    // An empty text gives black. A text that cannot be read keeps the colour shown, and StoreValue
    // writes that one to the property.
    if (text.empty())
        GetWrapper().mSwatch.SetColour(0);
    else if (terneditor::ReadWholeInt(text, value))
        GetWrapper().mSwatch.SetColour(value);
    StoreValue();
    AcceptValue();
}

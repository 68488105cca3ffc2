/*
 * Holds one query parameter's value per object, as the text a query receives and, for several
 * types, a second text for display. SetValue loads a stored text, CreateEditor builds a JUCE
 * component showing it and registers the parameter as its listener, and the listener callback
 * writes each edit back. Several editors call that callback once themselves while being built, so
 * the value matches what is shown even if the user touches nothing. The editor belongs to the
 * caller but reports to the parameter, so the parameter must outlive it. Clone copies the value
 * without any editor.
 */
#include "TernQueryParameter.h"

#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "TernQueryColourSwatch.h"
#include "TernQueryNumbers.h"

#include <cstdio>
#include <utility>

using querynumbers::ReadDouble;
using querynumbers::ReadInt;

// ---------------------------------------------------------------- base

TernQueryParameter::TernQueryParameter(int32_t type, std::wstring name, bool flag)
    : mType(type), mName(std::move(name)), mFlag(flag)
{
}

TernQueryParameter::~TernQueryParameter() = default;

// The base class offers no editor and ignores values, so a type overrides only what it supports.
std::unique_ptr<juce::Component> TernQueryParameter::CreateEditor() { return nullptr; }
std::wstring TernQueryParameter::GetDisplayValue() const { return mEmptyText; }
std::wstring TernQueryParameter::GetValue() const { return mEmptyText; }
void TernQueryParameter::SetValue(const std::wstring& /*text*/) {}

// ---------------------------------------------------------------- string

TernQueryParameterString::TernQueryParameterString(std::wstring name, bool flag)
    : TernQueryParameter(kString, std::move(name), flag)
{
}

std::unique_ptr<juce::Component> TernQueryParameterString::CreateEditor()
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setPasswordCharacter(0);
    editor->setReturnKeyStartsNewLine(false);
    // Leaves Return and Escape unconsumed, so the window around the editor can act on them.
    editor->setEscapeAndReturnKeysConsumed(false);
    editor->setSelectAllWhenFocused(true);
    // False means no change message: the text comes from mValue, so there is nothing to report
    // back.
    editor->setText(juce::String(mValue.c_str()), false);
    editor->addListener(this);
    return editor;
}

std::unique_ptr<TernQueryParameter> TernQueryParameterString::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterString>(GetName(), GetFlag());
    copy->mValue = mValue;
    return copy;
}

void TernQueryParameterString::textEditorTextChanged(juce::TextEditor& editor)
{
    mValue = editor.getText().toWideCharPointer();
}

// ---------------------------------------------------------------- integer and double

void TernQueryParameterNumber::InternalSliderWrapper::resized()
{
    // Leaves 50 pixels for the buttons: a slider 200 wide gets a text box of 150. At 50 or less
    // the box gets width 0 rather than a negative one.
    const int width = getWidth() > 50 ? getWidth() - 50 : 0;
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, width, 24);
    // Runs after the style is set, as the base class lays out the text box with the new width.
    juce::Slider::resized();
}

TernQueryParameterNumber::TernQueryParameterNumber(int32_t type, std::wstring name, bool flag, double minimum,
                                                   double maximum, double step, int decimals)
    : TernQueryParameter(type, std::move(name), flag), mMinimum(minimum), mMaximum(maximum), mStep(step),
      mDecimals(decimals)
{
}

void TernQueryParameterNumber::CopyStateTo(TernQueryParameterNumber& copy) const
{
    // Both are copied because they can differ: SetValue keeps a text that is not a number but
    // leaves the earlier number in place.
    copy.mNumber = mNumber;
    copy.mValue = mValue;
}

std::unique_ptr<juce::Component> TernQueryParameterNumber::CreateEditor()
{
    auto slider = std::make_unique<InternalSliderWrapper>();
    slider->setSliderStyle(juce::Slider::IncDecButtons);
    // The range comes before the value, since the slider fits a value to the range in force. With
    // a range of 0 to 10, a stored 12 shows as 10.
    slider->setRange(mMinimum, mMaximum, mStep);
    slider->setValue(mNumber, juce::dontSendNotification);
    slider->addListener(this);
    // setValue sent no notification, so this call takes over the number as the slider adjusted it,
    // and its text with it.
    sliderValueChanged(slider.get());
    return slider;
}

void TernQueryParameterNumber::SetValue(const std::wstring& text)
{
    // Kept as it came, even when it is not a number. The slider then starts from the previous
    // number, and building the editor replaces the text.
    mValue = text;
    double number = 0;
    if (ReadDouble(text, number))
        mNumber = number;
}

void TernQueryParameterNumber::sliderValueChanged(juce::Slider* slider)
{
    mNumber = slider->getValue();
    // Six decimals for the integer type and two for the double: 5 becomes "5.000000" or "5.00".
    // SetValue reads either form back, as it parses a double.
    mValue = querynumbers::FixedText(mNumber, mDecimals);
}

TernQueryParameterInteger::TernQueryParameterInteger(std::wstring name, bool flag, double minimum, double maximum,
                                                     double step)
    : TernQueryParameterNumber(kInteger, std::move(name), flag, minimum, maximum, step, 6)
{
}

std::unique_ptr<TernQueryParameter> TernQueryParameterInteger::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterInteger>(GetName(), GetFlag(), mMinimum, mMaximum, mStep);
    CopyStateTo(*copy);
    return copy;
}

TernQueryParameterDouble::TernQueryParameterDouble(std::wstring name, bool flag, double minimum, double maximum,
                                                   double step)
    : TernQueryParameterNumber(kDouble, std::move(name), flag, minimum, maximum, step, 2)
{
}

std::unique_ptr<TernQueryParameter> TernQueryParameterDouble::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterDouble>(GetName(), GetFlag(), mMinimum, mMaximum, mStep);
    CopyStateTo(*copy);
    return copy;
}

// ---------------------------------------------------------------- choice

TernQueryParameterChoice::TernQueryParameterChoice(std::wstring name, bool flag)
    : TernQueryParameter(kChoice, std::move(name), flag)
{
}

// Adding an id a second time replaces its text.
void TernQueryParameterChoice::AddChoice(int32_t id, const std::wstring& text) { mChoices[id] = text; }

std::unique_ptr<juce::Component> TernQueryParameterChoice::CreateEditor()
{
    auto combo = std::make_unique<TernComboBox>();
    combo->SetSorted(true);
    combo->AddItem(" ", kBlankId);
    for (const auto& [id, text] : mChoices)
        combo->AddItem(juce::String(text.c_str()), id == 0 ? kZeroItemId : id);
    combo->AddListener(this);
    if (mSelectedId != kBlankId) {
        combo->SetSelectedId(mSelectedId, juce::dontSendNotification);
        ComboBoxChanged(combo.get());
    }
    return combo;
}

std::wstring TernQueryParameterChoice::GetDisplayValue() const
{
    // Looked up at each call, so the text follows choices added after the value was set. An id
    // that is not among them shows the empty text.
    auto it = mChoices.find(mSelectedId);
    return it == mChoices.end() ? mEmptyText : it->second;
}

void TernQueryParameterChoice::SetValue(const std::wstring& text)
{
    int32_t id = 0;
    // A text that is not an integer leaves the earlier choice untouched. The id is not checked
    // against the choices, so a value may be set before they are added.
    if (!ReadInt(text, id))
        return;
    mSelectedId = id;
    mValue = text;
}

std::unique_ptr<TernQueryParameter> TernQueryParameterChoice::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterChoice>(GetName(), GetFlag());
    // The choices go along because the copy looks its display text up in them.
    copy->mChoices = mChoices;
    copy->mSelectedId = mSelectedId;
    copy->mValue = mValue;
    return copy;
}

void TernQueryParameterChoice::ComboBoxChanged(TernComboBox* comboBox)
{
    const int32_t id = comboBox->GetSelectedId();
    mSelectedId = id == kZeroItemId ? 0 : id;
    mValue = querynumbers::IntText(mSelectedId);
}

// ---------------------------------------------------------------- date

TernQueryParameterDate::TernQueryParameterDate(std::wstring name, bool flag)
    : TernQueryParameter(kDate, std::move(name), flag)
{
}

std::unique_ptr<juce::Component> TernQueryParameterDate::CreateEditor()
{
    auto field = std::make_unique<OvJuceDateComponent>();
    field->setColour(juce::Label::outlineColourId, juce::Colours::white);
    field->setWantsKeyboardFocus(true);
    field->AddListener(this);
    // Without a value the editor starts at the current time, stored through SetValue so that the
    // display text is filled too.
    if (mValue.empty())
        SetValue(querynumbers::IntText(UtcSecondsNow()));
    int64_t seconds = 0;
    if (querynumbers::ReadInt64(mValue, seconds)) {
        // The value is in seconds and juce::Time counts milliseconds: 86400 becomes 86400000, one
        // day after the epoch. The cast comes first, so the product is computed in 64 bits.
        field->SetDate(juce::Time(static_cast<juce::int64>(seconds) * 1000));
        // Rewrites the value from the calendar day shown, so a time of day in the stored seconds
        // is not carried over.
        DateChanged(field.get());
    } else {
        field->SetDate(juce::Time(0));
    }
    return field;
}

void TernQueryParameterDate::SetValue(const std::wstring& text)
{
    mValue = text;
    int64_t seconds = 0;
    // A text that is not a number is kept as the value, while the display text stays as it was.
    if (querynumbers::ReadInt64(text, seconds))
        mDisplay = FormatTime(static_cast<time_t>(seconds), L"%d/%m/%Y");
}

std::unique_ptr<TernQueryParameter> TernQueryParameterDate::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterDate>(GetName(), GetFlag());
    copy->mValue = mValue;
    copy->mDisplay = mDisplay;
    return copy;
}

void TernQueryParameterDate::DateChanged(OvJuceDateComponent* component)
{
    const juce::Time date = component->GetDate();
    char text[32];
    // JUCE counts months from 0, hence the + 1: 5 March 2024 gives "05/03/2024". The same text is
    // shown and then parsed for the value, so the two name the same day.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.getDayOfMonth(), date.getMonth() + 1, date.getYear());
    mDisplay = juce::String(text).toWideCharPointer();
    mValue = querynumbers::IntText(static_cast<int64_t>(ParseDate(text, false)));
}

// ---------------------------------------------------------------- bool

TernQueryParameterBool::TernQueryParameterBool(std::wstring name, bool flag)
    : TernQueryParameter(kBool, std::move(name), flag), mValue(L"0"), mDisplay(Translate(L"no"))
{
}

std::unique_ptr<juce::Component> TernQueryParameterBool::CreateEditor()
{
    auto button = std::make_unique<juce::ToggleButton>(juce::String());
    int32_t number = 0;
    // Anything that does not read as a non-zero integer shows as off.
    button->setToggleState(ReadInt(mValue, number) && number != 0, juce::dontSendNotification);
    button->addListener(this);
    buttonClicked(button.get());
    return button;
}

void TernQueryParameterBool::SetValue(const std::wstring& text)
{
    int32_t number = 0;
    const bool on = ReadInt(text, number) && number != 0;
    // Reduces any text to "1" or "0": "7" gives "1", while "abc" and an empty text give "0". Value
    // and display change together.
    mValue = on ? L"1" : L"0";
    mDisplay = Translate(on ? L"yes" : L"no");
}

std::unique_ptr<TernQueryParameter> TernQueryParameterBool::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterBool>(GetName(), GetFlag());
    copy->mValue = mValue;
    copy->mDisplay = mDisplay;
    return copy;
}

void TernQueryParameterBool::buttonClicked(juce::Button* button)
{
    const bool on = button->getToggleState();
    mValue = on ? L"1" : L"0";
    mDisplay = Translate(on ? L"yes" : L"no");
}

// ---------------------------------------------------------------- colour

namespace {

std::wstring HexColour(int64_t rgb)
{
    char text[8];
    // The mask keeps 24 bits, so six digits and the terminator fit the buffer: 255 gives "0000FF",
    // and -1 gives "FFFFFF".
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return juce::String(text).toWideCharPointer();
}

} // namespace

TernQueryParameterColour::TernQueryParameterColour(std::wstring name, bool flag)
    : TernQueryParameter(kColour, std::move(name), flag)
{
}

std::unique_ptr<juce::Component> TernQueryParameterColour::CreateEditor()
{
    int32_t rgb = 0;
    if (!ReadInt(mValue, rgb))
        rgb = 0;
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 16744448 (FF8000) splits into
    // 255, 128 and 0.
    const auto colour = juce::Colour(static_cast<juce::uint8>((rgb >> 16) & 0xFF),
                                     static_cast<juce::uint8>((rgb >> 8) & 0xFF), static_cast<juce::uint8>(rgb & 0xFF));
    auto swatch = std::make_unique<ColourPropertyComponent>(*this, colour);
    // Brings value and display in line with the swatch; a value that could not be read becomes
    // "0", shown as "000000".
    SetColour(rgb);
    return swatch;
}

void TernQueryParameterColour::SetValue(const std::wstring& text)
{
    mValue = text;
    int32_t rgb = 0;
    // The display text changes only for a readable number, while the value above keeps the text
    // either way.
    if (ReadInt(text, rgb))
        mDisplay = HexColour(rgb);
}

std::unique_ptr<TernQueryParameter> TernQueryParameterColour::Clone() const
{
    auto copy = std::make_unique<TernQueryParameterColour>(GetName(), GetFlag());
    copy->mValue = mValue;
    copy->mDisplay = mDisplay;
    return copy;
}

void TernQueryParameterColour::SetColour(int64_t rgb)
{
    // The value is decimal and the display hexadecimal: 65280 is stored as "65280" and shown as
    // "00FF00". Bits above the lowest 24 go into the value but not into the display.
    mValue = querynumbers::IntText(rgb);
    mDisplay = HexColour(rgb);
}

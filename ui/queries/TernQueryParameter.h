// The editors of a stored query's parameters. Each keeps the parameter's name, a flag
// (set for parameters declared with the "V?" marker; only stored and copied) and its
// value as text, makes the widget that edits the value in the "Query parameters"
// dialog, and gives the value text sent to the server. Numbers are written and read in
// the "C" locale. The editors never talk to the server. Message thread only.
//
// Values as GetValue gives them:
//   String   the text typed
//   Integer  the number with six decimals (42 -> "42.000000"), or a text given to SetValue
//   Double   the number with two decimals ("1.50"), or a text given to SetValue
//   Choice   the selected choice id; -2147483648 is the blank entry
//   Date     seconds since 1970-01-01 UTC of local midnight of the chosen day
//   Bool     "1" or "0"
//   Colour   the 0xRRGGBB value in decimal
// Until a widget changes it, the value is the text SetValue last gave (normalised by the
// bool editor, taken by the choice editor only when it reads as an integer).
//
// Widgets are made anew by each CreateEditor call from the editor's current state and
// belong to the caller; the editor listens to every widget it made, so they must go
// before it does.
#pragma once

#include "OvJuceDateComponent.h"
#include "TernComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TernQueryParameter {
public:
    enum Type : int32_t { kString = 1, kInteger = 2, kChoice = 3, kDate = 4, kBool = 5, kColour = 6, kDouble = 7 };

    TernQueryParameter(int32_t type, std::wstring name, bool flag);
    virtual ~TernQueryParameter();
    TernQueryParameter(const TernQueryParameter&) = delete;
    TernQueryParameter& operator=(const TernQueryParameter&) = delete;

    // A new widget editing the value, owned by the caller; none from the base.
    virtual std::unique_ptr<juce::Component> CreateEditor();
    virtual std::wstring GetDisplayValue() const;
    virtual std::wstring GetValue() const;
    virtual void SetValue(const std::wstring& text);
    // A new editor of the same class and state, without widgets.
    virtual std::unique_ptr<TernQueryParameter> Clone() const = 0;

    int32_t GetType() const { return mType; }
    const std::wstring& GetName() const { return mName; }
    bool GetFlag() const { return mFlag; }

protected:
    const std::wstring mEmptyText;

private:
    int32_t mType;
    std::wstring mName;
    bool mFlag;
};

class TernQueryParameterString : public TernQueryParameter, public juce::TextEditor::Listener {
public:
    TernQueryParameterString(std::wstring name, bool flag);

    // A text editor whose Return and Escape reach the dialog; all text selected on focus.
    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override { return mValue; }
    std::wstring GetValue() const override { return mValue; }
    void SetValue(const std::wstring& text) override { mValue = text; }
    std::unique_ptr<TernQueryParameter> Clone() const override;

    void textEditorTextChanged(juce::TextEditor& editor) override;

private:
    std::wstring mValue;
};

// Integer (six decimals) and double (two decimals) editors: a slider with increment and
// decrement buttons over (minimum, maximum) in steps of `step`.
class TernQueryParameterNumber : public TernQueryParameter, public juce::Slider::Listener {
public:
    // The slider, with its editable text box on the left (the slider's width less 50).
    class InternalSliderWrapper : public juce::Slider {
    public:
        void resized() override;
    };

    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override { return mValue; }
    std::wstring GetValue() const override { return mValue; }
    // The number follows when the text reads as a decimal number.
    void SetValue(const std::wstring& text) override;

    void sliderValueChanged(juce::Slider* slider) override;

protected:
    TernQueryParameterNumber(int32_t type, std::wstring name, bool flag, double minimum, double maximum,
                             double step, int decimals);
    void CopyStateTo(TernQueryParameterNumber& copy) const;
    double mMinimum, mMaximum, mStep;

private:
    int mDecimals;
    double mNumber = 0;
    std::wstring mValue;
};

class TernQueryParameterInteger : public TernQueryParameterNumber {
public:
    TernQueryParameterInteger(std::wstring name, bool flag, double minimum, double maximum, double step);
    std::unique_ptr<TernQueryParameter> Clone() const override;
};

class TernQueryParameterDouble : public TernQueryParameterNumber {
public:
    TernQueryParameterDouble(std::wstring name, bool flag, double minimum, double maximum, double step);
    std::unique_ptr<TernQueryParameter> Clone() const override;
};

class TernQueryParameterChoice : public TernQueryParameter, public TernComboBox::Listener {
public:
    // The item id of the blank entry, and the one under which choice 0 is listed (the
    // combo box takes no item of id 0).
    static constexpr int32_t kBlankId = INT32_MIN;
    static constexpr int32_t kZeroItemId = INT32_MAX;

    TernQueryParameterChoice(std::wstring name, bool flag);

    // Adds a choice, or renames the choice with that id.
    void AddChoice(int32_t id, const std::wstring& text);
    const std::map<int32_t, std::wstring>& GetChoices() const { return mChoices; }
    int32_t GetSelectedId() const { return mSelectedId; }

    // A sorted combo box: the blank entry " ", then the choices.
    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override;
    std::wstring GetValue() const override { return mValue; }
    // Taken only when the text reads as an integer.
    void SetValue(const std::wstring& text) override;
    std::unique_ptr<TernQueryParameter> Clone() const override;

    void ComboBoxChanged(TernComboBox* comboBox) override;

private:
    std::map<int32_t, std::wstring> mChoices;
    int32_t mSelectedId = 0;
    std::wstring mValue = L"0";
};

class TernQueryParameterDate : public TernQueryParameter, public OvJuceDateComponent::Listener {
public:
    TernQueryParameterDate(std::wstring name, bool flag);

    // A date field; an empty value becomes today first.
    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override { return mDisplay; }
    std::wstring GetValue() const override { return mValue; }
    // Seconds that read as an integer show as "dd/mm/yyyy" in local time.
    void SetValue(const std::wstring& text) override;
    std::unique_ptr<TernQueryParameter> Clone() const override;

    void DateChanged(OvJuceDateComponent* component) override;

private:
    std::wstring mValue;
    std::wstring mDisplay;
};

class TernQueryParameterBool : public TernQueryParameter, public juce::Button::Listener {
public:
    TernQueryParameterBool(std::wstring name, bool flag);

    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override { return mDisplay; }
    std::wstring GetValue() const override { return mValue; }
    // A non-zero integer gives "1" and "yes", anything else "0" and "no".
    void SetValue(const std::wstring& text) override;
    std::unique_ptr<TernQueryParameter> Clone() const override;

    void buttonClicked(juce::Button* button) override;

private:
    std::wstring mValue;
    std::wstring mDisplay;
};

class TernQueryParameterColour : public TernQueryParameter {
public:
    class ColourPropertyComponent;

    TernQueryParameterColour(std::wstring name, bool flag);

    // A colour swatch; a press opens a colour selector in a call-out box.
    std::unique_ptr<juce::Component> CreateEditor() override;
    std::wstring GetDisplayValue() const override { return mDisplay; }
    std::wstring GetValue() const override { return mValue; }
    // An integer shows as six upper-case hexadecimal digits of its low 24 bits.
    void SetValue(const std::wstring& text) override;
    std::unique_ptr<TernQueryParameter> Clone() const override;

    // Value = rgb in decimal; display = its low 24 bits in hexadecimal (16711680 -> FF0000).
    void SetColour(int64_t rgb);

private:
    std::wstring mValue;
    std::wstring mDisplay;
};

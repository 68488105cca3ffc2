// The content of the annotation palette: who made the selected annotation and when, its
// note text, line width, text size and the line, background and text colours. With
// nothing selected (mode 0) the same controls show and edit the annotation defaults,
// saved at once; every other edit goes to the listeners (the panel applies it to the
// shapes). Modes: 0 nothing selected, 1 one text note, 2 one sketch, 3 several shapes,
// 4 one shape the user may not change; 3 and 4 disable every editing control.
// Colours travel as JUCE colours (ARGB). Main thread only.
#pragma once

#include "OvPostInit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class OvAnnotDefaultValues;
class OvAnnotShape;

class OvAnnotMainComp : public juce::Component,
                        public juce::Button::Listener,
                        public juce::TextEditor::Listener,
                        public juce::Slider::Listener,
                        public OvPostInit {
public:
    enum Mode : int { kDefaults = 0, kOneNote = 1, kOneSketch = 2, kSeveral = 3, kLocked = 4 };

    class OvAnnotMainCompListener {
    public:
        virtual ~OvAnnotMainCompListener() = default;
        virtual void TextChanged(const std::wstring& text) = 0;
        virtual void LineColourChanged(juce::Colour colour) = 0;
        virtual void BackgroundColourChanged(juce::Colour colour) = 0;
        virtual void TextColourChanged(juce::Colour colour) = 0;
        virtual void LineWidthChanged(double width) = 0;
        virtual void TextSizeChanged(double size) = 0;
    };

    // Over the process's defaults unless `defaults` is given (kept by the caller). Loads
    // them into the controls now when start-up is done, else at PostInit.
    explicit OvAnnotMainComp(OvAnnotDefaultValues* defaults = nullptr);
    ~OvAnnotMainComp() override;

    // Appends `listener` unless it is there already (or null).
    void AddListener(OvAnnotMainCompListener* listener);
    void RemoveListener(OvAnnotMainCompListener* listener);

    // Shows `shapes` (copied; not owned) and sets the mode; with one note the user may
    // change and `focusEditor`, the note editor takes the keyboard focus.
    void ShowShapes(const std::vector<OvAnnotShape*>& shapes, bool focusEditor);
    void SetMode(int mode);
    // The creator and date labels for the shapes shown.
    void RefreshLabels();

    int GetMode() const { return mMode; }
    bool IsEditingDefaults() const { return mEditingDefaults; }
    juce::Colour GetLineColour() const { return mLineColour; }
    juce::Colour GetBackgroundColour() const { return mBackgroundColour; }
    juce::Colour GetTextColour() const { return mTextColour; }
    juce::TextEditor& GetEditor() { return mEditor; }
    juce::Slider& GetLineWidthSlider() { return mLineWidth; }
    juce::Slider& GetTextSizeSlider() { return mTextSize; }
    juce::Button& GetLineColourButton() { return mLineButton; }
    juce::Button& GetBackgroundColourButton() { return mBackgroundButton; }
    juce::Button& GetTextColourButton() { return mTextButton; }
    const juce::Label& GetCreatorLabel() const { return mCreator; }
    const juce::Label& GetCreatedLabel() const { return mCreated; }
    const juce::Label& GetModifiedLabel() const { return mModified; }

    // The defaults into the swatches, the stored colours and the sliders (no notification).
    void PostInit() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void sliderValueChanged(juce::Slider* slider) override;

    // "%d/%m/%Y at %H:%M" of `seconds` since 1970 in local time.
    static std::string FormatTime(int64_t seconds);

private:
    void LoadDefaults();
    void ShowColour(juce::Label& swatch, juce::Colour& stored, juce::Colour colour);
    // Runs the colour dialog on `current`; true and the colour when the user confirmed.
    bool AskColour(juce::Colour current, juce::Colour& chosen) const;
    template <class Call>
    void Tell(Call call);

    OvAnnotDefaultValues& mDefaults;
    juce::Label mCreator, mCreated, mModified;
    juce::TextEditor mEditor;
    juce::Label mLineWidthCaption, mLineColourCaption, mBackgroundCaption, mTextSizeCaption, mTextColourCaption;
    juce::Slider mLineWidth, mTextSize;
    juce::Label mLineSwatch, mBackgroundSwatch, mTextSwatch;
    juce::TextButton mLineButton, mBackgroundButton, mTextButton;
    juce::Colour mLineColour, mBackgroundColour, mTextColour;
    int mMode = kDefaults;
    bool mEditingDefaults = true;
    std::vector<OvAnnotMainCompListener*> mListeners;
    std::vector<OvAnnotShape*> mShapes;
};

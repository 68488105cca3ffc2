/*
 * Builds the palette's controls, fills them from the defaults or from the shapes shown, and passes
 * the user's edits on to the listeners. ShowShapes fills the controls and picks the mode; SetMode
 * then decides which controls are enabled and whether edits also go into the defaults. Filling is
 * done without notifications, so that shown values do not come back as edits. The shapes are held
 * as plain pointers and must stay alive until ShowShapes is given others.
 */
#include "OvAnnotMainComp.h"

#include "OvAnnotDefaultValues.h"
#include "OvAnnotOwnership.h"
#include "OvColourSelectorDialog.h"
#include "OvMessageBoxes.h"
#include "OvOverlayText.h"
#include "TernListenerLists.h"
#include "annotations/OvAnnotTextShape.h"

#include <algorithm>
#include <ctime>

namespace {

juce::String Wide(const std::wstring& text) { return juce::String(text.c_str()); }

void SetUpSlider(juce::Slider& slider, const char* name, double maximum)
{
    slider.setName(name);
    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setRange(0, maximum, 1);
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 20);
    slider.setTextBoxIsEditable(true);
    // Dark value text, as the captions: the look's light text would vanish on the light panel.
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
}

} // namespace

// The defaults are kept by reference, so an object passed in must outlive this component.
OvAnnotMainComp::OvAnnotMainComp(OvAnnotDefaultValues* defaults)
    : mDefaults(defaults ? *defaults : OvAnnotDefaultValues::Instance())
{
    struct Caption {
        juce::Label& label;
        const char* name;
        const wchar_t* text;
    };
    for (const Caption& c : {Caption{mCreator, "CreatedBy", L"Created by"}, Caption{mCreated, "CreatedOn", L"Creation"},
                             Caption{mModified, "ModifiedOn", L"Modification"},
                             Caption{mLineWidthCaption, "LineWidth", L"Line width"},
                             Caption{mLineColourCaption, "Colour", L"Line color"},
                             Caption{mBackgroundCaption, "Background", L"Background color"},
                             Caption{mTextSizeCaption, "Text size", L"Text size"},
                             Caption{mTextColourCaption, "Foreground", L"Text color"}}) {
        c.label.setName(c.name);
        c.label.setText(OverlayText(c.text), juce::dontSendNotification);
        c.label.setJustificationType(juce::Justification::centredLeft);
        c.label.setBorderSize(juce::BorderSize<int>(0));
        // Dark text on the panel's light background.
        c.label.setColour(juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible(c.label);
    }
    mEditor.setMultiLine(true, true);
    mEditor.setReturnKeyStartsNewLine(true);
    // Read-only here, while the other controls start enabled as JUCE components do; together that
    // matches the initial kDefaults mode without a call to SetMode.
    mEditor.setReadOnly(true);
    mEditor.addListener(this);
    addAndMakeVisible(mEditor);

    SetUpSlider(mLineWidth, "width", 100);
    SetUpSlider(mTextSize, "text size", 1000);
    for (juce::Slider* s : {&mLineWidth, &mTextSize}) {
        s->addListener(this);
        addAndMakeVisible(*s);
    }
    for (juce::Label* swatch : {&mLineSwatch, &mBackgroundSwatch, &mTextSwatch})
        addAndMakeVisible(*swatch);
    for (juce::TextButton* b : {&mLineButton, &mBackgroundButton, &mTextButton}) {
        b->setButtonText("...");
        b->setName("...");
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    // No shape is shown yet, so this turns the first three captions into their empty form, such as
    // "Created by:".
    RefreshLabels();
    // Must come last, as it may load the defaults at once. The sliders need their ranges by then:
    // under JUCE's initial range of 0 to 10, a text size of 12 would be cut to 10.
    PostInitAfterStartup();
}

OvAnnotMainComp::~OvAnnotMainComp()
{
    mEditor.removeListener(this);
    mLineWidth.removeListener(this);
    mTextSize.removeListener(this);
    for (juce::TextButton* b : {&mLineButton, &mBackgroundButton, &mTextButton})
        b->removeListener(this);
}

void OvAnnotMainComp::AddListener(OvAnnotMainCompListener* listener) { ternlisteners::AddOnce(mListeners, listener); }

void OvAnnotMainComp::RemoveListener(OvAnnotMainCompListener* listener) { ternlisteners::Remove(mListeners, listener); }

template <class Call>
void OvAnnotMainComp::Tell(Call call)
{
    // Walks a copy, so a listener may add or remove listeners during its call. The last one added
    // is told first. One removed during the round is still called from the copy and must therefore
    // still exist.
    const std::vector<OvAnnotMainCompListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        call(**it);
}

void OvAnnotMainComp::PostInit() { LoadDefaults(); }

// Keeps the swatch and the stored colour in step; the stored one is what the colour dialog starts
// from and what the getters return.
void OvAnnotMainComp::ShowColour(juce::Label& swatch, juce::Colour& stored, juce::Colour colour)
{
    stored = colour;
    swatch.setColour(juce::Label::backgroundColourId, colour);
    swatch.repaint();
}

void OvAnnotMainComp::LoadDefaults()
{
    ShowColour(mLineSwatch, mLineColour, juce::Colour(mDefaults.GetLineColourWord()));
    ShowColour(mBackgroundSwatch, mBackgroundColour, juce::Colour(mDefaults.GetBackgroundColourWord()));
    ShowColour(mTextSwatch, mTextColour, juce::Colour(mDefaults.GetTextColourWord()));
    // With a notification, sliderValueChanged would save the value straight back into the defaults
    // it came from.
    mLineWidth.setValue(mDefaults.GetLineWidth(), juce::dontSendNotification);
    mTextSize.setValue(mDefaults.GetTextSize(), juce::dontSendNotification);
}

void OvAnnotMainComp::ShowShapes(const std::vector<OvAnnotShape*>& shapes, bool focusEditor)
{
    mShapes = shapes;
    if (mShapes.empty()) {
        // Also reloads the defaults, replacing the values of the shape shown before.
        SetMode(kDefaults);
    } else if (mShapes.size() == 1) {
        OvAnnotShape& shape = *mShapes.front();
        // Line colour and width are common to notes and sketches, so they are filled before the
        // kind is looked at. ToWord gives the ARGB form JUCE takes: components 1, 0, 0 with alpha
        // 1 become 0xFFFF0000.
        ShowColour(mLineSwatch, mLineColour, juce::Colour(OvAnnotDefaultValues::ToWord(shape.GetLineColour())));
        mLineWidth.setValue(shape.GetLineWidth(), juce::dontSendNotification);
        if (shape.GetKind() == OvAnnotShape::kTextNote) {
            auto& note = static_cast<OvAnnotTextShape&>(shape);
            SetMode(kOneNote);
            // The false suppresses the change callback; otherwise showing a note would report its
            // own text as an edit.
            mEditor.setText(Wide(note.GetText()), false);
            mTextSize.setValue(note.GetFontSize(), juce::dontSendNotification);
            ShowColour(mBackgroundSwatch, mBackgroundColour,
                       juce::Colour(OvAnnotDefaultValues::ToWord(note.GetBackgroundColour())));
            ShowColour(mTextSwatch, mTextColour, juce::Colour(OvAnnotDefaultValues::ToWord(note.GetTextColour())));
        } else {
            SetMode(kOneSketch);
        }
        // Comes after the filling, so a locked note still shows its text and values: kLocked
        // disables the controls without clearing the editor. It also keeps the focus away from a
        // note that cannot be edited.
        if (!CanUserModify(shape))
            SetMode(kLocked);
        else if (focusEditor && mMode == kOneNote)
            mEditor.grabKeyboardFocus();
    } else {
        SetMode(kSeveral);
    }
    RefreshLabels();
}

void OvAnnotMainComp::SetMode(int mode)
{
    mMode = mode;
    // Relies on the order of the Mode values: 0 to 2 are editable, 3 and 4 are not. A sketch (2)
    // gets line width and colour only, a note (1) gets the text controls as well.
    const bool note = mode == kOneNote, editable = mode <= kOneSketch;
    mEditor.setReadOnly(!note);
    if (mode == kDefaults || mode == kOneSketch)
        mEditor.setText({}, false);
    mLineWidth.setEnabled(editable);
    mLineButton.setEnabled(editable);
    mTextSize.setEnabled(mode == kDefaults || note);
    mBackgroundButton.setEnabled(mode == kDefaults || note);
    mTextButton.setEnabled(mode == kDefaults || note);
    // The flag changes in the editable modes only; kSeveral and kLocked leave it as it was.
    if (mode == kDefaults) {
        mEditingDefaults = true;
        LoadDefaults();
    } else if (editable) {
        mEditingDefaults = false;
    }
}

std::string OvAnnotMainComp::FormatTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[64] = {};
    // Zero seconds gives "01/01/1970 at 00:00" in a UTC time zone. A time that cannot be converted
    // or formatted gives an empty string.
    if (localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof text, "%d/%m/%Y at %H:%M", &local) == 0)
        return {};
    return text;
}

// Reads the shape anew, so call it again after the shape's modification time has changed. With no
// shape or several, just the captions remain.
void OvAnnotMainComp::RefreshLabels()
{
    const juce::String creator = OverlayText(L"Created by"), created = OverlayText(L"Creation"),
                       modified = OverlayText(L"Modification");
    if (mShapes.size() == 1) {
        const OvAnnotShape& shape = *mShapes.front();
        mCreator.setText(creator + ": " + Wide(shape.GetCreatedBy()), juce::dontSendNotification);
        mCreated.setText(created + ": " + FormatTime(shape.GetCreated()), juce::dontSendNotification);
        mModified.setText(modified + ": " + FormatTime(shape.GetModified()), juce::dontSendNotification);
    } else {
        mCreator.setText(creator + ":", juce::dontSendNotification);
        mCreated.setText(created + ":", juce::dontSendNotification);
        mModified.setText(modified + ":", juce::dontSendNotification);
    }
}

void OvAnnotMainComp::resized()
{
    const int w = getWidth(), h = getHeight();
    mCreator.setBounds(10, 10, w - 20, 15);
    mCreated.setBounds(10, 25, w - 20, 15);
    mModified.setBounds(10, 40, w - 20, 15);
    // Takes the height left between the labels and the two bottom rows: at h = 300 it is 130 high
    // and ends at 190, 10 above the captions at 200. Below 170 it is held at zero instead of going
    // negative.
    mEditor.setBounds(10, 60, w - 20, std::max(0, h - 170));
    mLineWidthCaption.setBounds(10, h - 100, 120, 15);
    mLineWidth.setBounds(10, h - 80, 100, 20);
    mLineColourCaption.setBounds(140, h - 100, 120, 15);
    mLineSwatch.setBounds(140, h - 80, 20, 20);
    mLineButton.setBounds(165, h - 80, 50, 20);
    mBackgroundCaption.setBounds(270, h - 100, 120, 15);
    mBackgroundSwatch.setBounds(270, h - 80, 20, 20);
    mBackgroundButton.setBounds(295, h - 80, 50, 20);
    mTextSizeCaption.setBounds(10, h - 50, 120, 15);
    mTextSize.setBounds(10, h - 30, 100, 20);
    mTextColourCaption.setBounds(140, h - 50, 120, 15);
    mTextSwatch.setBounds(140, h - 30, 20, 20);
    mTextButton.setBounds(165, h - 30, 50, 20);
}

bool OvAnnotMainComp::AskColour(juce::Colour current, juce::Colour& chosen) const
{
    OvColourSelectorDialog dialog(current);
    // Returns once the dialog is closed; unless it was accepted, `chosen` stays as it was.
    if (RunModalDialog(dialog, Translate(L"Select color"), false) != OvColourSelectorDialog::kAccepted)
        return false;
    chosen = dialog.GetColour();
    return true;
}

void OvAnnotMainComp::buttonClicked(juce::Button* button)
{
    juce::Colour chosen;
    if (button == &mLineButton) {
        if (!AskColour(mLineColour, chosen))
            return;
        // Stored before the listeners are told, so a listener calling GetLineColour gets the new
        // colour. The other two buttons follow the same order.
        ShowColour(mLineSwatch, mLineColour, chosen);
        Tell([&](OvAnnotMainCompListener& l) { l.LineColourChanged(chosen); });
        // Saving to the defaults comes on top of telling the listeners, not instead of it. The
        // word form also sets the components: red byte 128 becomes 128 / 255, about 0.502.
        if (mEditingDefaults)
            mDefaults.SetLineColour(chosen.getARGB(), true);
    } else if (button == &mBackgroundButton) {
        if (!AskColour(mBackgroundColour, chosen))
            return;
        ShowColour(mBackgroundSwatch, mBackgroundColour, chosen);
        Tell([&](OvAnnotMainCompListener& l) { l.BackgroundColourChanged(chosen); });
        if (mEditingDefaults)
            mDefaults.SetBackgroundColour(chosen.getARGB(), true);
    } else if (button == &mTextButton) {
        if (!AskColour(mTextColour, chosen))
            return;
        ShowColour(mTextSwatch, mTextColour, chosen);
        Tell([&](OvAnnotMainCompListener& l) { l.TextColourChanged(chosen); });
        if (mEditingDefaults)
            mDefaults.SetTextColour(chosen.getARGB(), true);
    }
}

void OvAnnotMainComp::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mEditor)
        return;
    // Copied within this statement, because the pointer belongs to the temporary string and ends
    // with it.
    const std::wstring text = mEditor.getText().toWideCharPointer();
    Tell([&](OvAnnotMainCompListener& l) { l.TextChanged(text); });
}

void OvAnnotMainComp::sliderValueChanged(juce::Slider* slider)
{
    const double value = slider->getValue();
    if (slider == &mLineWidth) {
        Tell([&](OvAnnotMainCompListener& l) { l.LineWidthChanged(value); });
        // Saved on each change of value, so stepping the default width from 1 to 3 saves it twice.
        if (mEditingDefaults)
            mDefaults.SetLineWidth(value, true);
    } else if (slider == &mTextSize) {
        Tell([&](OvAnnotMainCompListener& l) { l.TextSizeChanged(value); });
        if (mEditingDefaults)
            mDefaults.SetTextSize(value, true);
    }
}

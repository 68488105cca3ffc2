// One text cell of a calendar: a line of bold text (0.7 of the cell's height) centred
// on a background colour, with an optional 1-pixel frame in the text colour at alpha
// 0.4. A day cell also carries its date and a description. Listeners (not owned, each
// at most once) hear of the mouse over the cell. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ColouredTextComponent;

class ColouredTextComponentListener {
public:
    virtual ~ColouredTextComponentListener() = default;
    virtual void CellMouseEnter(ColouredTextComponent* cell, const juce::MouseEvent& e) = 0;
    virtual void CellMouseExit(ColouredTextComponent* cell, const juce::MouseEvent& e) = 0;
    virtual void CellMouseDown(ColouredTextComponent* cell, const juce::MouseEvent& e) = 0;
    virtual void CellMouseWheelMove(ColouredTextComponent* cell, const juce::MouseEvent& e,
                                    const juce::MouseWheelDetails& wheel) = 0;
    virtual void CellMouseDoubleClick(ColouredTextComponent* cell, const juce::MouseEvent& e) = 0;
};

class ColouredTextComponent : public juce::Component {
public:
    explicit ColouredTextComponent(const juce::String& name, const juce::String& text = {});

    void SetText(const juce::String& text);
    const juce::String& GetText() const { return mText; }
    // Also makes the frame colour: the text colour at alpha 0.4.
    void SetTextColour(juce::Colour colour);
    juce::Colour GetTextColour() const { return mTextColour; }
    void SetBackgroundColour(juce::Colour colour);
    juce::Colour GetBackgroundColour() const { return mBackgroundColour; }
    void ShowFrame(bool shown);
    bool IsFrameShown() const { return mFrameShown; }
    const juce::Font& GetFont() const { return mFont; }

    void SetDate(juce::Time date) { mDate = date; }
    juce::Time GetDate() const { return mDate; }
    void SetDescription(const juce::String& description) { mDescription = description; }
    const juce::String& GetDescription() const { return mDescription; }

    void AddListener(ColouredTextComponentListener* listener);
    void RemoveListener(ColouredTextComponentListener* listener);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    // Calls `call` on every listener, from the last added to the first, while the cell lives.
    template <class Call>
    void Tell(Call call);

    juce::String mText;
    juce::Colour mTextColour{0xFF000000};
    juce::Colour mBackgroundColour{0x00FFFFFF};
    juce::Colour mFrameColour;
    bool mFrameShown = false;
    juce::Font mFont;
    juce::Time mDate;
    juce::String mDescription;
    juce::Array<ColouredTextComponentListener*> mListeners;
};

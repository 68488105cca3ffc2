// The annotation palette's panel: holds the shapes being edited (the layers own them) and
// applies the content's edits to them; each changed shape is touched (its modified time),
// redrawn through the front document's annotation service, the document marked modified
// and the content's labels refreshed. One panel at most is open (GetInstance). The tools,
// trackers and the document services hand it the selection. Main thread only.
#pragma once

#include "JuceIDPanel.h"
#include "OvAnnotMainComp.h"
#include "TernSingleInstancePalette.h"

#include <vector>

class OvAnnotShape;

class TernAnnotPanel : public JuceIDPanel,
                       public TernSingleInstancePalette<TernAnnotPanel>,
                       public OvAnnotMainComp::OvAnnotMainCompListener {
public:
    static constexpr int kMinWidth = 390, kMinHeight = 250;

    // Over the process's annotation defaults unless `defaults` is given.
    explicit TernAnnotPanel(OvAnnotDefaultValues* defaults = nullptr);
    ~TernAnnotPanel() override;

    // Keeps a copy of `shapes` and shows them; `focusEditor`: a note's editor takes the
    // keyboard focus.
    void SetSelection(const std::vector<OvAnnotShape*>& shapes, bool focusEditor);
    const std::vector<OvAnnotShape*>& GetSelection() const { return mShapes; }
    OvAnnotMainComp& GetContent() { return mContent; }

    // At least 390 x 250.
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // OvAnnotMainComp::OvAnnotMainCompListener
    void TextChanged(const std::wstring& text) override;
    void LineColourChanged(juce::Colour colour) override;
    void BackgroundColourChanged(juce::Colour colour) override;
    void TextColourChanged(juce::Colour colour) override;
    void LineWidthChanged(double width) override;
    void TextSizeChanged(double size) override;

private:
    // Redraws `shape` in the front document, marks that document modified and refreshes
    // the content's labels.
    void Changed(OvAnnotShape* shape);

    OvAnnotMainComp mContent;
    std::vector<OvAnnotShape*> mShapes;
};

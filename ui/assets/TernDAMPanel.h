// The JUCE panel of the digital-asset palette: hosts OvDAMMainComp over its whole area
// and is the source of binary drags. It starts disabled and is enabled once start-up is
// done (at once when it is) when the session is online and privilege 1114 is granted;
// nothing disables it again. Never smaller than 165 x 325. A drag starts from a press
// over a listed binary and carries the last selected binary (flavour 0x4D46, its id).
// Message thread only.
#pragma once
#include "OvDAMMainComp.h"

#include "JuceIDPanel.h"
#include "OvPostInit.h"

class TernDAMPanel : public JuceIDPanel, public OvPostInit {
public:
    TernDAMPanel();

    OvDAMMainComp& GetMainComp() { return mMain; }

    // The enabled-state update.
    void PostInit() override;
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    bool WillDrag(const host::DragMouseEvent& event) override;
    bool AddDragContent(host::IDragDropController* controller) override;
    bool MakeDragOutline(host::DragRegion& region) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    OvDAMMainComp mMain;
};

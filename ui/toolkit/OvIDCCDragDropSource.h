// The drag source of a palette view that hosts a JUCE panel: hands the host's drag
// questions to the panel that the view attached last (JuceView sets it, and clears it
// when it deletes the panel). Without a panel it answers like the host's base.
#pragma once

#include "OvIDJuceDragDropSourceInterface.h"

#include "ui/DragDropSource.h"

class OvIDCCDragDropSource : public host::CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    ~OvIDCCDragDropSource() override = default;

    // The panel's drag answers from now on (not owned); null: none.
    void SetPanel(OvIDJuceDragDropSourceInterface* panel) { mPanel = panel; }
    OvIDJuceDragDropSourceInterface* GetPanel() const { return mPanel; }

    bool WillDrag(const host::DragMouseEvent& event) const override;
    host::DragRegion DoMakeDragOutlineRegion() const override;
    bool DoAddDragContent(host::IDragDropController* controller) override;

private:
    OvIDJuceDragDropSourceInterface* mPanel = nullptr;
};

// The view of a palette's panel whose first widget hosts JUCE content: while the palette
// is resized the panel allows what that widget allows, so that the palette's size follows
// the JUCE panel's limits; a panel without widgets allows any size.
#pragma once

#include "ui/PalettePanelView.h"

class JucePanelView : public host::PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;
    ~JucePanelView() override = default;

    host::PMPoint ConstrainDimensions(const host::PMPoint& dimensions) const override;
};

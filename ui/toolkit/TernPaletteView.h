// The host view of a palette whose panel is a `Palette` (a JuceIDPanel made without
// arguments), made whenever the view needs one. A palette's view is this unless its
// panel depends on more (the session being online).
#pragma once

#include "JuceView.h"

template <class Palette>
class TernPaletteView : public JuceView {
public:
    using JuceView::JuceView;

protected:
    JuceIDPanel* CreateComponent() override { return new Palette; }
};

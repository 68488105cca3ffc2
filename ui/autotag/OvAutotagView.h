// The autotag palette's host view: a JuceView that makes a TernAutotagPalette.
#pragma once

#include "JuceView.h"

class OvAutotagView : public JuceView {
public:
    using JuceView::JuceView;
    ~OvAutotagView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

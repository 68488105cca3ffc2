// The annotation palette's host view: a JuceView that makes a TernAnnotPanel.
#pragma once

#include "JuceView.h"

class OvAnnotView : public JuceView {
public:
    using JuceView::JuceView;
    ~OvAnnotView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

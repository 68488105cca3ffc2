// The host view of the digital-asset palette: shows a TernDAMPanel.
#pragma once
#include "JuceView.h"

class TernDAMView : public JuceView {
public:
    using JuceView::JuceView;
    ~TernDAMView() override = default;

protected:
    JuceIDPanel* CreateComponent() override;
};

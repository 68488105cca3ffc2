// The import palette's host view: a JuceView that makes a TernImportPalette, none while
// the session is offline.
#pragma once

#include "JuceView.h"

class TernImportView : public JuceView {
public:
    using JuceView::JuceView;
    ~TernImportView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

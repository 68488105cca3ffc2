// The host view of the object-property palette (implementation 0x186282): its panel is a
// TernObjectPropertyPalette, none while the session works offline.
#pragma once

#include "JuceView.h"

class TernObjectPropertyView : public JuceView {
public:
    using JuceView::JuceView;
    ~TernObjectPropertyView() override;

protected:
    JuceIDPanel* CreateComponent() override;
};

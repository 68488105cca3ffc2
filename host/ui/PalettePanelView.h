// The view of a palette's panel: its widgets are the plug-in's views, in order. While
// the palette is resized the panel allows what its first widget allows, so that the
// palette's size follows the content; a panel without widgets allows any size.
#pragma once

#include "ui/DVControlView.h"

namespace host {

class PalettePanelView : public DVControlView {
public:
    using DVControlView::DVControlView;
    PMPoint ConstrainDimensions(const PMPoint& dimensions) const override;
};

} // namespace host

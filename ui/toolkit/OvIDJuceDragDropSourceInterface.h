// What a hosted panel answers when the host drags from its view. The view's drag source
// (OvIDCCDragDropSource) forwards the host's questions here.
#pragma once

#include "ui/DragDropSource.h"

namespace host {
class IDragDropController;
}

class OvIDJuceDragDropSourceInterface {
public:
    virtual ~OvIDJuceDragDropSourceInterface() = default;
    // Whether a host drag starts from the panel for this press.
    virtual bool WillDrag(const host::DragMouseEvent& event) = 0;
    // Puts the dragged data into `controller`; false: no drag after all.
    virtual bool AddDragContent(host::IDragDropController* controller) = 0;
    // True: `region` (which may be left empty) is the drag's outline; false: the host's
    // default outline is used.
    virtual bool MakeDragOutline(host::DragRegion& region) = 0;
};

// The annotation select tool (implementation 0x186257). Selecting it clears the page-item
// selection, pushes its key handler (OvAnnotSelectEventHandler, interface 0x18621C on the
// tool's object) once, and asks for a local login; deselecting it removes the handler and
// clears the annotation selection of every open document.
#pragma once
#include "OvOverlaySelectTool.h"

class AnnotSelectTool : public OvOverlaySelectTool {
public:
    explicit AnnotSelectTool(host::HostObject* boss);
    void Select() override;

protected:
    void ClearSelection() override;
};

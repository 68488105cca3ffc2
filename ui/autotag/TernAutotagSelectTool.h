// The autotag select tool (implementation 0x18627B). Selecting it clears the page-item
// selection and pushes its key handler (TernAutotagSelectEventHandler, interface 0x186223
// on the tool's object) once; deselecting it removes the handler and clears the region
// selection of every open document.
#pragma once
#include "OvOverlaySelectTool.h"

class TernAutotagSelectTool : public OvOverlaySelectTool {
public:
    explicit TernAutotagSelectTool(host::HostObject* boss);

protected:
    void ClearSelection() override;
};

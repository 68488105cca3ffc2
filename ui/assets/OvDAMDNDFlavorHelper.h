// The drop of a dragged binary on the layout: accepted on a graphic frame without text
// (an image frame or an empty graphic frame); the drop downloads the binary's interchange
// file next to the front document, places it into the frame and writes the binary id into
// the frame's record. Every refusal and failure is silent and leaves the frame as it was.
#pragma once
#include "ui/DragDropTarget.h"

class OvDAMDNDFlavorHelper : public host::CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    host::DragDrop::TargetResponse CouldAcceptTypes(const host::IDragDropTarget* target,
                                                    host::DataObjectIterator* iterator,
                                                    const host::IDragDropSource* source,
                                                    const host::IDragDropController* controller) const override;
    // kDropCommand only; kSuccess when the file was placed.
    host::ErrorCode ProcessDragDropCommand(host::IDragDropTarget* target, host::IDragDropController* controller,
                                           host::DragDrop::DragDropCommand command) override;
};
